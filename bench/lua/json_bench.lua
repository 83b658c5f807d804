-- Throughput of the JSON codec on documents of nested objects and strings.
--
-- The sandbox has no clock: inside the machine, json_bench.sh times whole
-- runs from outside. With a clock (a CLOCK global, outside the machine) it
-- prints MB/s for 100 KiB, 1 MiB and 4 MiB itself.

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

-- Inside the machine: DATA = "<mode> <size> <repetitions>", mode gen, decode
-- or encode; the figure is (time of mode - time of gen) / repetitions.
local mode, only_size, reps = (rawget(_G, "DATA") or ""):match("^(%a+) (%d+) (%d+)")
local clock = rawget(_G, "CLOCK")

if mode then
  local doc = document(tonumber(only_size))
  local text = json.raw_encode(doc)
  local size = #text
  -- keep only what the operation reads, as a real run would
  if mode == "decode" then doc = nil else text = nil end
  collectgarbage()
  for _ = 1, tonumber(reps) do
    if mode == "decode" then json.raw_decode(text) elseif mode == "encode" then json.raw_encode(doc) end
  end
  print(size)
elseif clock then
  for _, size in ipairs({ 100 * 1024, 1024 * 1024, 4 * 1024 * 1024 }) do
    local doc = document(size)
    local text = json.raw_encode(doc)
    local rounds = math.max(1, (8 * 1024 * 1024) // #text)
    -- best of three passes of `rounds` repetitions each
    local decode_time, encode_time = math.huge, math.huge
    for _ = 1, 3 do
      local t0 = clock()
      for _ = 1, rounds do json.raw_decode(text) end
      local t1 = clock()
      for _ = 1, rounds do json.raw_encode(doc) end
      local t2 = clock()
      decode_time = math.min(decode_time, t1 - t0)
      encode_time = math.min(encode_time, t2 - t1)
    end
    local mb = #text * rounds / 1e6
    print(string.format("%8d bytes: decode %6.1f MB/s, encode %6.1f MB/s",
                        #text, mb / decode_time, mb / encode_time))
  end
else
  print("usage: quillon -l -a '<gen|decode|encode> <size> <repetitions>' json_bench.lua")
end
