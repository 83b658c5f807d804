"""Scripts, KEYS and DATA as the C strings the library takes."""

from __future__ import annotations

import json
import os
from typing import Any, Union

Input = Union[str, bytes, dict, list, None]


def _utf8(name: str, text: str | bytes) -> bytes:
    raw = text.encode("utf-8") if isinstance(text, str) else bytes(text)
    if b"\0" in raw:
        # The library reads C strings: everything after a NUL would be lost without a word.
        raise ValueError(f"{name} contains a NUL character")
    return raw


def script_bytes(script: str | bytes | os.PathLike) -> bytes:
    """A contract or Lua script: its text, or the file a path names."""
    if isinstance(script, os.PathLike):
        with open(script, "rb") as f:
            script = f.read()
    if not isinstance(script, (str, bytes, bytearray)):
        raise TypeError(f"script must be text or a path, not {type(script).__name__}")
    raw = _utf8("script", script)
    if not raw:
        raise ValueError("script is empty")
    return raw


def input_bytes(name: str, value: Input | Any) -> bytes | None:
    """KEYS or DATA: a dict or list is written as JSON, a text is passed as it is."""
    if value is None:
        return None
    if isinstance(value, (dict, list)):
        value = json.dumps(value, ensure_ascii=False, allow_nan=False, separators=(",", ":"))
    if not isinstance(value, (str, bytes, bytearray)):
        raise TypeError(f"{name} must be a dict, a list or JSON text, not {type(value).__name__}")
    return _utf8(name, value) or None
