"""One run over the C API."""

from __future__ import annotations

import ctypes
import mmap
import os
import threading

from . import _config
from ._inputs import Input, input_bytes, script_bytes
from ._library import library
from ._result import ContractError, Result

# Big enough for the largest value a run can print (an OCTET of 4,096,000 bytes as hex).
OUTPUT_BUFFER_BYTES = 16 * 1024 * 1024
LOG_BUFFER_BYTES = 1024 * 1024


class _Buffers:
    """One output and one error buffer per thread, reused by each of its runs.

    Anonymous mappings: pages cost memory only once a run writes into them.
    """

    def __init__(self) -> None:
        self._out_map = mmap.mmap(-1, OUTPUT_BUFFER_BYTES)
        self._err_map = mmap.mmap(-1, LOG_BUFFER_BYTES)
        self.out = (ctypes.c_char * OUTPUT_BUFFER_BYTES).from_buffer(self._out_map)
        self.err = (ctypes.c_char * LOG_BUFFER_BYTES).from_buffer(self._err_map)

    def clear(self) -> None:
        self.out[0] = b"\0"
        self.err[0] = b"\0"

    def texts(self) -> tuple[str, str]:
        out = ctypes.string_at(ctypes.addressof(self.out))
        err = ctypes.string_at(ctypes.addressof(self.err))
        return out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


_local = threading.local()


def _buffers() -> _Buffers:
    buffers = getattr(_local, "buffers", None)
    if buffers is None:
        buffers = _local.buffers = _Buffers()
    return buffers


def execute(
    lua: bool,
    script: str | bytes | os.PathLike,
    keys: Input = None,
    data: Input = None,
    conf: str | None = None,
    *,
    seed: bytes | None = None,
    verbose: int | None = None,
    max_memory: int | None = None,
    max_steps: int | None = None,
    check: bool = True,
) -> Result:
    """Runs a Lua script (lua=True) or a contract once; see quillon.run."""
    text = script_bytes(script)
    conf_text = _config.build(conf, seed=seed, verbose=verbose, max_memory=max_memory,
                              max_steps=max_steps)
    conf_bytes = conf_text.encode("utf-8") if conf_text else None
    keys_bytes = input_bytes("keys", keys)
    data_bytes = input_bytes("data", data)
    lib = library()
    entry = lib.quillon_exec_tobuf if lua else lib.quillscript_exec_tobuf
    buffers = _buffers()
    buffers.clear()
    code = entry(text, conf_bytes, keys_bytes, data_bytes,
                 ctypes.addressof(buffers.out), OUTPUT_BUFFER_BYTES,
                 ctypes.addressof(buffers.err), LOG_BUFFER_BYTES)
    out, err = buffers.texts()
    result = Result.of_run(code, out, err.splitlines())
    if check and code != 0:
        raise ContractError(result)
    return result
