"""quillon.map: a thread pool gives the sequential results, in input order."""

import itertools
import sys

import pytest

import quillon
from conftest import BATCH_CONTRACT, SEED, batch_inputs


@pytest.mark.parametrize("workers", [1, 8])
def test_map_over_1000_inputs_equals_the_sequential_results(workers, sequential_results):
    results = quillon.map(BATCH_CONTRACT, batch_inputs(1000), workers=workers, seed=SEED,
                          verbose=0)
    assert [r.text for r in results] == sequential_results


def test_lua_scripts_and_shared_keys():
    script = "print(JSON.encode({JSON.decode(KEYS).k, JSON.decode(DATA).n}))"
    inputs = [{"n": i} for i in range(200)]
    results = list(quillon.map(script, inputs, keys={"k": "shared"}, workers=4, lua=True))
    assert [r.output for r in results] == [["shared", i] for i in range(200)]


def test_a_failed_run_raises_in_its_turn_or_is_returned_with_check_false():
    inputs = [{"message": "fine"}] * 20 + [{"other": "no message"}] + [{"message": "fine"}] * 20
    results = quillon.map(BATCH_CONTRACT, inputs, workers=4)
    for _ in range(20):
        assert next(results).ok
    with pytest.raises(quillon.ContractError):
        next(results)
    results = list(quillon.map(BATCH_CONTRACT, inputs, workers=4, check=False))
    assert [r.ok for r in results] == [True] * 20 + [False] + [True] * 20


def test_an_endless_input_is_read_as_the_pool_goes():
    endless = ({"message": str(i)} for i in itertools.count())
    first = list(itertools.islice(quillon.map(BATCH_CONTRACT, endless, workers=4), 30))
    assert len(first) == 30 and all(r.ok for r in first)


def test_progress_counts_every_run(capsys):
    results = list(quillon.map(BATCH_CONTRACT, batch_inputs(100), workers=4, progress=True))
    assert len(results) == 100
    assert "100/100" in capsys.readouterr().err


@pytest.mark.parametrize("arguments", [{"workers": 0}, {"seed": b"short"}, {"colour": 1}])
def test_bad_arguments_fail_at_the_call(arguments):
    with pytest.raises((ValueError, TypeError)):
        quillon.map(BATCH_CONTRACT, batch_inputs(3), **arguments)


def test_without_tqdm_progress_is_a_plain_counter(capsys, monkeypatch):
    monkeypatch.setitem(sys.modules, "tqdm", None)  # import tqdm now fails
    results = list(quillon.map(BATCH_CONTRACT, batch_inputs(50), workers=1, progress=True))
    assert len(results) == 50
    assert capsys.readouterr().err.rstrip().endswith("quillon: 50/50 runs")
