// Node entry: the .wasm beside this file, read from disk (never fetched) and compiled once.
import { readFile } from 'node:fs/promises';
import { execute } from './machine.js';

let compiled;

function module() {
  compiled ??= readFile(new URL('./quillon_core.wasm', import.meta.url))
    .then((bytes) => WebAssembly.compile(bytes));
  return compiled;
}

export async function run(contract, options) {
  return execute(await module(), 'quillscript', contract, options);
}

export async function runLua(script, options) {
  return execute(await module(), 'quillon', script, options);
}
