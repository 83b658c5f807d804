"""What a run gives back: Result, and ContractError for a failed run."""

from __future__ import annotations

import json
from dataclasses import dataclass, field
from typing import Any

# Closing lines every failed run logs; they say that it failed, not why.
_GENERIC_ERRORS = frozenset({"ERROR:", "Execution aborted", "Error detected. Execution aborted."})
_ERROR_TAG = "QUILL[E] "


def _parse(text: str) -> Any:
    if not text.strip():
        return None
    try:
        return json.loads(text)
    except ValueError:
        return None


def final_error(log: list[str]) -> str | None:
    """The text of the last error line of a log that says why the run failed."""
    for line in reversed(log):
        if line.startswith(_ERROR_TAG):
            text = line[len(_ERROR_TAG):].strip()
            if text and text not in _GENERIC_ERRORS:
                return text
    return None


@dataclass(frozen=True)
class Result:
    """One run: its exit code, its output (raw and parsed) and its log lines.

    ``output`` is the output parsed as JSON, or None when the run printed nothing or
    something that is not one JSON text (``text`` always holds what was printed).
    """

    exit_code: int
    output: Any
    text: str
    log: list[str] = field(default_factory=list)

    @classmethod
    def of_run(cls, exit_code: int, text: str, log: list[str]) -> "Result":
        return cls(exit_code, _parse(text), text, log)

    @property
    def ok(self) -> bool:
        return self.exit_code == 0

    @property
    def error(self) -> str | None:
        """The final error line of the log (None for a run that logged none)."""
        return final_error(self.log)


class ContractError(Exception):
    """A run failed. ``error`` is its final error line, ``result`` the whole run."""

    def __init__(self, result: Result) -> None:
        self.result = result
        self.error = result.error or f"run failed with exit code {result.exit_code}"
        super().__init__(self.error)

    @property
    def log(self) -> list[str]:
        return self.result.log

    @property
    def exit_code(self) -> int:
        return self.result.exit_code

    def __reduce__(self):
        # Raised in a Dask worker, it travels back to the client pickled.
        return (type(self), (self.result,))
