"""Shared set-up of the Python package's tests: the package from python/, the library of the
build (QUILLON_LIBRARY, set by CTest; build/src/ when pytest is run by hand)."""

import os
import pathlib
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
EXPECTED = ROOT / "tests" / "examples"

sys.path.insert(0, str(ROOT / "python"))
os.environ.setdefault("QUILLON_LIBRARY", str(ROOT / "build" / "src" / "libquillon.so"))

import quillon  # noqa: E402

SEED = bytes(64)

# A seeded 3-statement contract, and DATA values for a batch of it.
BATCH_CONTRACT = """rule check version 2.0.0
Given I have a 'string' named 'message'
When I create the hash of 'message'
Then print the 'hash'
"""


def batch_inputs(n):
    return [{"message": f"message number {i}"} for i in range(n)]


@pytest.fixture(scope="session")
def sequential_results():
    """The batch contract over 1,000 inputs, one run after the other."""
    return [quillon.run(BATCH_CONTRACT, data=d, seed=SEED, verbose=0).text
            for d in batch_inputs(1000)]
