"""A progress bar: tqdm when it is installed, a plain counter on standard error otherwise."""

from __future__ import annotations

import sys
import time
from typing import Protocol


class Progress(Protocol):
    def update(self, n: int = 1) -> None: ...
    def close(self) -> None: ...


class _Silent:
    def update(self, n: int = 1) -> None:
        pass

    def close(self) -> None:
        pass


class _Counter:
    """"quillon: 120/1000 runs" on one line, redrawn at most every half second."""

    def __init__(self, total: int | None, stream=None) -> None:
        self._total = total
        self._stream = stream or sys.stderr
        self._done = 0
        self._drawn_at = 0.0

    def update(self, n: int = 1) -> None:
        self._done += n
        now = time.monotonic()
        if now - self._drawn_at >= 0.5 or self._done == self._total:
            self._draw()
            self._drawn_at = now

    def _draw(self) -> None:
        of = f"/{self._total}" if self._total is not None else ""
        self._stream.write(f"\rquillon: {self._done}{of} runs")
        self._stream.flush()

    def close(self) -> None:
        self._draw()
        self._stream.write("\n")
        self._stream.flush()


def progress_bar(enabled: bool, total: int | None, description: str = "quillon") -> Progress:
    if not enabled:
        return _Silent()
    try:
        from tqdm import tqdm
    except ImportError:
        return _Counter(total)
    return tqdm(total=total, desc=description, unit="run")
