// The credential flow's algebra checked with @noble/curves' BLS12-381: the issuer public key,
// the unblinded credential, and the proof's challenge and pairing equation.
'use strict';
const { sha256 } = require('@noble/hashes/sha2');
const { run, example, check, b64, hex, SEED } = require('./support/run.cjs');
const { bls, G1, G2, r, num, mod, g1, g1bytes, g2, g2bytes } = require('./support/bls.cjs');

const { Fp12 } = bls.fields;


// The six steps of the example, each output the next one's DATA.
const conf = 'verbose=0,' + SEED;
const alice = example('credential_alice_keys.json');
const issued = run(example('credential_issuer_keys.qs'), { conf });
const issuerKeys = { Issuer: issued.Issuer };
const request = run(example('credential_request.qs'), { conf, keys: alice });
const signed = run(example('credential_sign.qs'), { conf, keys: issuerKeys, data: request });
const holder = run(example('credential_unblind.qs'), { conf, keys: alice, data: signed });
const proved = run(example('credential_prove.qs'), { conf, keys: alice, data: holder });
const verified = run(example('credential_verify.qs'), { conf, data: proved });
check(verified.output[0] === 'valid', 'the machine accepts its proof');

const x = num(b64(issued.Issuer.keys.issuer.x));
const y = num(b64(issued.Issuer.keys.issuer.y));
const alpha = g2(issued.issuer_public_key.alpha);
const beta = g2(issued.issuer_public_key.beta);
check(alpha.equals(G2.BASE.multiply(x)) && beta.equals(G2.BASE.multiply(y)), 'issuer public key = G2·x, G2·y');

// The attribute is the SHA-256 of the credential key's bytes, read as a number below r.
const skBytes = b64(require(alice).Alice.keys.credential);
const m = mod(num(sha256(skBytes)));
const sk = num(skBytes);
const req = request.credential_request;
check(g1(req.public).equals(G1.BASE.multiply(sk)), 'request public = G1·sk');
const cred = holder.credentials;
const h = g1(cred.h);
check(h.equals(g1(req.commit)), 'h is the request commitment');
check(g1(cred.s).equals(h.multiply(mod(x + m * y))), 'credential s = h·(x + m·y)');

// The proof: its challenge over the witnesses the verifier rebuilds, and the pairing equation.
const T = proved.credential_proof;
const kappa = g2(T.kappa);
const nu = g1(T.nu);
const hPrime = g1(T.sigma_prime.h_prime);
const sPrime = g1(T.sigma_prime.s_prime);
const [c, rr, rm] = [T.pi_v.c, T.pi_v.rr, T.pi_v.rm].map((v) => num(b64(v)));
const mul2 = (p, k) => (mod(k) === 0n ? G2.ZERO : p.multiply(mod(k)));
const Aw = mul2(kappa, c).add(mul2(G2.BASE, rr)).add(mul2(alpha, 1n - c)).add(mul2(beta, rm));
const Bw = nu.multiply(c).add(hPrime.multiply(rr));
const salt = run("print(JSON.encode({ salt = SALT:octet():hex() }))", { lua: true, conf: 'verbose=0' }).salt;
const challenge = mod(num(sha256(Buffer.concat([
  g1bytes(G1.BASE), g2bytes(G2.BASE), Buffer.from(salt, 'hex'), Buffer.from([0]),
  g2bytes(alpha), g2bytes(beta), g2bytes(Aw), g1bytes(Bw), Buffer.from('K1234'),
]))));
check(challenge === c, 'proof challenge c = H(alpha, beta, Aw, Bw)');
check(Fp12.eql(bls.pairing(hPrime, kappa), bls.pairing(sPrime.add(nu), G2.BASE)),
      'e(h\', kappa) = e(s\' + nu, G2)');
const forged = sPrime.add(G1.BASE);
check(!Fp12.eql(bls.pairing(hPrime, kappa), bls.pairing(forged.add(nu), G2.BASE)), 'a changed s\' breaks it');
