-- expect: Memory limit of 32768 KiB exceeded
-- conf: maxmem=32768
-- A text that reads into far more tables than the run may hold: decoding stops at the limit
-- instead of taking the memory first.
local text = "[" .. string.rep('{"a":[1,2,{"b":"c"}]},', 400000) .. "{}]"
JSON.decode(text)
error("a text past the memory limit was decoded")
