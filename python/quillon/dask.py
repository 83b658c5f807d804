"""One contract over a Dask bag, on a Dask cluster (``dask.distributed``).

    >>> from distributed import Client
    >>> client = Client("scheduler:8786")            # or Client(LocalCluster())
    >>> results = quillon.dask.map(contract, datas, keys=keys).compute()

Each partition runs in one worker task, one run after the other; Dask spreads the partitions
over the workers' threads and processes. Each worker process loads the library once. The
package must be importable on every worker (``pip install ./python`` there too).
"""

from __future__ import annotations

import os
from typing import Any, Iterable, Sequence

import dask.bag as db

from . import _config
from ._inputs import Input, input_bytes, script_bytes
from ._batch import run_options
from ._run import execute

def _run_partition(datas: Iterable[Input], script: bytes, keys: bytes | None, lua: bool,
                   options: dict[str, Any]) -> list:
    return [execute(lua, script, keys, data, **run_options(options, data)) for data in datas]


def map(
    contract: str | bytes | os.PathLike,
    bag_or_sequence: db.Bag | Sequence[Input],
    keys: Input = None,
    *,
    lua: bool = False,
    npartitions: int | None = None,
    **options: Any,
) -> db.Bag:
    """A Dask bag of the Results of `contract` over each DATA value, in the bag's order.

    A sequence is first made into a bag of `npartitions` partitions (Dask's default when
    None). Other keywords are those of quillon.run; with check=True (the default) a failed
    run makes the computation raise its ContractError.
    As with quillon.map, a seed gives each run its own seed, batch_seed(seed, data).
    """
    _config.check_run_options(options)
    bag = bag_or_sequence
    if not isinstance(bag, db.Bag):
        bag = db.from_sequence(bag_or_sequence, npartitions=npartitions)
    return bag.map_partitions(_run_partition, script_bytes(contract), input_bytes("keys", keys),
                              lua, options)
