// The npm package under Node: exact results, failures, isolation between runs, options.
// QUILLON_JS_PACKAGE names the staged package folder (make wasm builds build-wasm/js/package).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';

const root = new URL('../../', import.meta.url);
const packageDir = process.env.QUILLON_JS_PACKAGE ?? new URL('build-wasm/js/package/', root).pathname;
const { run, runLua } = await import(`${packageDir.replace(/\/?$/, '/')}node.js`);

const example = (name) => readFile(new URL(`examples/${name}`, root), 'utf8');
const ZERO_SEED = '0'.repeat(128);

test('the README contract gives the README output, byte for byte', async () => {
  const result = await run(await example('sign.qs'), {
    keys: await example('alice_keys.json'), data: await example('message.json'),
    conf: 'verbose=0', seed: ZERO_SEED,
  });
  assert.equal(result.exitCode, 0, result.log);
  assert.equal(result.text.trim(), '{"Alice":{"ecdh_public_key":"BJmXpJfZZPwaYohbBaURZqZakN8ASSyNfPYdasz1SAO+IpiF1QfArYU/nwACVk2CG+cc7YIDi3ifrQxx4ooCJXU="},"message":"Pay Bob 10 coins","signature":{"r":"d2tYw0FFyVU7UjX+IRpiN8SLkLR4S8bYZmCwI2rzurI=","s":"9OqI2iVYblVnv935QOUp97+Do1JnDGX+ojuMq8TrQjo="}}');
  assert.equal(result.output.message, 'Pay Bob 10 coins');
  assert.equal(result.log, '');
});

test('inputs may be given as values, written as JSON', async () => {
  const keys = JSON.parse(await example('alice_keys.json'));
  const data = JSON.parse(await example('message.json'));
  const result = await run(await example('sign.qs'), { keys, data, seed: new Uint8Array(64) });
  assert.equal(result.exitCode, 0, result.log);
  assert.equal(result.output.signature.r, 'd2tYw0FFyVU7UjX+IRpiN8SLkLR4S8bYZmCwI2rzurI=');
});

test('Lua results', async (t) => {
  const cases = [
    ['print(1 + 1)', '2'],
    ['print(2147483647 + 1)', '-2147483648'],
    ['print(1 / 3)', '0.3333333'],
    ['print(JSON.encode({b = 2, a = 1}))', '{"a":1,"b":2}'],
    ['print(#RNGSEED)', '64'],
    ['print(type(os))', 'nil'],
    ['print(DATA)', '{"x":[1,2]}', { data: '{"x":[1,2]}' }],
  ];
  for (const [script, expected, options] of cases) {
    await t.test(script, async () => {
      const result = await runLua(script, { conf: 'verbose=0', ...options });
      assert.equal(result.exitCode, 0, result.log);
      assert.equal(result.text, `${expected}\n`);
    });
  }
});

test('a failed run is never taken for an empty one', async (t) => {
  const failures = [
    ['a Lua error', () => runLua('error("boom")'), /boom/],
    ['a statement no scenario knows', () => run('When I juggle the planets'), /juggle/i],
    ['KEYS that are not JSON', () => run(`Given I am 'Alice'\nThen print the 'x'`, { keys: '{"a":' }), /./],
    ['a configuration key the machine does not know', () => runLua('print(1)', { conf: 'colour=1' }), /colour/],
  ];
  for (const [name, runIt, logged] of failures) {
    await t.test(name, async () => {
      const result = await runIt();
      assert.equal(result.exitCode, 1);
      assert.equal(result.ok, false);
      assert.equal(result.output, undefined);
      assert.equal(result.text, '');
      assert.match(result.log, logged);
    });
  }
  await t.test('an empty contract succeeds with an empty result', async () => {
    const result = await run('Given nothing', { conf: 'verbose=0' });
    assert.equal(result.exitCode, 0, result.log);
    assert.deepEqual(result.output, []);
  });
});

test('runs are isolated from each other', async () => {
  assert.equal((await runLua('LEAK = "kept"; print(LEAK)')).text, 'kept\n');
  assert.equal((await runLua('print(LEAK)', { conf: 'verbose=0' })).text, 'nil\n');
  assert.equal((await runLua('error("stop")')).exitCode, 1);
  const seeded = () => runLua('print(O.random(32):hex())', { conf: 'verbose=0', seed: ZERO_SEED });
  const [a, b] = await Promise.all([seeded(), seeded()]);
  assert.equal(a.exitCode, 0, a.log);
  assert.equal(a.text, b.text);
  const unseeded = () => runLua('print(O.random(32):hex())', { conf: 'verbose=0' });
  assert.notEqual((await unseeded()).text, (await unseeded()).text);
});

test('options are checked before the run', async (t) => {
  const refused = [
    ['a script that is not text', () => run(42)],
    ['a seed of the wrong length', () => run('', { seed: 'ab' })],
    ['a seed that is not hex', () => run('', { seed: 'z'.repeat(128) })],
    ['a step limit below one', () => run('', { maxSteps: 0 })],
    ['a memory limit that is not whole', () => run('', { maxMemory: 1.5 })],
    ['a memory limit below one KiB', () => run('', { maxMemory: 1000 })],
    ['a NUL inside the script', () => runLua('print(1)\0')],
  ];
  for (const [name, runIt] of refused) {
    await t.test(name, () => assert.rejects(runIt, TypeError));
  }
});

test('limits stop a run that exceeds them, and only such a run', async () => {
  const looping = await runLua('while true do end', { maxSteps: 100000 });
  assert.equal(looping.exitCode, 1);
  assert.match(looping.log, /Execution limit of 100000 steps exceeded/);
  const hungry = await runLua('local t = {} for i = 1, 1e7 do t[i] = ("x"):rep(64) .. i end',
                              { maxMemory: 8 * 1024 * 1024 });
  assert.equal(hungry.exitCode, 1);
  assert.match(hungry.log, /Memory limit of 8192 KiB exceeded/);
  const modest = await runLua('print(1)', { maxSteps: 1e6, maxMemory: 64 * 1024 * 1024, conf: 'verbose=0' });
  assert.equal(modest.text, '1\n', modest.log);
});
