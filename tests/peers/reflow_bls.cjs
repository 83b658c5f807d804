// The reflow example's seal and passport checked with @noble/curves' BLS12-381: each reflow
// public key is G2·k, each participant's signature is a plain BLS signature on the seal's
// identity, and the printed seals satisfy their pairing equations.
'use strict';
const { run, example, check, b64, hex, SEED } = require('./support/run.cjs');
const { bls, G2, r, num, g1, g2 } = require('./support/bls.cjs');

const { Fp12 } = bls.fields;

const pairs = (a, qa, b, qb) => Fp12.eql(bls.pairing(a, qa), bls.pairing(b, qb));

// The example: the seal, Alice's then Bob's signature, each output the next one's DATA.
const conf = 'verbose=0,' + SEED;
const participants = ['reflow_alice_keys.json', 'reflow_bob_keys.json'].map(example);
const sealed = run(example('reflow_seal.qs'), { conf, data: example('reflow_document.json') });
const byAlice = run(example('reflow_sign.qs'), { conf, keys: participants[0], data: sealed });
const byBoth = run(example('reflow_sign.qs'), { conf, keys: participants[1], data: byAlice });

// Reflow public keys: G2·k, as the machine prints them and as the document lists them.
const publicKeyContract = "rule check version 2.0.0\nScenario 'reflow': public key\n" +
  "Given I have the 'keys'\nWhen I create the reflow public key\nThen print the 'reflow public key'\n";
const listed = require(example('reflow_document.json')).public_keys;
const P = participants.map((file, i) => {
  const k = num(b64(require(file).keys.reflow));
  const P_i = G2.BASE.multiply(k % r);
  check(g2(run(publicKeyContract, { conf: 'verbose=0', keys: file }).reflow_public_key).equals(P_i),
        `participant ${i + 1}: reflow public key = G2·k`);
  check(g2(listed[i].reflow_public_key).equals(P_i), `participant ${i + 1}: the document lists G2·k`);
  return P_i;
});

// Each signature is a BLS signature of its signer on the seal's identity.
const identity = g1(sealed.reflow_seal.identity);
const signatures = [byAlice, byBoth].map((out, i) => {
  const sig = g1(out.reflow_signature.signature);
  check(g1(out.reflow_signature.identity).equals(identity), `participant ${i + 1}: signs the seal's identity`);
  check(pairs(sig, G2.BASE, identity, P[i]), `participant ${i + 1}: e(signature, G2) = e(identity, P_i)`);
  return sig;
});

// The seal: e(identity, verifier) = e(SM, G2) with both signatures, not with one; and its
// SM is the unsigned seal's plus the two signatures.
const seal = (out) => ({ SM: g1(out.reflow_seal.SM), verifier: g2(out.reflow_seal.verifier) });
const [first, half, full] = [sealed, byAlice, byBoth].map(seal);
check(pairs(identity, full.verifier, full.SM, G2.BASE), 'e(identity, verifier) = e(SM, G2) with both signatures');
check(!pairs(identity, half.verifier, half.SM, G2.BASE), 'the seal with one signature fails');
check(full.SM.equals(first.SM.add(signatures[0]).add(signatures[1])), 'SM = the seal\'s UID·r + both signatures');
check(pairs(first.SM, G2.BASE, identity, full.verifier.subtract(P[0]).subtract(P[1])),
      'verifier = P_1 + P_2 + G2·r');
check(byBoth.reflow_seal.fingerprints.length === 2, 'two fingerprints');

// The material passport: e(SID, verifier) = e(SM, G2), SID = identity + fingerprints.
const passport = run(example('reflow_passport.qs'), { conf, keys: participants[0], data: example('reflow_product.json') })
  .material_passport.seal;
const sid = passport.fingerprints.map(g1).reduce((sum, p) => sum.add(p), g1(passport.identity));
check(pairs(sid, g2(passport.verifier), g1(passport.SM), G2.BASE), 'passport: e(SID, verifier) = e(SM, G2)');
