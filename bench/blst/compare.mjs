// blst (through its Node binding) beside our native benchmarks of the same operations,
// interleaved round after round in a shuffled order, so both sides meet the same load.
//   node bench/blst/compare.mjs [--rounds N] [--time SECONDS] [--rows ROW,ROW] [--wall] [PROGRAM]
// PROGRAM is build/bench/blst_rows_bench by default; ROW is one of the names below (all by
// default). Each figure is the best round's time per call; the ratio is ours over blst's.
// Times are the process's CPU time (both sides are single-threaded), which a busy machine
// inflates less than the wall-clock time that --wall takes instead.
// scripts/setup installs blst into the cache folder; without it the comparison is skipped.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { homedir, loadavg } from 'node:os';
import { join } from 'node:path';

const BLST = '@chainsafe/blst-linux-x64-gnu';
const root = new URL('../../', import.meta.url).pathname;
const cache = process.env.QUILLON_CACHE
  ?? join(process.env.XDG_CACHE_HOME ?? join(homedir(), '.cache'), 'quillon');

function options(argv) {
  const o = { rounds: 10, time: 0.1, rows: null, wall: false, program: join(root, 'build/bench/blst_rows_bench') };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--rounds') o.rounds = Number(argv[++i]);
    else if (a === '--time') o.time = Number(argv[++i]);
    else if (a === '--rows') o.rows = argv[++i].split(',');
    else if (a === '--wall') o.wall = true;
    else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
    else o.program = a;
  }
  if (!(o.rounds >= 1) || !(o.time > 0)) throw new Error('--rounds and --time take positive numbers');
  return o;
}

function loadBlst() {
  try {
    return createRequire(join(cache, 'bench-blst', 'package.json'))(BLST);
  } catch {
    return null;
  }
}

// Each row: our benchmark's name and a blst call of the same work, on the same key and
// message. blst's encodings of G1 are one byte shorter than ours (the flags sit in the
// first byte of x).
function rows(blst) {
  const secret = Buffer.from('5d05e66b0b5cd8d1e6c4d8d6bd8b3cc1a0a8b7d1b4c0b2d2e1f3a4c5d6e7f809', 'hex');
  const message = Buffer.from('the message signed in the rows.\0');
  const sk = blst.SecretKey.fromBytes(secret);
  const pk = sk.toPublicKey();
  const sig = sk.sign(message);
  const compressed = pk.toBytes(true), uncompressed = pk.toBytes(false);
  if (!blst.verify(message, pk, sig)) throw new Error('blst does not verify its own signature');
  return {
    verify: { ours: 'BM_Verify', what: 'BLS verify: hash to G2, 2 Miller loops, final exp.',
              blst: () => blst.verify(message, pk, sig) },
    sign: { ours: 'BM_Sign', what: 'BLS sign: hash to G2, G2 multiplication',
            blst: () => sk.sign(message) },
    g1mul: { ours: 'BM_G1Mul', what: 'G1 multiplication (public key)',
             blst: () => sk.toPublicKey() },
    validate97: { ours: 'BM_G1Validate97', what: 'G1 validation, 97 bytes (blst 96)',
                  blst: () => blst.PublicKey.fromBytes(uncompressed, true) },
    validate49: { ours: 'BM_G1Validate49', what: 'G1 validation, 49 bytes (blst 48)',
                  blst: () => blst.PublicKey.fromBytes(compressed, true) },
  };
}

// Microseconds per call of our benchmark, as Google Benchmark reports it.
function oursOnce(program, name, seconds, wall) {
  const out = execFileSync(program, [`--benchmark_filter=^${name}$`, '--benchmark_format=json',
                                     `--benchmark_min_time=${seconds}`],
                           { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  const b = JSON.parse(out).benchmarks.find((x) => x.name === name);
  if (!b || b.error_occurred) throw new Error(`${name}: ${b ? b.error_message : 'not in the program'}`);
  const scale = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }[b.time_unit];
  return (wall ? b.real_time : b.cpu_time) * scale;
}

// Microseconds per call of f, over as many calls as fill `seconds` (counted once, up front).
function blstCalls(f, seconds) {
  const start = process.hrtime.bigint();
  let n = 0;
  while (Number(process.hrtime.bigint() - start) < 2e7) { f(); n++; }  // 20 ms
  return Math.max(1, Math.round(n * seconds / 0.02));
}

function blstOnce(f, calls, wall) {
  const start = process.hrtime.bigint(), cpu = process.cpuUsage();
  for (let i = 0; i < calls; i++) f();
  const used = process.cpuUsage(cpu);
  return (wall ? Number(process.hrtime.bigint() - start) / 1e3 : used.user + used.system) / calls;
}

function shuffle(xs) {
  for (let i = xs.length - 1; i > 0; i--) {
    const j = Math.floor(Math.random() * (i + 1));
    [xs[i], xs[j]] = [xs[j], xs[i]];
  }
  return xs;
}

const load = () => loadavg().map((x) => x.toFixed(2)).join(' ');

function main() {
  const o = options(process.argv.slice(2));
  const blst = loadBlst();
  if (!blst) {
    console.log(`blst comparison skipped: ${BLST} is not installed in ${join(cache, 'bench-blst')} (run scripts/setup)`);
    return;
  }
  if (!existsSync(o.program)) throw new Error(`${o.program} not found (run make build)`);
  const all = rows(blst);
  const names = o.rows ?? Object.keys(all);
  for (const n of names) if (!all[n]) throw new Error(`unknown row ${n} (rows: ${Object.keys(all).join(', ')})`);
  const calls = Object.fromEntries(names.map((n) => [n, blstCalls(all[n].blst, o.time)]));
  const best = Object.fromEntries(names.map((n) => [n, { ours: Infinity, blst: Infinity }]));
  console.log(`load average before: ${load()}; ${o.rounds} rounds of ${o.time} s a side, ${o.wall ? 'wall-clock' : 'CPU'} time`);
  for (let r = 0; r < o.rounds; r++) {
    for (const n of shuffle([...names])) {
      const pair = [['ours', () => oursOnce(o.program, all[n].ours, o.time, o.wall)],
                    ['blst', () => blstOnce(all[n].blst, calls[n], o.wall)]];
      for (const [side, run] of shuffle(pair)) best[n][side] = Math.min(best[n][side], run());
    }
  }
  console.log(`load average after:  ${load()}`);
  console.log(`${'row'.padEnd(12)} ${'what'.padEnd(48)} ${'ours us'.padStart(9)} ${'blst us'.padStart(9)} ratio`);
  for (const n of names) {
    const b = best[n];
    console.log(`${n.padEnd(12)} ${all[n].what.padEnd(48)} ${b.ours.toFixed(1).padStart(9)} ${b.blst.toFixed(1).padStart(9)} ${(b.ours / b.blst).toFixed(2)}x`);
  }
}

main();
