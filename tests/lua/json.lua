-- json: the raw encoder and decoder, and the JSON glue's decode and auto.

local json = require('json')

local function fail(fmt, ...) error(string.format(fmt, ...), 2) end

-- Canonical text of a decoded value, for comparing structures.
local function show(v)
  return tostring(json.raw_encode(v))
end

local function expect_error(f, arg, wanted, label)
  local ok, err = pcall(f, arg)
  if ok then fail("%s: expected error %q, got success", label, wanted) end
  if not string.find(tostring(err), wanted, 1, true) then
    fail("%s: expected error %q, got %q", label, wanted, tostring(err))
  end
end

-- Encoding ------------------------------------------------------------------

local encode_cases = {
  { {b = 1, a = {}}, '{"a":[],"b":1}' },
  { {x = 1.5, n = 3}, '{"n":3,"x":1.5}' },
  { {3.0, -0.5, 1e10, 0.1, 2147483647, math.mininteger}, '[3.0,-0.5,1e+10,0.1,2147483647,-2147483648]' },
  { {}, '[]' },
  { {true, false, {}}, '[true,false,[]]' },
  { {b = "x", B = "y", a = "z", ["a b"] = 1}, '{"B":"y","a":"z","a b":1,"b":"x"}' },
  { {s = "tab\there\1"}, '{"s":"tab\\there\\u0001"}' },
  { {"\b\f\n\r\"\\/"}, '["\\b\\f\\n\\r\\"\\\\/"]' },
  { {"\127\200\255 é"}, '["\127\200\255 é"]' },
  { {"\0\31"}, '["\\u0000\\u001f"]' },
  { {a = {b = {c = {1, {d = "e"}}}}}, '{"a":{"b":{"c":[1,{"d":"e"}]}}}' },
  { "plain", '"plain"' },
  { true, 'true' },
}
for i, case in ipairs(encode_cases) do
  local got = json.raw_encode(case[1])
  if got ~= case[2] then fail("encode case %d: expected %s, got %s", i, case[2], tostring(got)) end
end

-- A number alone comes back as the number itself.
local n = json.raw_encode(42)
if n ~= 42 or math.type(n) ~= "integer" then fail("top-level number: got %s", tostring(n)) end

-- A function is written as the address part of its text.
local f = function() end
local address = tostring(f):match("^%S+%s+(%S+)")
if json.raw_encode({f}) ~= '["' .. address .. '"]' then fail("function encoding") end

