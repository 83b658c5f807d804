/** JSON text, or a value that is written as JSON. */
export type Input = string | object;

export interface RunOptions {
  /** KEYS input. */
  keys?: Input;
  /** DATA input. */
  data?: Input;
  /** Configuration string, for example "verbose=0". */
  conf?: string;
  /** The 64-byte seed of a repeatable run: bytes, or 128 hexadecimal digits ("hex:" optional). */
  seed?: Uint8Array | string;
  /** Memory limit of the interpreter in bytes, at least 1024 (the configuration key maxmem, in KiB). */
  maxMemory?: number;
  /** Step limit of the run (the configuration key maxsteps). */
  maxSteps?: number;
}

export interface RunResult {
  /** 0 when the run succeeded, 1 when it failed. */
  exitCode: 0 | 1;
  /** exitCode === 0. */
  ok: boolean;
  /** The result parsed as JSON; undefined when the run failed or printed text that is not JSON. */
  output: unknown;
  /** The result as printed; empty when the run failed. */
  text: string;
  /** The run's log lines, such as "QUILL[E] ...". */
  log: string;
}

/** Runs a Quillscript contract once, in a fresh instance of the machine. */
export function run(contract: string, options?: RunOptions): Promise<RunResult>;
/** Runs a Lua script once, in a fresh instance of the machine. */
export function runLua(script: string, options?: RunOptions): Promise<RunResult>;
