"""The configuration string of one run, from the keyword arguments."""

from __future__ import annotations

SEED_BYTES = 64


def _positive(name: str, value: object) -> int:
    if isinstance(value, bool) or not isinstance(value, int) or value <= 0:
        raise ValueError(f"{name} must be a positive integer, not {value!r}")
    return value


def _seed_text(seed: object) -> str:
    if not isinstance(seed, (bytes, bytearray, memoryview)):
        raise TypeError(f"seed must be {SEED_BYTES} bytes, not {type(seed).__name__}")
    raw = bytes(seed)
    if len(raw) != SEED_BYTES:
        raise ValueError(f"seed must be {SEED_BYTES} bytes, not {len(raw)}")
    return "rngseed=hex:" + raw.hex()


def _verbose_text(verbose: object) -> str:
    if isinstance(verbose, bool) or not isinstance(verbose, int) or not 0 <= verbose <= 3:
        raise ValueError(f"verbose must be 0, 1, 2 or 3, not {verbose!r}")
    return f"verbose={verbose}"


def build(
    conf: str | None = None,
    *,
    seed: bytes | None = None,
    verbose: int | None = None,
    max_memory: int | None = None,
    max_steps: int | None = None,
) -> str | None:
    """Joins the caller's text and the keywords; None when there is nothing to say.

    The parts are separated by newlines: a newline also ends a comment that the caller's
    text may finish with, and each keyword's part starts with its own key word.
    """
    if conf is not None and not isinstance(conf, str):
        raise TypeError(f"conf must be a str, not {type(conf).__name__}")
    parts = [conf] if conf else []
    if verbose is not None:
        parts.append(_verbose_text(verbose))
    if seed is not None:
        parts.append(_seed_text(seed))
    if max_memory is not None:
        parts.append(f"maxmem={_positive('max_memory', max_memory)}")
    if max_steps is not None:
        parts.append(f"maxsteps={_positive('max_steps', max_steps)}")
    return "\n".join(parts) if parts else None


RUN_OPTIONS = ("conf", "seed", "verbose", "max_memory", "max_steps", "check")


def check_run_options(options: dict) -> None:
    """Bad keywords of a batch fail at the call, not at its first run."""
    unknown = sorted(set(options) - set(RUN_OPTIONS))
    if unknown:
        raise TypeError(f"unexpected keyword argument {unknown[0]!r}")
    settings = {k: v for k, v in options.items() if k not in ("conf", "check")}
    build(options.get("conf"), **settings)
