-- expect: Memory limit of 65536 KiB exceeded
-- conf: maxmem=65536
-- Thirty levels of a table shared twice write a text of billions of bytes: the writer's buffer
-- stops at the run's memory limit, with or without value types to convert.
local function doubled(leaf)
  local t = { leaf }
  for _ = 1, 30 do t = { a = t, b = t } end
  return t
end
local ok, err = pcall(JSON.raw_encode, doubled("leaf"))
assert(not ok and err:find("not enough memory", 1, true), tostring(err))
JSON.encode(doubled(O.from_string("leaf")))
error("an endless text was written")
