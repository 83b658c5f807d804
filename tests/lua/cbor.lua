-- cbor: encoding choices, decoding of every major type, round trips, errors.

local cbor = require('cbor')

local function fail(fmt, ...) error(string.format(fmt, ...), 2) end

local unhex, hex, same = bytes_of_hex, hex_of_bytes, same_value

local function show(v)
  if type(v) ~= "table" then return tostring(v) end
  local parts = {}
  for k, x in pairs(v) do parts[#parts + 1] = tostring(k) .. "=" .. show(x) end
  table.sort(parts)
  return "{" .. table.concat(parts, ",") .. "}"
end

-- Encoding: exact bytes for values whose encoding does not depend on
-- table iteration order.
local encode_cases = {
  { 0, "00" }, { 23, "17" }, { 24, "1818" }, { 255, "18ff" }, { 256, "190100" },
  { 65535, "19ffff" }, { 65536, "1a00010000" }, { 2147483647, "1a7fffffff" },
  { -1, "20" }, { -24, "37" }, { -25, "3818" }, { -256, "38ff" }, { -257, "390100" },
  { -65536, "39ffff" }, { -65537, "3a00010000" }, { math.mininteger, "3a7fffffff" },
  { 1.5, "fb3ff8000000000000" }, { -4.0, "fbc010000000000000" }, { 0.0, "fb0000000000000000" },
  { math.huge, "fb7ff0000000000000" },
  { false, "f4" }, { true, "f5" }, { nil, "f6" },
  { "", "40" }, { "IETF", "4449455446" }, { "\0\255", "4200ff" },
  { string.rep("x", 24), "5818" .. string.rep("78", 24) },
  { {}, "80" }, { {1, 2, 3}, "83010203" }, { {1, {2, 3}, {4, 5}}, "8301820203820405" },
  { {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
    "98190102030405060708090a0b0c0d0e0f101112131415161718181819" },
  { {a = 1}, "a1416101" }, { {[5] = "x"}, "a1054178" }, { {[2] = 1}, "a10201" },
  { {"a", {b = "c"}}, "824161a141624163" },
}
for i, case in ipairs(encode_cases) do
  local got = hex(cbor.raw_encode(case[1]))
  if got ~= case[2] then fail("encode case %d (%s): expected %s, got %s", i, tostring(case[1]), case[2], got) end
end

-- A function becomes the byte string of its address text.
local f = function() end
local address = tostring(f):match("^%S+%s+(%S+)")
if cbor.raw_decode(cbor.raw_encode(f)) ~= address then fail("function encoding") end

-- Decoding: the examples of RFC 7049, appendix A, as this interpreter's
-- numbers (integers beyond 32 bits become floats).
local decode_cases = {
  { "00", 0 }, { "01", 1 }, { "0a", 10 }, { "17", 23 }, { "1818", 24 }, { "1819", 25 },
  { "1864", 100 }, { "1903e8", 1000 }, { "1a000f4240", 1000000 },
  { "1a7fffffff", 2147483647 }, { "1a80000000", 2147483648.0 }, { "1affffffff", 4294967295.0 },
  { "1b000000e8d4a51000", 1000000000000.0 }, { "1bffffffffffffffff", 18446744073709551615.0 },
  { "1b000000007fffffff", 2147483647 },
  { "c249010000000000000000", 18446744073709551616.0 }, { "c24101", 1 }, { "c3420100", -257 },
  { "3bffffffffffffffff", -18446744073709551616.0 },
  { "c349010000000000000000", -18446744073709551617.0 },
  { "20", -1 }, { "29", -10 }, { "3863", -100 }, { "3903e7", -1000 },
  { "3a7fffffff", math.mininteger }, { "3a80000000", -2147483649.0 },
  { "f90000", 0.0 }, { "f98000", -0.0 }, { "f93c00", 1.0 }, { "fb3ff199999999999a", 1.1 },
  { "f93e00", 1.5 }, { "f97bff", 65504.0 }, { "fa47c35000", 100000.0 },
  { "fa7f7fffff", 3.4028234663852886e+38 }, { "f90001", 5.960464477539063e-8 },
  { "f90400", 0.00006103515625 }, { "f9c400", -4.0 }, { "fbc010666666666666", -4.1 },
  { "f97c00", math.huge }, { "f9fc00", -math.huge }, { "fa7f800000", math.huge },
  { "fb7ff0000000000000", math.huge }, { "f97e00", 0.0 / 0.0 },
  { "f4", false }, { "f5", true }, { "f6", nil }, { "f7", nil },
  { "c074323031332d30332d32315432303a30343a30305a", "2013-03-21T20:04:00Z" },
  { "c11a514b67b0", 1363896240 }, { "c1fb41d452d9ec200000", 1363896240.5 },
  { "d74401020304", "\1\2\3\4" }, { "d818456449455446", "dIETF" },
  { "d82076687474703a2f2f7777772e6578616d706c652e636f6d", "http://www.example.com" },
  { "40", "" }, { "4401020304", "\1\2\3\4" }, { "60", "" }, { "6161", "a" },
  { "6449455446", "IETF" }, { "62225c", "\"\\" }, { "62c3bc", "\195\188" },
  { "63e6b0b4", "\230\176\180" }, { "64f0908591", "\240\144\133\145" },
  { "80", {} }, { "83010203", {1, 2, 3} }, { "8301820203820405", {1, {2, 3}, {4, 5}} },
  { "98190102030405060708090a0b0c0d0e0f101112131415161718181819",
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25} },
  { "a0", {} }, { "a201020304", {[1] = 2, [3] = 4} }, { "a26161016162820203", {a = 1, b = {2, 3}} },
  { "826161a161626163", {"a", {b = "c"}} },
  { "a56161614161626142616361436164614461656145", {a = "A", b = "B", c = "C", d = "D", e = "E"} },
  { "5f42010243030405ff", "\1\2\3\4\5" }, { "7f657374726561646d696e67ff", "streaming" },
  { "9fff", {} }, { "9f018202039f0405ffff", {1, {2, 3}, {4, 5}} },
  { "9f01820203820405ff", {1, {2, 3}, {4, 5}} }, { "83018202039f0405ff", {1, {2, 3}, {4, 5}} },
  { "83019f0203ff820405", {1, {2, 3}, {4, 5}} },
  { "bf61610161629f0203ffff", {a = 1, b = {2, 3}} }, { "826161bf61626163ff", {"a", {b = "c"}} },
  { "bf6346756ef563416d7421ff", {Fun = true, Amt = -2} },
  { "83f601f6", {[2] = 1} }, { "a2616101f5f6", {a = 1, [true] = nil} },
  { "d9d9f71864", 100 },
}
for i, case in ipairs(decode_cases) do
  local ok, got = pcall(cbor.raw_decode, unhex(case[1]))
  if not ok then fail("decode case %d (%s): %s", i, case[1], got) end
  if not same(got, case[2]) then fail("decode case %d (%s): expected %s, got %s", i, case[1], show(case[2]), show(got)) end
end

-- Round trips of nested structures (maps compared as values: their order
-- follows table iteration).
local nested = {
  1, -1, 1.5, "two", true,
  { three = 3, four = { 4.5, false, { deep = { deeper = { "x" } } } } },
  { [10] = "ten", [20] = "twenty" },
  {},
  { [true] = "yes", [false] = "no" },
  string.rep("\255", 70000),
  { 2147483647, math.mininteger, 65536, -65537 },
}
if not same(cbor.raw_decode(cbor.raw_encode(nested)), nested) then fail("nested round trip") end
local big_array = {}
for i = 1, 70000 do big_array[i] = i end
local encoded = cbor.raw_encode(big_array)
if hex(encoded:sub(1, 5)) ~= "9a00011170" then fail("array head of 70000 elements: %s", hex(encoded:sub(1, 5))) end
if not same(cbor.raw_decode(encoded), big_array) then fail("big array round trip") end

-- Errors are script errors with a clear message.
local circular = {}
circular[1] = circular
local errors = {
  { cbor.raw_encode, circular, "CBOR: circular reference" },
  { cbor.raw_encode, coroutine.create(function() end), "CBOR: cannot encode a value of type thread" },
  { cbor.raw_decode, 12, "CBOR: decode expects a byte string, got number" },
  { cbor.raw_decode, "", "CBOR: truncated input at byte 1" },
  { cbor.raw_decode, unhex("18"), "CBOR: truncated input at byte 1" },
  { cbor.raw_decode, unhex("1a0000"), "CBOR: truncated input at byte 1" },
  { cbor.raw_decode, unhex("0101"), "CBOR: trailing bytes at byte 2" },
  { cbor.raw_decode, unhex("8301"), "CBOR: truncated input at byte 1" },
  { cbor.raw_decode, unhex("a10102ff"), "CBOR: trailing bytes at byte 4" },
  { cbor.raw_decode, unhex("44010203"), "CBOR: truncated input at byte 1" },
  { cbor.raw_decode, unhex("9a7fffffff00"), "CBOR: truncated input at byte 1" },
  { cbor.raw_decode, unhex("ba400000000101"), "CBOR: truncated input at byte 1" },
  { cbor.raw_decode, unhex("1c"), "CBOR: invalid additional information 28 at byte 1" },
  { cbor.raw_decode, unhex("ff"), "CBOR: unexpected break at byte 1" },
  { cbor.raw_decode, unhex("8201ff"), "CBOR: unexpected break at byte 3" },
  { cbor.raw_decode, unhex("1f"), "CBOR: indefinite length on an integer at byte 1" },
  { cbor.raw_decode, unhex("f0"), "CBOR: unsupported simple value 16 at byte 1" },
  { cbor.raw_decode, unhex("f8ff"), "CBOR: unsupported simple value 255 at byte 1" },
  { cbor.raw_decode, unhex("a1f601"), "CBOR: map key is null at byte 2" },
  { cbor.raw_decode, unhex("a1f97e0001"), "CBOR: map key is NaN at byte 2" },
  -- one key twice in a map: also with a null value, indefinite length, or 1 and 1.0
  { cbor.raw_decode, unhex("a2616101616102"), "CBOR: duplicate map key at byte 5" },
  { cbor.raw_decode, unhex("a26161f6616102"), "CBOR: duplicate map key at byte 5" },
  { cbor.raw_decode, unhex("bf6161016161f6ff"), "CBOR: duplicate map key at byte 5" },
  { cbor.raw_decode, unhex("a20102f93c0003"), "CBOR: duplicate map key at byte 4" },
  { cbor.raw_decode, unhex("5f6161ff"), "CBOR: invalid chunk in indefinite-length string at byte 2" },
  { cbor.raw_decode, unhex("9f01"), "CBOR: truncated input at byte 3" },
  { cbor.raw_decode, unhex("c2f5"), "CBOR: bignum tag on a non-string at byte 1" },
  { cbor.raw_decode, string.rep("\x81", 100000) .. "\x00", "CBOR: nesting deeper than 1000 levels" },
  { cbor.raw_decode, string.rep("\xc6", 100000) .. "\x00", "CBOR: nesting deeper than 1000 levels" },
}
for i, case in ipairs(errors) do
  local ok, err = pcall(case[1], case[2])
  if ok then fail("error case %d: expected %q, got success", i, case[3]) end
  if not tostring(err):find(case[3], 1, true) then fail("error case %d: expected %q, got %q", i, case[3], tostring(err)) end
end

-- Random bytes either decode or fail with a CBOR message.
local seed = 99
local function rand(n)
  seed = (seed * 1103515245 + 12345) & 0x7fffffff
  return seed % n + 1
end
for _ = 1, 5000 do
  local bytes = {}
  for i = 1, rand(12) do bytes[i] = string.char(rand(256) - 1) end
  local data = table.concat(bytes)
  local ok, result = pcall(cbor.raw_decode, data)
  if not ok and not tostring(result):match("^CBOR: ") then fail("random bytes %s: %s", hex(data), tostring(result)) end
end

-- 1000 levels are still fine.
local deep = string.rep("\x81", 1000) .. "\x00"
local v = cbor.raw_decode(deep)
for _ = 1, 1000 do v = v[1] end
if v ~= 0 then fail("1000 nested arrays") end

-- The glue
local CBOR = require('quillon_cbor')
if not same(CBOR.decode(unhex("a26161016162820203")), {a = 1, b = {2, 3}}) then fail("CBOR.decode") end
if not same(CBOR.auto(unhex("83010203")), {1, 2, 3}) then fail("CBOR.auto of a string") end
local ok, err = pcall(CBOR.encode, "x")
if ok or not err:find("CBOR encode argument needs to be a table", 1, true) then fail("CBOR.encode of a string: %s", tostring(err)) end
ok, err = pcall(CBOR.auto, 12)
if ok or not err:find("CBOR.auto unrecognised input type: number", 1, true) then fail("CBOR.auto of a number: %s", tostring(err)) end

-- in a plain Lua script, outside any contract, values take the default output conversion
local plain = CBOR.decode(CBOR.encode({ n = 1, b = OCTET.from_string("hi") }))
if plain.n ~= 1 or plain.b ~= "aGk=" then fail("CBOR round trip outside a contract") end

-- encode converts each object with the output conversion of its codec
QUILL:begin()
local o = OCTET.from_hex("010203")
local decoded = CBOR.decode(CBOR.encode({ k = o, list = { o } }))
if decoded.k ~= "AQID" or decoded.list[1] ~= "AQID" then fail("CBOR.encode converts value types to base64 text") end
QUILL.CODEC.h = { encoding = "hex" }
decoded = CBOR.decode(CBOR.encode({ h = o, k = o }))
if decoded.h ~= "010203" or decoded.k ~= "AQID" then fail("CBOR.encode follows each object's codec") end

print("cbor: ok")
