-- Throughput of the JSON codec on documents of nested objects and strings.
--
-- Usage: quillon -l bench/lua/json_bench.lua
-- The sandbox has no clock, so inside the machine time the whole run from
-- outside with MODE set (gen, decode or encode) and subtract the gen run.
-- With a clock available (CLOCK global) it prints MB/s for each size.

local json = require('json')

local function record(i)
  return {
    name = "record number " .. i .. " with a plain text value",
    note = "line\twith \"quotes\" and a newline\n",
    props = {
      alpha = "a" .. string.rep("x", 40),
      beta = { gamma = "g" .. i, delta = { "one", "two", "three" } },
      count = i,
      ratio = i / 7,
    },
  }
end

-- A document of about `size` bytes of JSON text.
local function document(size)
  local doc, text_size, i = {}, 0, 0
  local one = #json.raw_encode({ k00000000 = record(1) })
  while text_size < size do
    i = i + 1
    doc[string.format("k%08d", i)] = record(i)
    text_size = text_size + one
  end
  return doc
end

local sizes = { 100 * 1024, 1024 * 1024, 4 * 1024 * 1024 }
local mode = rawget(_G, "MODE") or "all"
local clock = rawget(_G, "CLOCK")

for _, size in ipairs(sizes) do
  local doc = document(size)
  local text = json.raw_encode(doc)
  if mode == "decode" then
    json.raw_decode(text)
  elseif mode == "encode" then
    json.raw_encode(doc)
  elseif clock then
    local reps = math.max(1, (8 * 1024 * 1024) // #text)
    local t0 = clock()
    for _ = 1, reps do json.raw_decode(text) end
    local t1 = clock()
    for _ = 1, reps do json.raw_encode(doc) end
    local t2 = clock()
    local mb = #text * reps / 1e6
    print(string.format("%8d bytes: decode %6.1f MB/s, encode %6.1f MB/s",
                        #text, mb / (t1 - t0), mb / (t2 - t1)))
  end
end
