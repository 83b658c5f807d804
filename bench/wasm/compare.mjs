// The wasm build in Node, side by side with mcl-wasm and @noble/curves: one pairing, a G1
// multiplication, a secp256k1 signature, and a whole contract (examples/sign.qs).
//   node bench/wasm/compare.mjs   (make bench-wasm; scripts/setup-wasm installs the others)
// Our figures come from Lua loops inside one run, less the time of the same run with no
// iterations (start-up and teardown of the instance); each figure is the median of 5.
import { createRequire } from 'node:module';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { homedir } from 'node:os';

const root = new URL('../../', import.meta.url).pathname;
const packageDir = process.env.QUILLON_JS_PACKAGE ?? join(root, 'build-wasm/js/package');
const cache = process.env.QUILLON_CACHE
  ?? join(process.env.XDG_CACHE_HOME ?? join(homedir(), '.cache'), 'quillon');
const others = createRequire(join(cache, 'bench-wasm', 'package.json'));
const { run, runLua } = await import(join(packageDir, 'node.js'));

const REPEATS = 5;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function timeOf(f) {
  const start = performance.now();
  await f();
  return performance.now() - start;
}

// Milliseconds per call of f, over n calls (after one warm-up call).
async function perCall(f, n) {
  await f();
  const times = [];
  for (let r = 0; r < REPEATS; r++) times.push(await timeOf(async () => { for (let i = 0; i < n; i++) await f(); }) / n);
  return median(times);
}

// Milliseconds per iteration of body inside one Lua run (setup runs once before the loop).
async function perIteration(setup, body, n) {
  const script = (count) => `${setup}\nfor i = 1, ${count} do ${body} end`;
  const once = async (count) => {
    const result = await runLua(script(count), { conf: 'verbose=0' });
    if (result.exitCode !== 0) throw new Error(result.log);
  };
  await once(1);
  const times = [];
  for (let r = 0; r < REPEATS; r++) times.push(((await timeOf(() => once(n))) - (await timeOf(() => once(0)))) / n);
  return median(times);
}

async function quillon() {
  const example = (name) => readFile(join(root, 'examples', name), 'utf8');
  const contract = [await example('sign.qs'), { keys: await example('alice_keys.json'),
                    data: await example('message.json'), conf: 'verbose=0' }];
  return {
    pairing: await perIteration('local P, Q = ECP.generator() * BIG.random(), ECP2.generator() * BIG.random()',
                                'local _ = ECP2.pair(Q, P)', 40),
    g1mul: await perIteration('local G, k = ECP.generator(), BIG.random()', 'local _ = G * k', 200),
    secp256k1sign: await perIteration('local kp = ECDH.keygen()', 'local _ = ECDH.sign(kp.private, "Pay Bob 10 coins")', 200),
    contract: await perCall(() => run(...contract), 20),
  };
}

async function mcl() {
  const m = others('mcl-wasm');
  await m.init(m.BLS12_381);
  const P = m.hashAndMapToG1('P');
  const Q = m.hashAndMapToG2('Q');
  const k = new m.Fr();
  k.setByCSPRNG();
  const G = m.mul(P, k);
  return {
    pairing: await perCall(() => m.pairing(P, Q), 200),
    g1mul: await perCall(() => m.mul(G, k), 1000),
  };
}

async function noble() {
  const { bls12_381 } = others('@noble/curves/bls12-381');
  const { secp256k1 } = others('@noble/curves/secp256k1');
  const { sha256 } = others('@noble/hashes/sha256');
  const P = bls12_381.G1.ProjectivePoint.BASE.multiply(12345n);
  const Q = bls12_381.G2.ProjectivePoint.BASE.multiply(67890n);
  const k = bls12_381.G1.CURVE.n - 987654321987654321n;
  const secret = secp256k1.utils.randomPrivateKey();
  const digest = sha256(new TextEncoder().encode('Pay Bob 10 coins'));
  return {
    pairing: await perCall(() => bls12_381.pairing(P, Q), 20),
    g1mul: await perCall(() => P.multiply(k), 100),
    secp256k1sign: await perCall(() => secp256k1.sign(digest, secret), 200),
  };
}

const rows = { quillon: await quillon(), 'mcl-wasm': await mcl(), '@noble/curves': await noble() };
const columns = ['pairing', 'g1mul', 'secp256k1sign', 'contract'];
console.log(`ms per operation (Node ${process.version})`);
console.log(['library'.padEnd(15), ...columns.map((c) => c.padStart(14))].join(''));
for (const [name, figures] of Object.entries(rows)) {
  console.log([name.padEnd(15), ...columns.map((c) => (figures[c] === undefined ? '-' : figures[c].toFixed(3)).padStart(14))].join(''));
}
