#!/usr/bin/python3
"""Throughput of the Python package over a seeded 3-statement contract.

Reports runs per second of quillon.map on 1, 2, 4 and 8 threads and of quillon.dask.map on a
LocalCluster of 1, 2 and 4 worker processes (one thread each), and the cost of one
quillon.run call over the bare C API call it makes (same script, inputs and buffers).

usage: QUILLON_LIBRARY=build/src/libquillon.so PYTHONPATH=python bench/python_throughput.py [runs]
"""

import ctypes
import sys
import time

import quillon
from quillon import _library, _run

RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
SEED = bytes(64)
CONTRACT = """rule check version 2.0.0
Given I have a 'string' named 'message'
When I create the hash of 'message'
Then print the 'hash'
"""


def inputs(n):
    return [{"message": f"message number {i}"} for i in range(n)]


def concurrent_runs():
    # The library that knows execution limits keeps no state shared between runs.
    return quillon.run_lua("return 1", max_steps=1_000_000, check=False).ok


def rate(seconds, n=RUNS):
    return n / seconds


def bench_map():
    data = inputs(RUNS)
    base = None
    for workers in (1, 2, 4, 8):
        start = time.perf_counter()
        for result in quillon.map(CONTRACT, data, workers=workers, seed=SEED, verbose=0):
            assert result.ok
        r = rate(time.perf_counter() - start)
        base = base or r
        print(f"map       {workers} threads   {r:8.0f} runs/s  x{r / base:.2f}")


def bench_dask():
    from distributed import Client, LocalCluster

    data = inputs(RUNS)
    base = None
    for workers in (1, 2, 4):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                          dashboard_address=None) as cluster, Client(cluster):
            # Warm up: every worker imports the package and loads the library.
            quillon.dask.map(CONTRACT, inputs(8 * workers), npartitions=4 * workers).compute()
            start = time.perf_counter()
            results = quillon.dask.map(CONTRACT, data, seed=SEED, verbose=0,
                                       npartitions=8 * workers).compute()
            r = rate(time.perf_counter() - start)
        assert len(results) == RUNS and all(x.ok for x in results)
        base = base or r
        print(f"dask.map  {workers} processes {r:8.0f} runs/s  x{r / base:.2f}")


def fastest_seconds(calls, repeats=1000):
    """The fastest time of each call, the calls taking turns so that drift touches all alike;
    the fastest, since other load on the machine only ever adds time."""
    times = [[] for _ in calls]
    for _ in range(repeats):
        for call, spent in zip(calls, times):
            start = time.perf_counter()
            call()
            spent.append(time.perf_counter() - start)
    return [min(spent) for spent in times]


def bench_overhead():
    data = {"message": "message number 1"}
    lib = _library.library()
    buffers = _run._buffers()
    script = CONTRACT.encode()
    conf = f"verbose=0\nrngseed=hex:{SEED.hex()}".encode()
    data_text = b'{"message":"message number 1"}'

    def bare():
        buffers.clear()
        lib.quillscript_exec_tobuf(script, conf, None, data_text,
                                   ctypes.addressof(buffers.out), _run.OUTPUT_BUFFER_BYTES,
                                   ctypes.addressof(buffers.err), _run.LOG_BUFFER_BYTES)

    def wrapped():
        quillon.run(CONTRACT, data=data, seed=SEED, verbose=0)

    for _ in range(50):
        bare()
        wrapped()
    c_api, package = fastest_seconds([bare, wrapped])
    print(f"run       C API call {c_api * 1e3:.3f} ms, quillon.run {package * 1e3:.3f} ms, "
          f"overhead {(package - c_api) * 1e6:.0f} us ({(package - c_api) / c_api:.1%})")


def main():
    bench_overhead()
    if not concurrent_runs():
        print("map, dask.map: skipped, the library does not run contracts concurrently")
        return
    bench_map()
    bench_dask()


if __name__ == "__main__":
    main()
