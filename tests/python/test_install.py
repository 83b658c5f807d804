"""The package installs offline with pip from python/, and runs from where it was installed."""

import os
import shutil
import subprocess
import sys

from conftest import ROOT


def test_pip_installs_the_package_offline(tmp_path):
    source = tmp_path / "source"
    # A copy: pip builds in the source folder, which must stay clean.
    shutil.copytree(ROOT / "python", source,
                    ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    target = tmp_path / "site"
    subprocess.run([sys.executable, "-m", "pip", "install", "-q", "--no-build-isolation",
                    "--no-deps", "--no-index", "--root-user-action=ignore",
                    "--target", str(target), str(source)], check=True)
    assert (target / "quillon" / "py.typed").is_file()
    env = dict(os.environ, PYTHONPATH=str(target))
    probe = subprocess.run(
        [sys.executable, "-c",
         "import quillon, quillon.dask; print(quillon.__file__); "
         "print(quillon.run_lua('print(6 * 7)', verbose=0).output)"],
        env=env, cwd=tmp_path, capture_output=True, text=True, check=True)
    where, answer = probe.stdout.split()
    assert where.startswith(str(target)) and answer == "42"
