"""Execution limits stop hostile scripts."""

import pytest

import quillon

HOSTILE = [
    ("endless loop", "while true do end", {"max_steps": 100_000},
     "Execution limit of 100000 steps exceeded"),
    ("table growth", "local t = {} while true do t[#t + 1] = {} end", {"max_memory": 20_000},
     "Memory limit of 20000 KiB exceeded"),
    ("string doubling", "local s = 'x' while true do s = s .. s end", {"max_memory": 20_000},
     "Memory limit of 20000 KiB exceeded"),
]


@pytest.mark.parametrize("script,limits,message", [h[1:] for h in HOSTILE],
                         ids=[h[0] for h in HOSTILE])
def test_limits_stop_hostile_scripts(script, limits, message):
    with pytest.raises(quillon.ContractError) as raised:
        quillon.run_lua(script, **limits)
    assert raised.value.result.text == ""
    assert any(message in line for line in raised.value.log)


def test_a_contract_within_its_limits_runs_as_without_them():
    script = "local n = 0 for i = 1, 1000 do n = n + i end print(n)"
    assert quillon.run_lua(script, max_steps=1_000_000, max_memory=100_000).output == 500500
