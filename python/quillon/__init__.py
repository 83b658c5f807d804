"""Quillon from Python: cryptographic contracts and Lua scripts run by libquillon.so.

    >>> import quillon
    >>> quillon.run(contract, keys=keys, data=data, seed=bytes(64)).output

Each run is a fresh, isolated machine. ``run`` and ``run_lua`` make one run; ``map`` runs one
contract over many DATA values on a thread pool; ``quillon.dask.map`` does the same on a Dask
cluster. The library is found through ``QUILLON_LIBRARY`` or the dynamic loader's search.
"""

from __future__ import annotations

import os
from typing import Any, Iterable, Iterator

from ._batch import map as _map
from ._inputs import Input
from ._library import LibraryNotFound, library
from ._result import ContractError, Result
from ._run import execute

__all__ = ["run", "run_lua", "map", "library_version", "Result", "ContractError",
           "LibraryNotFound"]
__version__ = "2.0.0"


def library_version() -> str:
    """The version of the loaded libquillon.so, such as "2.0.0"."""
    return library().quillon_version().decode("ascii")


def run(
    contract: str | bytes | os.PathLike,
    keys: Input = None,
    data: Input = None,
    conf: str | None = None,
    seed: bytes | None = None,
    *,
    verbose: int | None = None,
    max_memory: int | None = None,
    max_steps: int | None = None,
    check: bool = True,
) -> Result:
    """Runs a Quillscript contract once and returns its Result.

    contract: the contract's text, or a path to its file.
    keys, data: the KEYS and DATA inputs, as a dict or list (written as JSON) or as text.
    conf: a configuration string, such as "print=stb".
    seed: 64 bytes that make the run repeatable.
    verbose: 0 (errors only) to 3 (debug lines) in the log.
    max_memory: the interpreter's heap limit in KiB; max_steps: its instruction limit.
    check: a failed run raises ContractError (True, the default) or is returned.
    """
    return execute(False, contract, keys, data, conf, seed=seed, verbose=verbose,
                   max_memory=max_memory, max_steps=max_steps, check=check)


def run_lua(
    script: str | bytes | os.PathLike,
    keys: Input = None,
    data: Input = None,
    conf: str | None = None,
    seed: bytes | None = None,
    *,
    verbose: int | None = None,
    max_memory: int | None = None,
    max_steps: int | None = None,
    check: bool = True,
) -> Result:
    """Runs a Lua script once; the arguments are those of run."""
    return execute(True, script, keys, data, conf, seed=seed, verbose=verbose,
                   max_memory=max_memory, max_steps=max_steps, check=check)


def map(
    contract: str | bytes | os.PathLike,
    inputs: Iterable[Input],
    keys: Input = None,
    workers: int | None = None,
    *,
    lua: bool = False,
    progress: bool = False,
    **options: Any,
) -> Iterator[Result]:
    """Runs one contract over many DATA values on `workers` threads; results in input order.

    progress=True shows a progress bar (tqdm when installed). lua=True runs a Lua script.
    Other keywords are those of run.
    """
    return _map(contract, inputs, keys, workers, lua=lua, progress=progress, **options)


def __getattr__(name: str) -> Any:
    # quillon.dask needs Dask: imported on first use, so `import quillon` works without it.
    if name == "dask":
        import importlib

        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
