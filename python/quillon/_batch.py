"""One contract over many DATA values, on a pool of threads."""

from __future__ import annotations

import collections
import hashlib
import os
from concurrent.futures import Future, ThreadPoolExecutor
from typing import Any, Iterable, Iterator

from . import _config
from ._inputs import Input, input_bytes, script_bytes
from ._progress import progress_bar
from ._result import Result
from ._run import execute


def default_workers() -> int:
    return os.cpu_count() or 1


def _total(inputs: Iterable[Any]) -> int | None:
    try:
        return len(inputs)  # type: ignore[arg-type]
    except TypeError:
        return None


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
    """Runs `contract` once for each DATA value of `inputs`; yields the results in input order.

    Runs go on `workers` threads (all cores by default) at once: the library releases the
    GIL while it runs and its runs are independent. Inputs are read as the pool takes them,
    so an endless iterable works. `options` are those of quillon.run (conf, seed, verbose,
    max_memory, max_steps, check). With check=True (the default) the first failed run
    raises ContractError when its turn comes, and the runs not yet started are dropped.

    A seed makes the batch repeatable: each run gets its own seed, batch_seed(seed, data),
    so runs over different DATA never draw the same random values (two signatures with one
    nonce would give the key away).
    """
    if workers is None:
        workers = default_workers()
    if isinstance(workers, bool) or not isinstance(workers, int) or workers < 1:
        raise ValueError(f"workers must be a positive integer, not {workers!r}")
    _config.check_run_options(options)
    script = script_bytes(contract)
    # Encoded once for the whole batch.
    keys_bytes = input_bytes("keys", keys)
    return _ordered(script, inputs, keys_bytes, workers, lua, progress, options)


def batch_seed(seed: bytes, data: Input) -> bytes:
    """The seed of the run over `data` in a batch given `seed`: SHA-512 of the seed and the
    encoded DATA, so a batch repeats run for run while different DATA draw differently."""
    return hashlib.sha512(bytes(seed) + (input_bytes("data", data) or b"")).digest()


def run_options(options: dict[str, Any], data: Input) -> dict[str, Any]:
    """`options` for the run over `data` in a batch: its own seed when the batch has one."""
    if options.get("seed") is None:
        return options
    return {**options, "seed": batch_seed(options["seed"], data)}


def _ordered(script: bytes, inputs: Iterable[Input], keys: bytes | None, workers: int, lua: bool,
             progress: bool, options: dict[str, Any]) -> Iterator[Result]:
    bar = progress_bar(progress, _total(inputs))
    # A bounded window of runs in flight: enough to keep every thread busy, without reading
    # the whole iterable ahead.
    window = 4 * workers
    pending: collections.deque[Future[Result]] = collections.deque()
    pool = ThreadPoolExecutor(max_workers=workers, thread_name_prefix="quillon")
    try:
        for data in inputs:
            pending.append(pool.submit(execute, lua, script, keys, data, **run_options(options, data)))
            if len(pending) >= window:
                yield pending.popleft().result()
                bar.update()
        while pending:
            yield pending.popleft().result()
            bar.update()
    finally:
        for future in pending:
            future.cancel()
        pool.shutdown(wait=True, cancel_futures=True)
        bar.close()
