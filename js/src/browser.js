// Browser entry: the .wasm beside this file, fetched and compiled once.
import { execute } from './machine.js';

let compiled;

async function fetchModule(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`quillon: cannot load ${url}: ${response.status}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

function module() {
  compiled ??= fetchModule(new URL('./quillon_core.wasm', import.meta.url));
  return compiled;
}

export async function run(contract, options) {
  return execute(await module(), 'quillscript', contract, options);
}

export async function runLua(script, options) {
  return execute(await module(), 'quillon', script, options);
}
