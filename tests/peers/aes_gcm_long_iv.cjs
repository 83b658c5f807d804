// AES-GCM under every key size with IVs of 12 bytes up to well past the 128 that OpenSSL's EVP
// interface takes, checked with @noble/ciphers' GCM, which hashes an IV of any length.
'use strict';
const { gcm } = require('@noble/ciphers/aes');
const { run, check, hex } = require('./support/run.cjs');

const CASES = [];
for (const keyLength of [16, 24, 32]) {
  for (const ivLength of [12, 60, 128, 129, 257, 1000]) {
    CASES.push({ keyLength, ivLength, textLength: 100 + ivLength % 17, headerLength: ivLength % 7 });
  }
}
const fill = (n, seed) => Uint8Array.from({ length: n }, (_, i) => (seed + 31 * i) & 0xff);
const inputs = CASES.map((c, i) => ({
  key: hex(fill(c.keyLength, i)), iv: hex(fill(c.ivLength, 7 + i)),
  text: hex(fill(c.textLength, 99 + i)), header: hex(fill(c.headerLength, 50 + i)),
}));

// Both modules encrypt; both must agree with the peer and decrypt back.
const script = `
local out = {}
for i, c in ipairs(JSON.decode(DATA).cases) do
  local key, iv, text, header = O.from_hex(c.key), O.from_hex(c.iv), O.from_hex(c.text), O.from_hex(c.header)
  local ct, tag = ECDH.aead_encrypt(key, text, iv, header)
  local ct2, tag2 = AES.gcm_encrypt(key, text, iv, header)
  local back, tag3 = ECDH.aead_decrypt(key, ct, iv, header)
  out[i] = { cipher = ct:hex(), tag = tag:hex(), same = (ct == ct2 and tag == tag2 and back == text and tag3 == tag) }
end
print(JSON.encode(out))
`;
const out = run(script, { lua: true, conf: 'verbose=0', data: { cases: inputs } });

CASES.forEach((c, i) => {
  const x = inputs[i];
  const sealed = gcm(Buffer.from(x.key, 'hex'), Buffer.from(x.iv, 'hex'), Buffer.from(x.header, 'hex'))
    .encrypt(Buffer.from(x.text, 'hex'));
  const what = `AES-${8 * c.keyLength}-GCM, IV of ${c.ivLength} bytes`;
  check(out[i].cipher + out[i].tag === hex(sealed), what + ': ciphertext and tag');
  check(out[i].same === true, what + ': both modules agree and decryption gives the text back');
});
