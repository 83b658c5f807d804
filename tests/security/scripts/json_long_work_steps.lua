-- expect: Execution limit of 100000 steps exceeded
-- conf: maxsteps=100000
-- One native call over 8 MB of text costs steps like the script code doing the same work.
local text = "[" .. string.rep('"abcdefgh",', 800000) .. "0]"
JSON.decode(text)
error("decoding 8 MB cost no steps")
