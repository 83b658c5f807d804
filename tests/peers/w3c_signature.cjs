// The proof of a verifiable credential checked with Node's own crypto: our signature verifies
// with crypto.verify (secp256k1, SHA-512, r || s) over the credential's JSON text, and a proof
// made by Node passes our verification.
'use strict';
const crypto = require('node:crypto');
const { run, example, check, SEED } = require('./support/run.cjs');

const HEADER = '{"alg":"ES256K","b64":true,"crit":"b64"}';

// The signed text: members in sorted order, every leaf the base64 of its text.
function signedText(credential) {
  const leaves = (v) => {
    if (Array.isArray(v)) return v.map(leaves);
    if (v !== null && typeof v === 'object') {
      const o = {};
      for (const k of Object.keys(v).sort()) if (k !== 'proof' || v !== credential) o[k] = leaves(v[k]);
      return o;
    }
    return Buffer.from(String(v), 'utf8').toString('base64');
  };
  return Buffer.from(JSON.stringify(leaves(credential)), 'utf8');
}

function publicKey(base64) {
  const raw = Buffer.from(base64, 'base64');
  const jwk = { kty: 'EC', crv: 'secp256k1', x: raw.subarray(1, 33).toString('base64url'), y: raw.subarray(33).toString('base64url') };
  return crypto.createPublicKey({ key: jwk, format: 'jwk' });
}

function nodeVerifies(credential, key) {
  const [header, payload, signature] = credential.proof.jws.split('.');
  const rs = Buffer.from(signature, 'base64url');
  return Buffer.from(header, 'base64url').toString() === HEADER && payload === '' && rs.length === 64
    && crypto.verify('sha512', signedText(credential), { key, dsaEncoding: 'ieee-p1363' }, rs);
}

const SIGN = `rule check version 2.0.0
Scenario 'w3c': sign
Given I have a 'verifiable credential' named 'vc'
When I create the ecdh key
and I create the ecdh public key
and I sign the verifiable credential named 'vc'
Then print the 'vc'
and print the 'ecdh public key'
`;
const CREDENTIALS = {
  'the example': require(example('w3c_credential.json')).my_vc,
  'text needing escapes': { name: 'a "quoted" \\ line\nand tab\t', 'key "q"': 'x' },
  'non-ASCII text': { name: 'Zoë Ångström 日本', city: 'Zürich' },
  'nested arrays': { type: ['A', ['B', 'C'], [{ id: 'd' }]], n: 5, ok: false },
};
for (const [what, credential] of Object.entries(CREDENTIALS)) {
  const out = run(SIGN, { conf: 'verbose=0', data: { vc: credential } });
  const key = publicKey(out.ecdh_public_key);
  check(nodeVerifies(out.vc, key), 'crypto.verify accepts our proof: ' + what);
  const changed = JSON.parse(JSON.stringify(out.vc));
  changed.changed = 'yes';
  check(!nodeVerifies(changed, key), 'and refuses it for a changed credential: ' + what);
}

// The example's signed credential, made with the seed, verifies too.
{
  const out = run(example('w3c_sign.qs'), { conf: 'verbose=0,' + SEED, keys: example('alice_keys.json'), data: example('w3c_credential.json') });
  check(nodeVerifies(out.my_vc, publicKey(out.Alice.public_key)), 'crypto.verify accepts the example');
}

// A proof made by Node is accepted by our verification, and refused when changed.
{
  const { privateKey, publicKey: key } = crypto.generateKeyPairSync('ec', { namedCurve: 'secp256k1' });
  const jwk = key.export({ format: 'jwk' });
  const raw = Buffer.concat([Buffer.from([4]), Buffer.from(jwk.x, 'base64url'), Buffer.from(jwk.y, 'base64url')]);
  const credential = CREDENTIALS['the example'];
  const rs = crypto.sign('sha512', signedText(credential), { key: privateKey, dsaEncoding: 'ieee-p1363' });
  const jws = Buffer.from(HEADER).toString('base64url') + '..' + rs.toString('base64url');
  const signed = { ...credential, proof: { type: 'Quillon', proofPurpose: 'authenticate', jws } };
  const VERIFY = `rule check version 2.0.0
Scenario 'w3c': verify
Given I have a 'verifiable credential' named 'vc'
and I have a 'public key'
If I verify the verifiable credential named 'vc'
Then print string 'valid'
EndIf
Then print string 'checked'
`;
  const data = (vc) => ({ vc, public_key: raw.toString('base64') });
  check(run(VERIFY, { conf: 'verbose=0', data: data(signed) }).output.join() === 'valid,checked', 'our verification accepts a proof made by Node');
  check(run(VERIFY, { conf: 'verbose=0', data: data({ ...signed, id: 'x' }) }).output.join() === 'checked', 'and refuses it for a changed credential');
}
