-- with: json_reference.lua
-- json against the codec it replaced, written in Lua alone (support/json_reference.lua): the
-- same texts, the same tables (key order included), the same messages, over a table of tricky
-- cases and a generated corpus.

local json = require('json')
local reference = json_reference

-- Decoding ----------------------------------------------------------------------------------

-- The reference shows the token of a bad number or literal as it is; ours shows control
-- bytes as \xNN, as it does in keys (a zero byte made the reference's own message fail).
local function shown(s) return (s:gsub("[%z\1-\31\127]", function(c) return string.format("\\x%02X", c:byte()) end)) end
local function mended(message)
  local head, token, tail = message:match("^(The JSON input is not valid: invalid %a+ ')(.*)(' at line %d+ col %d+)$")
  if head then return head .. shown(token) .. tail end
  return message
end

-- The same structure, key order and number kinds.
local function same(a, b, path)
  if luatype(a) ~= luatype(b) then return false, path .. ": " .. luatype(a) .. " vs " .. luatype(b) end
  if luatype(a) == "number" then
    if math.type(a) ~= math.type(b) or (a ~= b and a == a) then return false, path .. ": " .. a .. " vs " .. b end
    return true
  end
  if luatype(a) ~= "table" then return a == b, path end
  local ka, kb = next(a), next(b)
  while ka ~= nil or kb ~= nil do
    if ka ~= kb then return false, path .. ": key order " .. tostring(ka) .. " vs " .. tostring(kb) end
    local ok, where = same(a[ka], b[kb], path .. "." .. tostring(ka))
    if not ok then return false, where end
    ka, kb = next(a, ka), next(b, kb)
  end
  return true
end

local function compare_decode(text, label)
  local ok_ref, ref = pcall(reference.raw_decode, text)
  local ok_new, new = pcall(json.raw_decode, text)
  if not ok_ref and ref:find("string contains zeros", 1, true) then
    -- the reference could not even word its message
    check(not ok_new and new:match("^The JSON input is not valid: .* at line %d+ col %d+$"), label .. ": " .. tostring(new))
    return
  end
  if ok_ref ~= ok_new then
    error(string.format("%s %q: reference %s, native %s", label, text, tostring(ref), tostring(new)))
  end
  if not ok_ref then
    check_eq(new, mended(ref), label .. " " .. string.format("%q", text))
    return
  end
  local equal, where = same(ref, new, "value")
  check(equal, string.format("%s %q: %s", label, text, tostring(where)))
end

local decode_cases = {
  -- numbers: every form the interpreter reads, and what it does not
  '[0,-0,1,-1,2147483647,2147483648,-2147483648,-2147483649,4294967296]',
  '[1.5,-0.0,1e10,1E-7,3.4e38,3.5e38,1e-50,0.1,123456789,1.0,5e0]',
  '[0x10,0xffffffff,0x7fffffff,0X1p4,0x1.8,0x]', '[01,00,-01,1.,.5,-.5,1e,1e+,+1]',
  '[1\v]', '[1\f,2]', '[1e5x]', '[-]', '[--1]', '[1-1]', '[9' .. string.rep('9', 80) .. ']',
  '[' .. string.rep('1', 70) .. 'x]', '[1\0]', '[t\0]', '[1\1]', '[nul\127]',
  -- literals
  '[true,false,null]', '[tru]', '[truee]', '[nulll]', '[true{]', 'true', 'null', 'nul', 'falsey',
  -- strings: escapes, unicode, surrogates, bytes
  '["\\u0000\\u001f\\u007f\\u0080\\u07ff\\u0800\\uffff"]',
  '["\\ud800\\udc00","\\udbff\\udfff","\\ud83d\\ude00x"]',
  '["\\ud800","\\udc00","\\ud800\\u0041","\\ud800\\ud800\\udc00","\\ud800\\"]',
  '["\\uD83D\\uDE00","\\uDbFf\\udFfF","\\u00E9"]',
  '["\\u12"]', '["\\u12g4"]', '["\\ud800\\u12"]', '["\\ud800\\uZZZZ"]', '["\\x41"]', '["\\', '["\\u',
  '["a\\"b\\\\c\\/d\\b\\f\\n\\r\\t"]', '["\128\255\192\175\237\160\128"]', '["\239\187\191"]',
  '["tab\there"]', '["nl\nthere"]', '["\127"]', '"unterminated', '"', '["a",]', '["a" , ]',
  -- objects
  '{"a":1,"b":{"c":[1,2,{"d":null}]},"e":null}', '{"a":null,"b":null}', '{"":1}',
  '{"a":1,"a":2}', '{"a":null,"a":null}', '{"\\u0061":1,"a":2}', '{"k\1":1,"k\\u0001":2}',
  '{"a":1,}', '{,}', '{"a"}', '{"a":}', '{"a" 1}', '{"a":1 "b":2}', '{1:2}', '{"a":1', '{"a":',
  '{"a": ', '{"a":\n', '{"a":\t \r\n', '{"a\\n": ', '{ "a" :  ', '{"a":1,"b": ', '{"a":1,', '{"a"',
  '{"a":[', '{"a":[1,', '{"a":{"b":', ' { } ', '{"a":1}x', '{"a":1}  ,', '{"a":1}\n\n\t]',
  -- arrays and white space
  '[]', '[ ]', '[,]', '[,1]', '[1,,2]', '[null]', '[null,null,1]', '[1,null]', ' \t\r\n[1] \t\r\n',
  '[1 2]', '[1;2]', '[', ']', '', ' ', '\n', 'x', '\0', '\255', '[1]\0',
  -- positions on later lines
  '{\n"a":1,\n"b":[1,\n2,\n@]}', '[\n\n\n  1,\n  "x\1"]', '\r\n\r\n[1',
}
for i, text in ipairs(decode_cases) do compare_decode(text, "decode case " .. i) end

-- Nesting at and past the limit, and a key repeated deep inside.
local limit = json.MAX_DEPTH
for _, depth in ipairs({ limit - 1, limit, limit + 1 }) do
  compare_decode(string.rep("[", depth) .. string.rep("]", depth), "arrays " .. depth)
  compare_decode(string.rep('{"a":', depth) .. "1" .. string.rep("}", depth), "objects " .. depth)
  compare_decode(string.rep('[{"k":', depth // 2) .. "0" .. string.rep("}]", depth // 2), "mixed " .. depth)
end
compare_decode(string.rep('{"a":', 50) .. '{"x":1,"x":2}' .. string.rep("}", 50), "deep duplicate")
compare_decode(string.rep("[", 5000), "open brackets")

-- Long strings and documents.
compare_decode('["' .. string.rep("x", 100000) .. '"]', "long plain string")
compare_decode('["' .. string.rep("a\\n\\u00e9", 20000) .. '"]', "long escaped string")
compare_decode('["' .. string.rep("x", 100000), "long unterminated string")
do
  local parts = {}
  for i = 1, 3000 do parts[i] = string.format('"k%d":{"v":%d,"s":"t\\t%d","l":[%d.5,true,null]}', i, i, i, i) end
  compare_decode("{" .. table.concat(parts, ",") .. "}", "wide object")
end

-- A generated corpus: random documents, then random edits of them.
local seed = 20261221
local function rand(n)
  seed = (seed * 1103515245 + 12345) & 0x7fffffff
  return seed % n + 1
end
local function pick(list) return list[rand(#list)] end

local string_pieces = { "a", "key", " ", "\\n", "\\t", "\\\"", "\\\\", "\\/", "\\u00e9", "\\ud83d\\ude00",
  "\\ud800", "\\udfff", "\\u0000", "\195\169", "\255", "\128", "\237\160\128", "\\b\\f\\r" }
local number_texts = { "0", "-1", "12", "2147483647", "2147483648", "-2147483649", "1.5", "-0.25",
  "1e3", "2.5E-3", "1e40", "0x1F", "3.0", "100000000000" }
local function gen_string()
  local t = {}
  for i = 1, rand(4) - 1 do t[i] = pick(string_pieces) end
  return '"' .. table.concat(t) .. '"'
end
local function space() return pick({ "", "", "", " ", "\n", "\t ", "\r\n" }) end
local function gen_value(depth)
  local r = rand(depth > 5 and 6 or 9)
  if r == 1 then return gen_string() end
  if r == 2 then return pick(number_texts) end
  if r == 3 then return pick({ "true", "false", "null" }) end
  if r <= 6 then return gen_string() end
  if r <= 7 or r == 9 then
    local t = {}
    for i = 1, rand(5) - 1 do t[i] = space() .. gen_value(depth + 1) .. space() end
    return "[" .. table.concat(t, ",") .. (rand(8) == 1 and "," or "") .. "]"
  end
  local t = {}
  for i = 1, rand(5) - 1 do
    local key = rand(6) == 1 and '"dup"' or gen_string()
    t[i] = space() .. key .. space() .. ":" .. space() .. gen_value(depth + 1) .. space()
  end
  return "{" .. table.concat(t, ",") .. "}"
end

local alphabet = '{}[]:,"\\ \n\t0123456789-+.eExtrufalsn\0\1\127\200\255abcuU'
for round = 1, 4000 do
  local text = gen_value(0)
  compare_decode(text, "generated " .. round)
  for _ = 1, rand(4) do
    local pos, c = rand(#text + 1), alphabet:sub(rand(#alphabet)):sub(1, 1)
    local op = rand(4)
    if op == 1 then text = text:sub(1, pos - 1) .. c .. text:sub(pos)
    elseif op == 2 then text = text:sub(1, pos - 1) .. text:sub(pos + 1)
    elseif op == 3 then text = text:sub(1, pos - 1) .. c .. text:sub(pos + 1)
    else text = text:sub(1, pos - 1) end
  end
  compare_decode(text, "edited " .. round)
end

-- JSON.decode of an array: its elements under "array", holes closed, as the glue made them.
local function dictionary_of(decoded)
  local first = next(decoded)
  if first == nil or luatype(first) == "string" then return decoded end
  local keys = {}
  for k in pairs(decoded) do keys[#keys + 1] = k end
  table.sort(keys)
  local list = {}
  for i = 1, #keys do list[i] = decoded[keys[i]] end
  return { array = list }
end
do
  local long = {}
  for i = 1, 5000 do long[i] = i % 7 == 0 and '{"k":' .. i .. '}' or tostring(i) end
  local long_text = "[" .. table.concat(long, ",") .. "]"
  for _, text in ipairs({ '[1,2,3]', '[1,null,3]', '[null,null]', '["null"]', '[[1],{"a":null}]',
                          '[{"a":1},[2,[3]]]', '{"array":[1]}', long_text, (long_text:gsub(",1,", ",null,")) }) do
    local equal, where = same(dictionary_of(reference.raw_decode(text)), JSON.decode(text), "value")
    check(equal, "JSON.decode of " .. text:sub(1, 40) .. ": " .. tostring(where))
  end
end

-- Encoding ----------------------------------------------------------------------------------

local function compare(encode_ref, encode_new, value, label)
  local ok_ref, ref = pcall(encode_ref, value)
  local ok_new, new = pcall(encode_new, value)
  if ok_ref ~= ok_new or ref ~= new then
    error(string.format("%s: reference %s %q, native %s %q", label, tostring(ok_ref), tostring(ref),
                        tostring(ok_new), tostring(new)))
  end
end
local function compare_encode(value, label) compare(reference.raw_encode, json.raw_encode, value, label) end

local f = function() end
local with_len = setmetatable({ 1, 2 }, { __len = function() return 5 end })
local with_pairs = setmetatable({}, { __pairs = function(t) return next, { z = 1, a = { 2 } }, nil end })
local with_index = setmetatable({ 1 }, { __index = function(_, i) if i == 2 then return "two" end end })
local sparse_holey = { 1, nil, 3 }
sparse_holey[2.5] = 0
local cycle = { a = {} }
cycle.a.back = cycle
local cycle_in_meta = setmetatable({}, { __index = {} })
cycle_in_meta.self = cycle_in_meta
local shared = { "s" }
local encode_cases = {
  "plain", "", "\0\1\31\127\128\255", "tab\t\"quote\"\\", true, false, f, 7, 1.5, 0 / 0,
  {}, { {} }, { a = {} }, { 1, 2, 3 }, { 3.0, -0.0, 1e10, 0.1, 1 / 3, 2147483647, math.mininteger, 1e-40 },
  { b = 1, a = 2, [""] = 3, ["a\0"] = 4, ["a b"] = 5, B = 6, ["\255"] = 7, ["\127"] = 8 },
  { ["k\n\1"] = "v\t\31" }, { f }, { x = f }, { shared, shared, { s = shared } },
  { 1, 2, nil, 4 }, { nil, 2 }, { [1] = 1, x = 2 }, { [2] = 1, [3] = 2, x = 1 }, { [2] = "a" },
  { [true] = 1 }, { [1.5] = 1 }, { [{}] = 1 }, { [1] = 1, [2.5] = 2 }, sparse_holey,
  { 0 / 0 }, { x = math.huge }, { -math.huge }, { coroutine.create(f) }, { io and io.stdout or nil },
  { OCTET.from_hex("00") }, { k = BIG.new(1) }, cycle, { cycle }, cycle_in_meta,
  with_len, with_pairs, with_index, { deep = { with_len } }, { m = with_pairs, n = 1 },
  setmetatable({ a = 1 }, {}), setmetatable({}, { __index = { 1, 2 } }),
  { [1] = "a", [2] = "b", [3] = "c", [5] = "e" }, { [0] = 1 }, { [-1] = 1, [1] = 2 },
}
for i = 1, #encode_cases + 2 do compare_encode(encode_cases[i], "encode case " .. i) end

-- Generated structures, as scripts build them.
local function gen_table(depth)
  local r = depth > 4 and 1 or rand(6)
  if r == 1 then return pick({ "s", "", "a\"b", "\1\n", "\195\169", 1, -7, 2.5, 1e20, true, false, f }) end
  local t = {}
  if r == 2 or r == 4 then
    for i = 1, rand(5) - 1 do t[i] = gen_table(depth + 1) end
    if rand(10) == 1 then t[rand(6)] = nil end
    if rand(15) == 1 then t[#t + 2] = 1 end
  else
    for _ = 1, rand(5) - 1 do t[pick({ "a", "b", "key", "k\0", "\127", "Z", "aa" })] = gen_table(depth + 1) end
    if rand(15) == 1 then t[rand(3)] = 0 end
    if rand(20) == 1 then t[0 / 0 == 0 / 0 and 1 or true] = 1 end
  end
  if rand(25) == 1 then setmetatable(t, { __index = function() return nil end }) end
  if rand(40) == 1 then t.nan = 0 / 0 end
  return t
end
for round = 1, 3000 do compare_encode(gen_table(0), "generated table " .. round) end

-- Nesting the reference could write, and a wide flat object.
do
  local deep = {}
  local cur = deep
  for _ = 1, 20000 do cur.a = { 1 }; cur = cur.a end
  compare_encode(deep, "20000 levels")
  local wide = {}
  for i = 1, 20000 do wide["k" .. i] = i % 3 == 0 and { i } or "v" .. i end
  compare_encode(wide, "wide object")
  compare_encode({ string.rep("x\"y\n", 50000) }, "long escaped string")
end

-- JSON.encode: value types converted on the way against the converted copy.
local function reference_encode(fmt)
  return function(v) return reference.raw_encode(INSPECT.process(v, fmt)) end
end
local function native_encode(fmt) return function(v) return JSON.encode(v, fmt) end end
local o = OCTET.from_hex("0102ff")
local with_octets = {
  { k = o }, { o, o, { o } }, { k = o, n = 1, s = "x" }, { [o] = 1 }, { list = { o, BIG.new(258) } },
  { o, nil, o }, { k = o, m = setmetatable({ o }, {}) }, { g = ECP.generator(), h = ECP2.generator() },
  { deep = { deeper = { deepest = { o } } } }, { cycle = cycle, o = o }, { k = o, bad = 0 / 0 },
  { k = o, t = coroutine.create(f) }, {}, { a = {} },
}
for _, fmt in ipairs({ "hex", "base64", "url64", "string", "number", "bin", "no such encoding" }) do
  for i, v in ipairs(with_octets) do
    compare(reference_encode(fmt), native_encode(fmt), v, "JSON.encode " .. fmt .. " case " .. i)
  end
end
compare(reference_encode(function(v) return v:octet():hex() .. "!" end),
        native_encode(function(v) return v:octet():hex() .. "!" end), { o, { k = o } }, "JSON.encode with a function")
compare(reference_encode(function() return { 1 } end), native_encode(function() return { 1 } end), { k = o },
        "a conversion giving a table")
compare(reference_encode(function() error("no way") end), native_encode(function() error("no way") end), { k = o },
        "a conversion that fails")
for round = 1, 1000 do
  local t = gen_table(0)
  if luatype(t) == "table" then t.octet = o end
  compare(reference_encode("hex"), native_encode("hex"), t, "JSON.encode generated " .. round)
end

print("json_differential: ok")
