-- msgpack: encoder choices, decoding of every form, failures as nil plus a
-- message, and the value types of quillon_msgpack.

local mp = require('msgpack')

local function fail(fmt, ...) error(string.format(fmt, ...), 2) end

local unhex, hex, same = bytes_of_hex, hex_of_bytes, same_value

local function seq(n, first)
  local t = {}
  for i = 1, n do t[i] = first or i end
  return t
end

local encode_cases = {
  { nil, "c0" }, { false, "c2" }, { true, "c3" },
  { 0, "00" }, { 127, "7f" }, { 128, "cc80" }, { 255, "ccff" }, { 256, "cd0100" },
  { 65535, "cdffff" }, { 65536, "ce00010000" }, { 2147483647, "ce7fffffff" },
  { -1, "ff" }, { -32, "e0" }, { -33, "d0df" }, { -128, "d080" }, { -129, "d1ff7f" },
  { -32768, "d18000" }, { -32769, "d2ffff7fff" }, { math.mininteger, "d280000000" },
  { 1.5, "ca3fc00000" }, { -0.25, "cabe800000" }, { 3.0, "ca40400000" },
  { "", "a0" }, { "abc", "a3616263" }, { "\195\169", "a2c3a9" },
  { string.rep("x", 31), "bf" .. string.rep("78", 31) },
  { string.rep("x", 32), "d920" .. string.rep("78", 32) },
  { "\255", "c401ff" }, { "\192\128", "c402c080" },
  { "\255" .. string.rep("\128", 7), "c408ff" .. string.rep("80", 7) },
  { {}, "90" }, { {1, 2, 3}, "93010203" }, { {1, {true}}, "9201" .. "91c3" },
  { seq(15, 0), "9f" .. string.rep("00", 15) }, { seq(16, 0), "dc0010" .. string.rep("00", 16) },
  { {a = 1}, "81a16101" }, { {[2] = 1}, "810201" }, { {[1.5] = 1}, "81ca3fc0000001" },
}
for i, case in ipairs(encode_cases) do
  local got, err = mp.encode_one(case[1])
  if not got then fail("encode case %d: %s", i, tostring(err)) end
  if hex(got) ~= case[2] then fail("encode case %d (%s): expected %s, got %s", i, tostring(case[1]), case[2], hex(got)) end
end

