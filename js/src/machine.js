// One run of the machine: a fresh wasm instance, the texts copied in, the result and the log
// copied out, the instance dropped. Shared by the Node and the browser entry points, which
// differ only in how they obtain the compiled module.
import createQuillonCore from './quillon_core.mjs';

const OUTPUT_SIZE = 16 * 1024 * 1024;
const LOG_SIZE = 1024 * 1024;
const SEED_BYTES = 64;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function inputText(name, value) {
  if (value === undefined || value === null) return '';
  const text = typeof value === 'string' ? value : JSON.stringify(value);
  if (typeof text !== 'string') throw new TypeError(`${name} must be a string or a JSON value`);
  if (text.includes('\0')) throw new TypeError(`${name} contains a NUL character`);
  return text;
}

function seedText(seed) {
  if (seed === undefined || seed === null) return null;
  let hex;
  if (typeof seed === 'string') {
    hex = seed.startsWith('hex:') ? seed.slice(4) : seed;
  } else if (seed instanceof Uint8Array) {
    hex = Array.from(seed, (b) => b.toString(16).padStart(2, '0')).join('');
  } else {
    throw new TypeError('seed must be 64 bytes: a Uint8Array or 128 hexadecimal digits');
  }
  if (!new RegExp(`^[0-9a-fA-F]{${SEED_BYTES * 2}}$`).test(hex)) {
    throw new TypeError('seed must be 64 bytes: a Uint8Array or 128 hexadecimal digits');
  }
  return `rngseed=hex:${hex}`;
}

function checkedLimit(name, value) {
  if (!Number.isSafeInteger(value) || value <= 0) {
    throw new TypeError(`${name} must be a positive whole number`);
  }
  return value;
}

// maxMemory is in bytes; the machine counts whole KiB, so the limit is rounded down to one.
function memoryLimitText(value) {
  if (value === undefined || value === null) return null;
  const bytes = checkedLimit('maxMemory', value);
  if (bytes < 1024) throw new TypeError('maxMemory must be at least 1024 bytes');
  return `maxmem=${Math.floor(bytes / 1024)}`;
}

function stepLimitText(value) {
  if (value === undefined || value === null) return null;
  return `maxsteps=${checkedLimit('maxSteps', value)}`;
}

// The configuration string: the caller's text, then the settings the options stand for.
export function confText(options) {
  const parts = [inputText('conf', options.conf)];
  parts.push(seedText(options.seed));
  parts.push(memoryLimitText(options.maxMemory));
  parts.push(stepLimitText(options.maxSteps));
  return parts.filter((p) => p).join(',');
}

function copyIn(core, text) {
  const bytes = encoder.encode(text);
  const at = core._malloc(bytes.length + 1);
  if (!at) throw new Error('quillon: out of memory copying the inputs');
  core.HEAPU8.set(bytes, at);
  core.HEAPU8[at + bytes.length] = 0;
  return at;
}

function copyOut(core, at, size) {
  const heap = core.HEAPU8;
  let end = at;
  while (end < at + size && heap[end] !== 0) end++;
  return decoder.decode(heap.subarray(at, end));
}

function parsedOutput(exitCode, text) {
  if (exitCode !== 0 || text === '') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;  // a Lua script may print text that is not JSON
  }
}

async function freshCore(compiled, messages) {
  return createQuillonCore({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    print: (line) => messages.push(line),
    printErr: (line) => messages.push(line),
  });
}

// entry is 'quillscript' or 'quillon' (Lua); compiled a WebAssembly.Module.
export async function execute(compiled, entry, script, options = {}) {
  if (typeof script !== 'string') throw new TypeError('the script must be a string');
  if (script.includes('\0')) throw new TypeError('the script contains a NUL character');
  if (options === null || typeof options !== 'object') throw new TypeError('options must be an object');
  const texts = [script, confText(options), inputText('keys', options.keys),
                 inputText('data', options.data)];
  const messages = [];
  const core = await freshCore(compiled, messages);
  let exitCode = 1;
  let text = '';
  let log = '';
  try {
    const [s, c, k, d] = texts.map((t) => copyIn(core, t));
    const out = core._malloc(OUTPUT_SIZE);
    const err = core._malloc(LOG_SIZE);
    if (!out || !err) throw new Error('quillon: out of memory for the result buffers');
    const call = entry === 'quillscript' ? core._quillscript_exec_tobuf : core._quillon_exec_tobuf;
    exitCode = call(s, c, k, d, out, OUTPUT_SIZE, err, LOG_SIZE) === 0 ? 0 : 1;
    text = exitCode === 0 ? copyOut(core, out, OUTPUT_SIZE) : '';
    log = copyOut(core, err, LOG_SIZE);
  } catch (e) {
    // The instance aborted (a trap, memory exhausted): the run failed, and the instance is
    // dropped with it, so the next run starts from a fresh one.
    exitCode = 1;
    text = '';
    messages.push(`QUILL[E] the machine stopped: ${e && e.message ? e.message : e}`);
  }
  if (messages.length) log += messages.map((m) => `${m}\n`).join('');
  return { exitCode, ok: exitCode === 0, output: parsedOutput(exitCode, text), text, log };
}
