#!/usr/bin/env python3
"""Times whole quillon runs of the collection statements at two sizes.

For each case a contract runs over generated DATA of 1,000 and of 10,000
elements, and the same contract without the statement under test runs as the
baseline (reading the input costs the most); the report gives the median wall
time of both and their difference, which should grow about tenfold.

usage: bench/collections_timing.py [path/to/quillon] [repeats]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

QUILLON = sys.argv[1] if len(sys.argv) > 1 else "build/cli/quillon"
REPEATS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
SEED = "rngseed=hex:" + "00112233445566778899aabbccddeeff" * 4
HEAD = "rule check version 2.0.0\n"


def big_values(n):
    # 40-digit decimals: far beyond 32 bits, well below the group order
    return [str(10**39 + 7919 * i * i) for i in range(n)]


CASES = [
    ("BIG average, variance and standard deviation",
     lambda n: {"values": big_values(n)},
     "Given I have a 'string array' named 'values'\n",
     "When I create the average of elements in array 'values'\n"
     "When I create the variance of elements in array 'values'\n"
     "When I create the standard deviation of elements in array 'values'\n"
     "Then print 'standard_deviation'\n"),
    ("dictionary lookup (copy of a member, key found)",
     lambda n: {"dict": {"key_%d" % i: "v%d" % i for i in range(n)}, "wanted": "key_%d" % (n // 2)},
     "Given I have a 'string dictionary' named 'dict'\nGiven I have a 'string' named 'wanted'\n",
     "When I create the copy of 'key_%(half)d' in 'dict'\n"
     "When the 'wanted' is found in 'dict'\n"
     "Then print 'copy'\n"),
    ("copy of an element out of an array",
     lambda n: {"arr": ["e%d" % i for i in range(n)]},
     "Given I have a 'string array' named 'arr'\n",
     "When I create the copy of element '%(half)d' in array 'arr'\n"
     "Then print 'copy'\n"),
]


def run(contract, data_path):
    with tempfile.NamedTemporaryFile("w", suffix=".qs", delete=False) as f:
        f.write(contract)
        path = f.name
    try:
        times = []
        for _ in range(REPEATS):
            start = time.perf_counter()
            res = subprocess.run([QUILLON, "-z", "-c", SEED, "-a", data_path, path],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
            if res.returncode != 0:
                sys.exit("run failed:\n" + contract)
        return statistics.median(times)
    finally:
        os.unlink(path)


def main():
    for title, data, given, work in CASES:
        print(title)
        for n in (1000, 10000):
            with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
                json.dump(data(n), f)
                data_path = f.name
            try:
                body = work % {"half": n // 2} if "%(" in work else work
                base = run(HEAD + given + "When done\n", data_path)
                full = run(HEAD + given + body, data_path)
            finally:
                os.unlink(data_path)
            print("  n=%6d  run %8.1f ms  baseline %8.1f ms  statement(s) %8.1f ms"
                  % (n, full * 1e3, base * 1e3, (full - base) * 1e3))


if __name__ == "__main__":
    main()
