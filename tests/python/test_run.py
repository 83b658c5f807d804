"""run and run_lua: exact outputs of the seeded examples, inputs, failures, arguments."""

import json
import os
import pickle
import subprocess
import sys

import pytest

import quillon
from conftest import EXAMPLES, EXPECTED, ROOT, SEED

# script, KEYS file, DATA file, expected output (in examples/ or tests/examples/)
SEEDED_EXAMPLES = [
    ("sign.qs", "alice_keys.json", "message.json", EXAMPLES / "signed_by_alice.json"),
    ("encrypt.qs", "alice_keys.json", "for_bob.json", EXAMPLES / "secret_for_bob.json"),
    ("keypair.qs", None, None, EXPECTED / "keypair.json"),
    ("secshare_split.qs", None, "vault_code.json", EXAMPLES / "secret_shares.json"),
    ("ethereum.qs", None, "ethereum_transfer.json", EXPECTED / "ethereum.json"),
    ("hash_sign.lua", "alice_keys.json", "message.json", EXPECTED / "hash_sign.json"),
]


def read(name):
    return (EXAMPLES / name).read_text() if name else None


@pytest.mark.parametrize("script,keys,data,expected", SEEDED_EXAMPLES,
                         ids=[e[0] for e in SEEDED_EXAMPLES])
def test_seeded_examples_print_their_expected_output(script, keys, data, expected):
    run = quillon.run_lua if script.endswith(".lua") else quillon.run
    result = run(EXAMPLES / script, keys=read(keys), data=read(data), seed=SEED, verbose=0)
    assert result.exit_code == 0
    assert result.text.strip() == expected.read_text().strip()
    assert result.output == json.loads(expected.read_text())


def test_dict_and_text_inputs_give_the_same_result():
    keys, data = read("alice_keys.json"), read("message.json")
    as_text = quillon.run(EXAMPLES / "sign.qs", keys=keys, data=data, seed=SEED)
    as_dicts = quillon.run(EXAMPLES / "sign.qs", keys=json.loads(keys), data=json.loads(data),
                           seed=SEED)
    as_bytes = quillon.run((EXAMPLES / "sign.qs").read_bytes(), keys=keys.encode(),
                           data=data.encode(), seed=SEED)
    assert as_text.text == as_dicts.text == as_bytes.text


def test_text_beyond_ascii_reaches_the_contract_unchanged():
    data = {"message": "Grüße, 世界"}
    result = quillon.run("rule check version 2.0.0\nGiven I have a 'string' named 'message'\n"
                         "Then print the 'message'\n", data=data)
    assert result.output == data


def test_keywords_reach_the_configuration():
    result = quillon.run_lua("print(JSON.encode({DEBUG, RNGSEED:hex()}))", seed=bytes(range(64)),
                             verbose=3, conf="color=1 # the caller's own comment")
    assert result.output == [3, bytes(range(64)).hex()]


def test_the_library_names_its_version():
    assert quillon.library_version() == quillon.run_lua("print(VERSION)").text.strip()


def test_runs_without_a_seed_differ():
    draw = "print(RNGSEED:hex())"
    assert quillon.run_lua(draw).text != quillon.run_lua(draw).text


def test_a_failed_run_raises_or_is_returned_with_check_false():
    contract = EXAMPLES / "sign.qs"
    with pytest.raises(quillon.ContractError) as raised:
        quillon.run(contract, data=read("message.json"))
    assert raised.value.exit_code == 1
    result = quillon.run(contract, data=read("message.json"), check=False)
    assert (result.exit_code, result.ok, result.text, result.output) == (1, False, "", None)


def test_a_failing_contract_raises_with_its_final_error_line():
    with pytest.raises(quillon.ContractError) as raised:
        quillon.run(EXAMPLES / "sign.qs", data=read("message.json"))
    error = raised.value
    assert "and I have my 'keys'" in error.error
    assert str(error) == error.error
    assert any("Cannot find 'keys' inside 'Alice'" in line for line in error.log)
    assert error.log[-1].startswith("QUILL[")


def test_the_log_belongs_to_its_run():
    first = quillon.run_lua("printerr('first run')")
    second = quillon.run_lua("printerr('second run')")
    assert any("first run" in line for line in first.log)
    assert not any("first run" in line for line in second.log)


def test_a_lua_error_is_the_final_error_line():
    result = quillon.run_lua("error('the reason')", check=False)
    assert "the reason" in result.error


def test_a_large_output_arrives_whole_and_one_too_large_fails():
    big = quillon.run_lua("print(string.rep('x', 5000000))", verbose=0)
    assert big.text == "x" * 5_000_000 + "\n"
    too_big = quillon.run_lua("print(string.rep('x', 17000000))", verbose=0, check=False)
    assert (too_big.exit_code, too_big.text) == (1, "")


def test_an_output_too_large_names_the_buffer():
    too_big = quillon.run_lua("print(string.rep('x', 17000000))", verbose=0, check=False)
    assert "does not fit in the output buffer" in too_big.error


def test_contract_error_survives_pickling():
    with pytest.raises(quillon.ContractError) as raised:
        quillon.run_lua("error('x')")
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (copy.error, copy.log, copy.exit_code) == (raised.value.error, raised.value.log, 1)


@pytest.mark.parametrize("arguments,error", [
    ({"seed": bytes(63)}, ValueError),
    ({"seed": "00" * 64}, TypeError),
    ({"verbose": 4}, ValueError),
    ({"verbose": True}, ValueError),
    ({"max_memory": 0}, ValueError),
    ({"max_steps": -5}, ValueError),
    ({"max_steps": 1.5}, ValueError),
    ({"data": "{\"a\":\"b\0c\"}"}, ValueError),
    ({"data": 42}, TypeError),
    ({"keys": {"x": float("nan")}}, ValueError),
    ({"conf": 3}, TypeError),
])
def test_bad_arguments_are_refused_before_the_run(arguments, error):
    with pytest.raises(error):
        quillon.run_lua("print(1)", **arguments)


@pytest.mark.parametrize("script", ["", b"", "print(1)\0print(2)"])
def test_empty_or_cut_scripts_are_refused(script):
    with pytest.raises(ValueError):
        quillon.run_lua(script)


def test_a_library_that_cannot_be_loaded_is_named():
    env = dict(os.environ, QUILLON_LIBRARY="/nonexistent/libquillon.so",
               PYTHONPATH=str(ROOT / "python"))
    probe = subprocess.run(
        [sys.executable, "-c",
         "import quillon\ntry:\n quillon.run_lua('print(1)')\n"
         "except quillon.LibraryNotFound as e:\n print(e)"],
        env=env, capture_output=True, text=True, check=True)
    assert "QUILLON_LIBRARY=/nonexistent/libquillon.so" in probe.stdout
