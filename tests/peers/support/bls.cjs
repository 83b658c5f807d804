// Our BLS12-381 point encodings read and written with @noble/curves, for the peer checks.
'use strict';
const { bls12_381: bls } = require('@noble/curves/bls12-381');
const { b64, hex } = require('./run.cjs');

const { Fp, Fr } = bls.fields;
const G1 = bls.G1.ProjectivePoint;
const G2 = bls.G2.ProjectivePoint;
const r = Fr.ORDER;

const num = (bytes) => (bytes.length ? BigInt('0x' + hex(bytes)) : 0n);
const be48 = (n) => Buffer.from(n.toString(16).padStart(96, '0'), 'hex');
const mod = (n) => ((n % r) + r) % r;

// G1: 0x02 or 0x03 (the parity of y), then x; given as base64 text.
function g1(text) {
  const bytes = b64(text);
  const x = num(bytes.subarray(1));
  let y = Fp.sqrt(Fp.add(Fp.pow(x, 3n), 4n));
  if ((y & 1n) !== BigInt(bytes[0] & 1)) y = Fp.neg(y);
  const p = G1.fromAffine({ x, y });
  p.assertValidity();
  return p;
}
function g1bytes(p) {
  const { x, y } = p.toAffine();
  return Buffer.concat([Buffer.from([y & 1n ? 3 : 2]), be48(x)]);
}
// G2: x.c0, x.c1, y.c0, y.c1 of the affine point; given as base64 text.
function g2(text) {
  const bytes = b64(text);
  const part = (i) => num(bytes.subarray(48 * i, 48 * (i + 1)));
  const p = G2.fromAffine({ x: { c0: part(0), c1: part(1) }, y: { c0: part(2), c1: part(3) } });
  p.assertValidity();
  return p;
}
function g2bytes(p) {
  const { x, y } = p.toAffine();
  return Buffer.concat([x.c0, x.c1, y.c0, y.c1].map(be48));
}

module.exports = { bls, Fp, Fr, G1, G2, r, num, be48, mod, g1, g1bytes, g2, g2bytes };
