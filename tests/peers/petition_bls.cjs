// The petition flow's algebra checked with @noble/curves' BLS12-381: the owner's point, the
// encrypted sum of the accepted votes after each step, and the tally's decryption and proof.
'use strict';
const { sha256 } = require('@noble/hashes/sha2');
const { run, example, check, b64, hex, SEED } = require('./support/run.cjs');
const { G1, G2, num, mod, g1, g1bytes, g2bytes } = require('./support/bls.cjs');

const mul = (p, k) => (mod(k) === 0n ? G1.ZERO : p.multiply(mod(k)));


const conf = 'verbose=0,' + SEED;
const other = 'verbose=0,rngseed=hex:' + '11'.repeat(64);
const file = (name) => example('petition/' + name);
const salt = g1(Buffer.from(run("print(JSON.encode({ salt = SALT:octet():hex() }))",
                                { lua: true, conf: 'verbose=0' }).salt, 'hex').toString('base64'));

// Paula's credential key from her KEYS, and the point she opens the petition with.
const sk = num(b64(require(file('paula_keys.json')).Paula.keys.credential));
let state = run(file('open.qs'), { conf, keys: file('paula_keys.json') });
check(g1(state.petition.owner).equals(G1.BASE.multiply(sk)), 'owner = G1·sk');

// After n accepted votes: pos.right − sk·pos.left = SALT·n.
function sumIs(petition, n, what) {
  const pos = petition.scores.pos;
  const diff = g1(pos.right).subtract(g1(pos.left).multiply(sk));
  check(diff.equals(salt.multiply(BigInt(n))), what + ': pos.right − sk·pos.left = SALT·' + n);
}
const holders = [['alice', conf, 1], ['bob', conf, 2], ['carol', conf, 3], ['alice', other, 3]];
for (const [holder, seed, n] of holders) {
  const signed = run(file('sign.qs'), { conf: seed, keys: file(holder + '_keys.json'), data: state });
  state = run(file('add.qs'), { conf, keys: file('issuer_public_key.json'), data: signed });
  sumIs(state.petition, n, holder + (n === 3 && holder === 'alice' ? ' again (refused)' : ''));
}
check(state.petition.list.length === 3, 'three tags, the refused one not among them twice');

// The tally: dec = −sk·left for both halves, its challenge over the witnesses, and the count.
const counted = run(file('count.qs'), { conf, keys: file('paula_keys.json'), data: state });
const t = counted.petition_tally;
const { pos, neg } = state.petition.scores;
check(g1(t.dec.pos).equals(g1(pos.left).multiply(mod(-sk))), 'dec.pos = −sk·pos.left');
check(g1(t.dec.neg).equals(g1(neg.left).multiply(mod(-sk))), 'dec.neg = −sk·neg.left');
const c = num(b64(t.c));
const rx = num(b64(t.rx));
const Aw = [[pos.left, t.dec.pos], [neg.left, t.dec.neg]].map(([left, dec]) =>
  mul(g1(left), -rx).add(mul(g1(dec), c)));
const challenge = mod(num(sha256(Buffer.concat([
  g1bytes(G1.BASE), g2bytes(G2.BASE), g1bytes(salt), Buffer.from([0]),
  g1bytes(Aw[0]), g1bytes(Aw[1]), Buffer.from('K12'),
]))));
check(challenge === c, 'tally challenge c = H(−rx·left + c·dec, both halves)');
check(g1(pos.right).add(g1(t.dec.pos)).equals(salt.multiply(3n)), 'pos.right + dec.pos = SALT·3');
check(counted.petition_results === 3, 'the machine counts 3');
