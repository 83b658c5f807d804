"""The Python examples run to their end and count right."""

import os
import subprocess
import sys

from conftest import EXAMPLES, ROOT


def test_verify_batch_refuses_exactly_the_altered_messages():
    env = dict(os.environ, PYTHONPATH=str(ROOT / "python"))
    done = subprocess.run([sys.executable, str(EXAMPLES / "python" / "verify_batch.py"),
                           "--count", "2500", "--workers", "2"],
                          env=env, capture_output=True, text=True, timeout=600, check=True)
    assert done.stdout.strip().endswith("2497 of 2500 signatures verified, 3 refused")
