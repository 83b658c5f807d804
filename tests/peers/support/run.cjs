// Shared by the Node.js peer checks: run the quillon command and read its JSON output.
'use strict';
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const source = process.env.QUILLON_SOURCE;
const SEED = 'rngseed=hex:' + '00'.repeat(64);

// Runs one script; options: conf, keys, data (file paths or JSON values), lua (true for Lua).
function run(script, options = {}) {
  const fs = require('node:fs');
  const os = require('node:os');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillon-peer-'));
  const args = [options.lua ? '-l' : '-z'];
  if (options.conf) args.push('-c', options.conf);
  for (const [flag, value] of [['-k', options.keys], ['-a', options.data]]) {
    if (value === undefined) continue;
    let file = value;
    if (typeof value !== 'string') {
      file = path.join(dir, flag.slice(1) + '.json');
      fs.writeFileSync(file, JSON.stringify(value));
    }
    args.push(flag, file);
  }
  let scriptFile = script;
  if (!fs.existsSync(script)) {
    scriptFile = path.join(dir, options.lua ? 'script.lua' : 'contract.qs');
    fs.writeFileSync(scriptFile, script);
  }
  args.push(scriptFile);
  try {
    const out = execFileSync(process.env.QUILLON, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return JSON.parse(out);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function example(name) { return path.join(source, 'examples', name); }

function check(condition, what) {
  if (!condition) { console.error('FAIL: ' + what); process.exitCode = 1; } else console.log('ok: ' + what);
}

const b64 = (text) => new Uint8Array(Buffer.from(text, 'base64'));
const hex = (bytes) => Buffer.from(bytes).toString('hex');

module.exports = { run, example, check, b64, hex, SEED };
