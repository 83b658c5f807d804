"""Finding and loading libquillon.so, once per process."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import pathlib
import threading

ENV_VARIABLE = "QUILLON_LIBRARY"

# The soname first (the dynamic loader's own search), then the places `make install` uses.
_CANDIDATES = (
    "libquillon.so.2",
    "libquillon.so",
    "/usr/local/lib/libquillon.so.2",
    "/usr/local/lib/x86_64-linux-gnu/libquillon.so.2",
    "/usr/lib/x86_64-linux-gnu/libquillon.so.2",
)



def _same_prefix() -> list[str]:
    """The library of the prefix this package was installed into (PREFIX/lib/python3.X/...)."""
    parents = pathlib.Path(__file__).resolve().parents
    if len(parents) < 4:
        return []
    libdir = parents[3]
    return [str(libdir / "libquillon.so.2"), str(libdir / "x86_64-linux-gnu" / "libquillon.so.2")]


_lock = threading.Lock()
_library: ctypes.CDLL | None = None


class LibraryNotFound(OSError):
    """libquillon.so could not be loaded."""


def _declare(lib: ctypes.CDLL) -> ctypes.CDLL:
    # A CDLL call releases the GIL for its whole duration, so runs on several threads overlap.
    for name in ("quillscript_exec_tobuf", "quillon_exec_tobuf"):
        fn = getattr(lib, name)
        fn.argtypes = [
            ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
            ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t,
        ]
        fn.restype = ctypes.c_int
    lib.quillon_version.argtypes = []
    lib.quillon_version.restype = ctypes.c_char_p
    return lib


def _open(path: str) -> ctypes.CDLL:
    return _declare(ctypes.CDLL(path))


def _search() -> ctypes.CDLL:
    named = os.environ.get(ENV_VARIABLE)
    if named:
        try:
            return _open(named)
        except (OSError, AttributeError) as e:
            raise LibraryNotFound(f"{ENV_VARIABLE}={named}: {e}") from e
    tried = list(_CANDIDATES[:2]) + _same_prefix() + list(_CANDIDATES[2:])
    found = ctypes.util.find_library("quillon")
    if found:
        tried.insert(2, found)
    for candidate in tried:
        try:
            return _open(candidate)
        except (OSError, AttributeError):
            continue
    raise LibraryNotFound(
        "libquillon.so not found (tried " + ", ".join(tried) + "); "
        f"install it with `make install` or name it in {ENV_VARIABLE}"
    )


def library() -> ctypes.CDLL:
    """The process's one handle on the library, loaded on first use."""
    global _library
    if _library is None:
        with _lock:
            if _library is None:
                _library = _search()
    return _library