local encode_errors = {
  { {1, 2, nil, 4}, "invalid table: sparse array (n=3, #val=4)" },
  { {[1] = 1, x = 2}, "invalid table: mixed or invalid key types" },
  { {[2] = 1, [3] = 2, x = 1}, "attempt to compare" },
  { {[true] = 1}, "invalid table: mixed or invalid key types" },
  { {0/0}, "unexpected number value" },
  { {x = math.huge}, "unexpected number value" },
  { coroutine.create(function() end), "unexpected type 'thread'" },
}
local circular = {}
circular.self = circular
encode_errors[#encode_errors + 1] = { circular, "circular reference" }
local deep_cycle = {{{}}}
deep_cycle[1][1][1] = deep_cycle
encode_errors[#encode_errors + 1] = { deep_cycle, "circular reference" }
for i, case in ipairs(encode_errors) do
  expect_error(json.raw_encode, case[1], case[2], "encode error " .. i)
end

-- The same table twice, side by side, is not a cycle.
local shared = {1}
if json.raw_encode({shared, shared}) ~= "[[1],[1]]" then fail("shared table") end

-- Decoding ------------------------------------------------------------------

local decode_cases = {
  { '{"a":1,"b":[1,2,{"c":"d"}]}', '{"a":1,"b":[1,2,{"c":"d"}]}' },
  { '  \t\r\n{ "a" : 1 , "b" : [ ] }  \n', '{"a":1,"b":[]}' },
  { '{"a":1,}', '{"a":1}' },
  { '[1,2,]', '[1,2]' },
  { '{"a":null}', '[]' },
  { '{"o":{"k":1},"p":{"k":2}}', '{"o":{"k":1},"p":{"k":2}}' },  -- one key in two objects
  { '{"a\\n":"b\\t","c":["d\\"",-1.5e1,{}]}', '{"a\\n":"b\\t","c":["d\\"",-15.0,[]]}' },
  { '[1.5,-2,3e2,0x10,1E-1]', '[1.5,-2,300.0,16,0.1]' },
  { '[true,false]', '[true,false]' },
  { '"a\\"b\\\\c\\/d\\b\\f\\n\\r\\t"', '"a\\"b\\\\c/d\\b\\f\\n\\r\\t"' },
  { '"\\u0041\\u00e9\\u20ac"', '"Aé€"' },
  { '"\\ud83d\\ude00"', '"\240\159\152\128"' },
  -- a high surrogate not followed by a low one stays on its own
  { '"\\ud83d\\u0041"', '"\237\160\189A"' },
  { '"\200\255"', '"\200\255"' },
  { '3000000000', '3e+09' },
  { '[]', '[]' },
  { '{}', '[]' },
}
for i, case in ipairs(decode_cases) do
  local ok, v = pcall(json.raw_decode, case[1])
  if not ok then fail("decode case %d (%s): %s", i, case[1], v) end
  local got = show(v)
  if got ~= case[2] then fail("decode case %d (%s): expected %s, got %s", i, case[1], case[2], tostring(got)) end
end

local arr = json.raw_decode('[1,null,3]')
if arr[1] ~= 1 or arr[2] ~= nil or arr[3] ~= 3 then fail("null element must leave a hole") end

local decode_errors = {
  { '{"a" 1}', "expected ':' after key", 1, 6 },
  { '[1 2]', "expected ']' or ','", 1, 4 },
  { '["a" "b"]', "expected ']' or ','", 1, 6 },
  { '["a\\n"x]', "expected ']' or ','", 1, 7 },
  { '[1x]', "invalid number '1x'", 1, 2 },
  { '{"a":[1}', "expected ']' or ','", 1, 8 },
  { '{"a":"b" "c"}', "expected '}' or ','", 1, 10 },
  { '{"a":"b\\t" ]', "expected '}' or ','", 1, 12 },
  { '{"a\\n" 1}', "expected ':' after key", 1, 8 },
  { '{"a":tru}', "invalid literal 'tru'", 1, 6 },
  { '{"a":}', "unexpected character '}'", 1, 6 },
  { '{"a":1 "b":2}', "expected '}' or ','", 1, 8 },
  { '{1:2}', "expected string for key", 1, 2 },
  { '"ab\1"', "control character in string", 1, 4 },
  { '"ab\\u12"', "invalid unicode escape in string", 1, 4 },
  { '"ab\\q"', "invalid escape char 'q' in string", 1, 4 },
  { '  "abc', "expected closing quote for string", 1, 3 },
  { '[1.2.3]', "invalid number '1.2.3'", 1, 2 },
  { '[-]', "invalid number '-'", 1, 2 },
  { '[nul]', "invalid literal 'nul'", 1, 2 },
  { '[truex]', "invalid literal 'truex'", 1, 2 },
  { '[1]x', "trailing garbage", 1, 4 },
  { '{"a":1}\n\n  }', "trailing garbage", 3, 3 },
  { '[\n1,\n  @]', "unexpected character '@'", 3, 3 },
  { '', "unexpected character ''", 1, 1 },
  { '[1,', "unexpected character ''", 1, 4 },
  { '{"a":', "unexpected character ''", 1, 6 },
  { "'a'", "unexpected character '''", 1, 1 },
  -- exactly one value, surrounded only by white space
  { 'garbage{"a":1}', "unexpected character 'g'", 1, 1 },
  { '\239\187\191{"a":1}', "unexpected character '\\xEF'", 1, 1 },   -- a byte-order mark
  { '\0\1{}', "unexpected character '\\x00'", 1, 1 },
  { '\n\t\27[2J{}', "unexpected character '\\x1B'", 2, 2 },
  { '{"a":1}garbage', "trailing garbage", 1, 8 },
  { '{"a":1}}', "trailing garbage", 1, 8 },
  { '{"a":1}\n{"b":2}', "trailing garbage", 2, 1 },
  { '[1] [2]', "trailing garbage", 1, 5 },
  { '{"a":1}\255', "trailing garbage", 1, 8 },
  { '   ', "unexpected character ''", 1, 4 },
  { '"a\\\1"', "invalid escape char '\\x01' in string", 1, 3 },
  -- one key twice in one object, whatever the spelling or the values
  { '{"a":1,"a":2}', "duplicate key 'a'", 1, 8 },
  { '{"a":null,"a":1}', "duplicate key 'a'", 1, 11 },
  { '{"a":1,"a":null}', "duplicate key 'a'", 1, 8 },
  { '{"a":1,"\\u0061":2}', "duplicate key 'a'", 1, 8 },
  { '{"o":{"k":1,\n  "k":[2]}}', "duplicate key 'k'", 2, 3 },
  { '{ "x" : 1 ,\t"x" : 1 }', "duplicate key 'x'", 1, 13 },
  { '{"a\\n":1,"a\\n":2}', "duplicate key 'a\\x0A'", 1, 10 },
}
for i, case in ipairs(decode_errors) do
  local wanted = string.format("The JSON input is not valid: %s at line %d col %d", case[2], case[3], case[4])
  local ok, err = pcall(json.raw_decode, case[1])
  if ok then fail("decode error case %d (%q): expected failure", i, case[1]) end
  if err ~= wanted then fail("decode error case %d (%q): expected %q, got %q", i, case[1], wanted, tostring(err)) end
end
expect_error(json.raw_decode, 12, "expected argument of type string, got number", "non-string")

-- Nesting: 1000 levels decode, deeper input fails with a clear message.
local limit = json.MAX_DEPTH
local nested = string.rep("[", limit) .. string.rep("]", limit)
local v = json.raw_decode(nested)
for _ = 1, limit - 1 do v = v[1] end
if type(v) ~= "table" or next(v) ~= nil then fail("deepest level should be an empty array") end
local too_deep = string.rep('{"a":', limit) .. "[1]" .. string.rep("}", limit)
expect_error(json.raw_decode, too_deep, "nesting deeper than " .. limit .. " levels", "objects too deep")
local ok, err = pcall(json.raw_decode, string.rep("[", 100000))
if ok or err ~= "The JSON input is not valid: nesting deeper than " .. limit .. " levels at line 1 col " .. (limit + 1) then
  fail("100000 brackets: got %s", tostring(err))
end

-- Encoding what was decoded gives the canonical text back.
local doc = '{"list":[1,2.5,"x",{"y":false}],"name":"q\\u0001\\n","nested":{"a":{"b":[]}}}'
if json.raw_encode(json.raw_decode(doc)) ~= doc then fail("round trip of canonical text") end

-- Mutated documents either decode or fail with the positioned message,
-- never with an internal error.
local seed = 12345
local function rand(n)
  seed = (seed * 1103515245 + 12345) & 0x7fffffff
  return seed % n + 1
end
local alphabet = '{}[]:,"\\ \n\t0123456789-+.eEtrufalsn\1\127\200abcu'
local samples = {
  '{"a":[1,2.5,"x\\n",{"b":null,"c":true}],"d":"\\u00e9\\ud83d\\ude00"}',
  '[[],{},"",-0.5e3,false]',
  '{"k":{"k":{"k":[1,[2,[3]]]}}}',
}
for _ = 1, 3000 do
  local text = samples[rand(#samples)]
  for _ = 1, rand(4) do
    local pos, c = rand(#text + 1), alphabet:sub(rand(#alphabet)):sub(1, 1)
    local op = rand(3)
    if op == 1 then text = text:sub(1, pos - 1) .. c .. text:sub(pos)
    elseif op == 2 then text = text:sub(1, pos - 1) .. text:sub(pos + 1)
    else text = text:sub(1, pos - 1) .. c .. text:sub(pos + 1) end
  end
  local ok, result = pcall(json.raw_decode, text)
  if not ok and not tostring(result):match("^The JSON input is not valid: .* at line %d+ col %d+$") then
    fail("mutated text %q: %s", text, tostring(result))
  end
end

-- The glue ---------------------------------------------------------------

local JSON = require('quillon_json')

if JSON.raw_encode({1}) ~= "[1]" or JSON.raw_decode("[1]")[1] ~= 1 then fail("JSON.raw_encode") end

local glue_cases = {
  { '[1,2]', '{"array":[1,2]}' },
  { '[1,null,3]', '{"array":[1,3]}' },
  { '{"a":null}', '[]' },
  { '\n  {"a":{"b":[1]}} \r\n', '{"a":{"b":[1]}}' },
}
for i, case in ipairs(glue_cases) do
  local got = json.raw_encode(JSON.decode(case[1]))
  if got ~= case[2] then fail("JSON.decode case %d: expected %s, got %s", i, case[2], got) end
end
expect_error(JSON.decode, nil, "JSON.decode called without argument", "decode nil")
expect_error(JSON.decode, "x", "JSON.decode argument is empty string", "decode one char")
expect_error(JSON.decode, 12, "JSON.decode argument of unsopported type: number", "decode number")
expect_error(JSON.decode, '{"a" 1}', "expected ':' after key at line 1 col 6", "decode invalid")
-- KEYS and DATA are one value: what the decoder refuses, JSON.decode and JSON.auto refuse alike.
local strict_cases = {
  { 'garbage{"a":1}', "The JSON input is not valid: unexpected character 'g' at line 1 col 1" },
  { '\239\187\191{"a":1}', "The JSON input is not valid: unexpected character '\\xEF' at line 1 col 1" },
  { '{"a":1} trailing words', "The JSON input is not valid: trailing garbage at line 1 col 9" },
  { '{"a":1}{"b":2}', "The JSON input is not valid: trailing garbage at line 1 col 8" },
  { '[1,2] [3]', "The JSON input is not valid: trailing garbage at line 1 col 7" },
  { '{"a":1,"a":2}', "The JSON input is not valid: duplicate key 'a' at line 1 col 8" },
  { '"text"', "JSON decode has not returned a table" },
  { '12', "JSON decode has not returned a table" },
}
for _, case in ipairs(strict_cases) do
  expect_error(JSON.decode, case[1], case[2], "JSON.decode of " .. case[1])
  expect_error(JSON.auto, case[1], case[2], "JSON.auto of " .. case[1])
end
expect_error(JSON.auto, 12, "JSON.auto unrecognised input type: number", "auto number")
if JSON.auto('{"z":true}').z ~= true then fail("JSON.auto of a text decodes it") end

-- encode converts value types with the output conversion first
local o = OCTET.from_hex("010203")
if JSON.encode({k = o}, "hex") ~= '{"k":"010203"}' then fail("JSON.encode with hex") end
if JSON.encode({k = o}, "base64") ~= '{"k":"AQID"}' then fail("JSON.encode with base64") end
if JSON.auto({b = 1, a = {}}) ~= '{"a":[],"b":1}' then fail("JSON.auto of a table") end
expect_error(json.raw_encode, {o}, "unexpected type 'quillon.octet'", "value type given to raw_encode")
expect_error(JSON.auto, o, "JSON.auto unrecognised input type: quillon.octet", "auto of a value type")
local value_cases = {
  { {k = o}, nil, '{"k":"AQID"}' },                          -- the configured output encoding
  { {k = o}, "url64", '{"k":"AQID"}' },
  { {list = {o, {o}}, n = 1}, "hex", '{"list":["010203",["010203"]],"n":1}' },
  { {big = BIG.new(258)}, "base64", '{"big":"AQI="}' },       -- a BIG as the base64 of its bytes
  { {big = BIG.new(258)}, "hex", '{"big":"0102"}' },
  { {g = ECP.generator()}, "hex", '{"g":"' .. ECP.generator():octet():hex() .. '"}' },
  { {[o] = 1}, "hex", '{"010203":1}' },                      -- a value-type key becomes text
  { {k = o, n = 5, b = true}, "number", '{"b":true,"n":5}' }, -- no number for an OCTET: absent
}
for i, c in ipairs(value_cases) do
  local got = JSON.encode(c[1], c[2])
  if got ~= c[3] then fail("JSON.encode value case %d: expected %s, got %s", i, c[3], got) end
end
local saved_encoding = CONF.output.encoding
CONF.output.encoding = { fun = guess_outcast("hex"), name = "hex" }
local with_conf = JSON.encode({k = o})
CONF.output.encoding = saved_encoding
if with_conf ~= '{"k":"010203"}' then fail("JSON.encode follows CONF.output.encoding: %s", with_conf) end

-- Bad structures fail with their messages, also through the value-type conversion.
local loop = {1}
loop[2] = loop
expect_error(JSON.encode, loop, "circular reference", "cycle through JSON.encode")
local deep = {}
local cur = deep
for _ = 1, 200000 do cur[1] = {}; cur = cur[1] end
expect_error(JSON.encode, deep, "stack overflow", "a table nested 200000 deep")
expect_error(JSON.decode, string.rep("[", 100000),
             "The JSON input is not valid: nesting deeper than " .. limit .. " levels", "100000 open brackets")
expect_error(JSON.decode, string.rep("[", 100000) .. string.rep("]", 100000),
             "The JSON input is not valid: nesting deeper than " .. limit .. " levels", "100000 nested arrays")

print("json: ok")