-- Length boundaries of the longer forms.
local boundaries = {
  { string.rep("x", 255), "d9ff" }, { string.rep("x", 256), "da0100" },
  { string.rep("x", 65535), "daffff" }, { string.rep("x", 65536), "db00010000" },
  { string.rep("\255", 255), "c4ff" }, { string.rep("\255", 256), "c50100" },
  { string.rep("\255", 65536), "c600010000" },
  { seq(65535, 0), "dcffff" }, { seq(65536, 0), "dd00010000" },
}
for i, case in ipairs(boundaries) do
  local got = mp.encode_one(case[1])
  if hex(got:sub(1, #case[2] // 2)) ~= case[2] then fail("boundary case %d: head %s", i, hex(got:sub(1, 5))) end
  if not same(mp.decode_one(got), case[1]) then fail("boundary case %d: round trip", i) end
end
local map16 = {}
for i = 1, 16 do map16["k" .. i] = i end
if hex(mp.encode_one(map16):sub(1, 3)) ~= "de0010" then fail("map of 16 pairs") end
if not same(mp.decode_one(mp.encode_one(map16)), map16) then fail("map of 16 pairs round trip") end

-- Decoding of the forms the encoder never writes here.
local decode_cases = {
  { "cb3ff8000000000000", 1.5 }, { "cb3ff199999999999a", 1.1 },
  { "cf000000007fffffff", 2147483647 }, { "cf00000000ffffffff", 4294967295.0 },
  { "cf0000000100000000", 4294967296.0 }, { "ce80000000", 2147483648.0 },
  { "d3ffffffff80000000", math.mininteger }, { "d3ffffffff7fffffff", -2147483649.0 },
  { "d3ffffffffffffffff", -1 }, { "d30000000100000000", 4294967296.0 },
  { "d17fff", 32767 }, { "d07f", 127 },
  { "c50003616263", "abc" }, { "c600000003616263", "abc" },
  { "da0003616263", "abc" }, { "db00000003616263", "abc" },
  { "dc0002c3c2", {true, false} }, { "dd00000002c3c2", {true, false} },
  { "de0001a161c0", {} }, { "df00000001a16101", {a = 1} },
  { "93c001c0", {[2] = 1} },
}
for i, case in ipairs(decode_cases) do
  local got, pos = mp.decode_one(unhex(case[1]))
  if got == nil and case[2] ~= nil then fail("decode case %d: %s", i, tostring(pos)) end
  if not same(got, case[2]) then fail("decode case %d (%s): got %s", i, case[1], tostring(got)) end
  if pos ~= #case[1] // 2 + 1 then fail("decode case %d: position %s", i, tostring(pos)) end
end

-- Nested round trip.
local nested = { 1, -200, 2.5, "text", "\0\255", false, { x = { y = { 1, 2, { z = "deep" } } } }, {}, { [10] = 10 } }
local packed = assert(mp.encode_one(nested))
if not same(mp.decode_one(packed), nested) then fail("nested round trip") end

-- Several values at once, and positions.
local several = assert(mp.encode(1, "a", nil, {2}))
if hex(several) ~= "01a161c09102" then fail("encode of several values: %s", hex(several)) end
local a, b, c, d = mp.decode(several)
if a ~= 1 or b ~= "a" or c ~= nil or not same(d, {2}) then fail("decode of several values") end
if select("#", mp.decode(several)) ~= 4 then fail("decode returns every value") end
local v, pos = mp.decode_one(several, 2)
if v ~= "a" or pos ~= 4 then fail("decode_one from a position") end
if mp.decode(several, 4) ~= nil or select("#", mp.decode(several, 4)) ~= 2 then fail("decode from a position") end

-- Failures: nil and the message, never an error.
local circular = {}
circular.me = circular
local encode_failures = { print, coroutine.create(function() end), circular, { ok = 1, bad = print } }
for i, value in ipairs(encode_failures) do
  local r, err = mp.encode_one(value)
  if r ~= nil or err ~= "cannot encode MessagePack" then fail("encode failure %d: %s", i, tostring(err)) end
end
local r, err = mp.encode(1, print)
if r ~= nil or err ~= "cannot encode MessagePack" then fail("encode of several with a function") end
-- a failed encode leaves no trace for the next one
local shared = {1}
if hex(mp.encode_one({shared, shared})) ~= "92910191" .. "01" then fail("shared table is not a cycle") end

local decode_failures = {
  "c1", "c7", "d4", "cd01", "a5ab", "dd7fffffff", "81c001", "81ca7fc0000001", "92", "ce0000",
  "cf00000000", "d9", "db00000005ab",
  -- lengths whose end would lie past 2^31: the position must not wrap around
  "c67fffffff00", "db7fffffff00", "9200c67fffffff00", "df4000000001",
}
for i, data in ipairs(decode_failures) do
  local r1, e1 = mp.decode(unhex(data))
  local r2, e2 = mp.decode_one(unhex(data))
  if r1 ~= nil or e1 ~= "cannot decode MessagePack" then fail("decode failure %d (%s): %s", i, data, tostring(e1)) end
  if r2 ~= nil or e2 ~= "cannot decode MessagePack" then fail("decode_one failure %d (%s): %s", i, data, tostring(e2)) end
end
local odd_inputs = { { 12 }, { "", 1 }, { "\1", 0 }, { "\1", 5 }, { "\1", "x" } }
for i, args in ipairs(odd_inputs) do
  local r3, e3 = mp.decode_one(args[1], args[2])
  if r3 ~= nil or e3 ~= "cannot decode MessagePack" then fail("odd input %d: %s", i, tostring(e3)) end
end
local deep = string.rep("\x91", 100000) .. "\x00"
if mp.decode(deep) ~= nil then fail("deep nesting must fail") end
local fine = string.rep("\x91", 1000) .. "\x00"
local t = mp.decode_one(fine)
for _ = 1, 1000 do t = t[1] end
if t ~= 0 then fail("1000 levels decode") end

-- Random bytes never raise.
local seed = 7
local function rand(n)
  seed = (seed * 1103515245 + 12345) & 0x7fffffff
  return seed % n + 1
end
for _ = 1, 5000 do
  local bytes = {}
  for i = 1, rand(12) do bytes[i] = string.char(rand(256) - 1) end
  local ok, result = pcall(mp.decode, table.concat(bytes))
  if not ok then fail("random bytes raised %s", tostring(result)) end
end

-- quillon_msgpack: its own instance with the value-type codes.
local qmp = require('quillon_msgpack')
if not qmp.encoder_functions["quillon.octet"] or not qmp.decoder_functions[0xc7] then fail("value-type codes missing") end
local plain = require('msgpack')
if plain.encoder_functions["quillon.octet"] or plain.decoder_functions[0xc7] then fail("plain msgpack must not know value types") end
-- the layout: code byte, 4-byte length, url64 text of the value's bytes
local stub = { octet = function(self) return self end, url64 = function() return "AP8" end }
if hex(qmp.encoder_functions["quillon.big"](stub)) ~= "c800000003" .. hex("AP8") then fail("value-type layout") end

-- Real values through the codes.
local O = OCTET
local o = O.from_hex("00ff")
local bytes = assert(qmp.encode_one(o))
if hex(bytes) ~= "c700000003" .. hex("AP8") then fail("OCTET encoding: %s", hex(bytes)) end
if qmp.decode_one(bytes) ~= o then fail("OCTET round trip") end
local r4, e4 = plain.encode(o)
if r4 ~= nil or e4 ~= "cannot encode MessagePack" then fail("plain msgpack refuses an OCTET") end
local r5, e5 = MPACK.encode(o)
if r5 ~= nil or e5 ~= "cannot encode MessagePack" then fail("MPACK has no value-type encoders") end
local values = {
  BIG.new(O.from_hex("0102030405")), ECP.generator(), ECP2.generator(), O.new(),
}
for i, value in ipairs(values) do
  local back = qmp.decode_one(assert(qmp.encode_one(value)))
  if type(back) ~= type(value) or back:octet() ~= value:octet() then fail("value round trip %d", i) end
end
-- value types inside a structure, several values in one call
local doc = { keys = { O.from_hex("01"), BIG.new(7) }, point = ECP.generator(), n = 3 }
local a, b = qmp.decode(assert(qmp.encode(doc, O.from_hex("02"))))
if a.n ~= 3 or a.keys[1] ~= O.from_hex("01") or a.keys[2] ~= BIG.new(7) or a.point ~= ECP.generator()
   or b ~= O.from_hex("02") then
  fail("structure with value types")
end

print("msgpack: ok")
