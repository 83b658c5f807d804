// The package's browser entry in headless Chromium: a page served from here runs
// examples/sign.qs and its result must be the README's. Chromium is driven through its
// DevTools protocol over a pipe (--remote-debugging-pipe), so nothing is needed from npm.
// The browser is found as CHROMIUM, else chromium on PATH; without one the test fails
// (scripts/setup-wasm installs it), rather than passing without the check.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const root = new URL('../../', import.meta.url).pathname;
const packageDir = process.env.QUILLON_JS_PACKAGE ?? join(root, 'build-wasm/js/package');
const EXPECTED = '{"Alice":{"ecdh_public_key":"BJmXpJfZZPwaYohbBaURZqZakN8ASSyNfPYdasz1SAO+IpiF1QfArYU/nwACVk2CG+cc7YIDi3ifrQxx4ooCJXU="},"message":"Pay Bob 10 coins","signature":{"r":"d2tYw0FFyVU7UjX+IRpiN8SLkLR4S8bYZmCwI2rzurI=","s":"9OqI2iVYblVnv935QOUp97+Do1JnDGX+ojuMq8TrQjo="}}';
const TIMEOUT_MS = 60000;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
                '.wasm': 'application/wasm', '.json': 'application/json' };
// URL prefix -> folder served under it.
const ROUTES = [['/package/', packageDir], ['/examples/', join(root, 'examples')],
                ['/', join(root, 'js/test/page')]];

function serve() {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const [prefix, dir] = ROUTES.find(([p]) => path.startsWith(p));
    const file = normalize(join(dir, path.slice(prefix.length) || 'index.html'));
    if (!file.startsWith(dir)) return response.writeHead(403).end();
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'text/plain' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A DevTools client over the pipe pair (fd 3 to the browser, fd 4 from it; NUL-separated JSON).
function devtools(browser) {
  const pending = new Map();
  let nextId = 1;
  let buffered = '';
  browser.stdio[4].on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      const waiter = pending.get(message.id);
      if (!waiter) continue;
      pending.delete(message.id);
      if (message.error) waiter.reject(new Error(message.error.message));
      else waiter.resolve(message.result);
    }
  });
  return (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    browser.stdio[3].write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
  });
}

const chromium = findChromium();
test('examples/sign.qs runs in headless Chromium with the README result',
     { timeout: TIMEOUT_MS }, async () => {
  assert.ok(chromium, 'chromium not found: run scripts/setup-wasm, or set CHROMIUM');
  const server = await serve();
  const profile = await mkdtemp(join(tmpdir(), 'quillon-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 `--user-data-dir=${profile}`, '--remote-debugging-pipe'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const browser = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  browser.stderr.on('data', (d) => { stderr += d; });
  try {
    const send = devtools(browser);
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    await send('Page.navigate', { url }, sessionId);
    const waitForResult = `new Promise((resolve) => {
      const look = () => window.quillonResult ? resolve(window.quillonResult) : setTimeout(look, 50);
      look();
    })`;
    const { result } = await send('Runtime.evaluate',
      { expression: waitForResult, awaitPromise: true, returnByValue: true }, sessionId);
    const outcome = result.value;
    assert.equal(outcome.exitCode, 0, outcome.log);
    assert.equal(outcome.text.trim(), EXPECTED);
  } catch (e) {
    e.message += `\nchromium said:\n${stderr.slice(-2000)}`;
    throw e;
  } finally {
    const exited = new Promise((resolve) => browser.once('exit', resolve));
    browser.kill();
    await exited;
    server.close();
    await rm(profile, { recursive: true, force: true });
  }
});
