#!/usr/bin/python3
"""Verifies 10,000 signed messages on a local Dask cluster, with a progress bar.

Alice signs the messages on a thread pool (quillon.map); every thousandth one is then altered
on its way; Bob verifies them all on a local Dask cluster (quillon.dask.map) and counts what
passed. With a real cluster, give Client the scheduler's address instead of a LocalCluster.

    /usr/bin/python3 examples/python/verify_batch.py [--count N] [--workers N]
"""

import argparse
import json
import pathlib

from distributed import Client, LocalCluster, progress

import quillon

EXAMPLES = pathlib.Path(__file__).resolve().parent.parent


def sign_all(count):
    keys = json.loads((EXAMPLES / "alice_keys.json").read_text())
    messages = [{"message": f"Pay Bob {n} coins"} for n in range(count)]
    # No seed: every signature draws its own nonce.
    signed = quillon.map(EXAMPLES / "sign.qs", messages, keys=keys, progress=True, verbose=0)
    return [result.output for result in signed]


def alter_some(signed):
    for n in range(0, len(signed), 1000):
        signed[n]["message"] += " and 1000 more"
    return signed


def verify_all(client, signed):
    bag = quillon.dask.map(EXAMPLES / "verify.qs", signed, check=False, verbose=0,
                           npartitions=max(1, len(signed) // 250))
    future = client.compute(bag)
    progress(future)
    print()
    return future.result()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=10_000, help="messages to sign and verify")
    parser.add_argument("--workers", type=int, default=2, help="Dask worker processes")
    args = parser.parse_args()

    signed = alter_some(sign_all(args.count))
    with LocalCluster(n_workers=args.workers, threads_per_worker=2,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        results = verify_all(client, signed)
    verified = sum(result.ok for result in results)
    print(f"{verified} of {len(results)} signatures verified, {len(results) - verified} refused")


if __name__ == "__main__":
    main()
