"""quillon.dask.map on a local Dask cluster of 2 worker processes of 2 threads each."""

import dask.bag as db
import distributed
import pytest

import quillon
from conftest import BATCH_CONTRACT, SEED, batch_inputs

@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            yield client


def test_dask_map_over_a_sequence_equals_the_sequential_results(client, sequential_results):
    bag = quillon.dask.map(BATCH_CONTRACT, batch_inputs(1000), seed=SEED, verbose=0,
                           npartitions=16)
    assert [r.text for r in bag.compute()] == sequential_results


def test_dask_map_over_a_bag_keeps_its_order(client, sequential_results):
    bag = db.from_sequence(batch_inputs(1000), npartitions=7)
    results = quillon.dask.map(BATCH_CONTRACT, bag, seed=SEED, verbose=0)
    assert [r.text for r in results.compute()] == sequential_results


def test_a_failed_run_fails_the_computation_with_its_error(client):
    inputs = batch_inputs(10) + [{"other": "no message"}]
    with pytest.raises(quillon.ContractError):
        quillon.dask.map(BATCH_CONTRACT, inputs, npartitions=2).compute()
    results = quillon.dask.map(BATCH_CONTRACT, inputs, npartitions=2, check=False).compute()
    assert [r.ok for r in results] == [True] * 10 + [False]
