"""Shared by the Python peer checks: the quillon command's run and a tally of the checks."""
import json
import os
import subprocess
import sys


class Checks:
    """Prints each check; exit() ends the program with status 1 when any failed."""

    def __init__(self):
        self.failed = False

    def __call__(self, condition, what):
        print(("ok: " if condition else "FAIL: ") + what)
        self.failed = self.failed or not condition

    def exit(self):
        sys.exit(1 if self.failed else 0)


def quillon(work, contract, data):
    """Runs `contract` with DATA `data` (a JSON value) in the folder `work`; its JSON output."""
    script, data_file = os.path.join(work, "contract.qs"), os.path.join(work, "data.json")
    with open(script, "w") as f:
        f.write(contract)
    with open(data_file, "w") as f:
        json.dump(data, f)
    run = subprocess.run([os.environ["QUILLON"], "-z", "-c", "verbose=0", "-a", data_file, script],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(run.stderr)
    return json.loads(run.stdout)
