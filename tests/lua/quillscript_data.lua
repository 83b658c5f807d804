-- The data layer: conversion guesses, conversions, codecs, member reads, prune.

QUILL:begin()
exitcode(1)

-- Schemas of the tests: a plain importer and a complex one.
QUILL.add_schema({
  test_keys = function(obj) return { secret = QUILL.get(obj, "secret") } end,
  test_point = {
    import = function(obj) return QUILL.get(obj, ".", nil, O.from_hex) end,
    export = function(v) return "point:" .. v:hex() end,
  },
})
check_fails(function() QUILL.add_schema({ test_keys = print }) end,
            "Add schema denied, already registered schema: test_keys", "duplicate schema")
check_fails(function() QUILL.add_schema({ whoami = print }) end,
            "Add schema denied, reserved name: whoami", "reserved schema")

-- guess_conversion: value, definition, then the expected fields or the error.
local guesses = {
  { "0a0b", "hex", { encoding = "hex", quilltype = "element", luatype = "string" } },
  { "aGk=", "base64", { encoding = "base64", quilltype = "element" } },
  { "hi", "str", { encoding = "string" } },
  { 42, "number", { encoding = "number", luatype = "number", quilltype = "element" } },
  { { "a", "b" }, "string_array", { encoding = "string", quilltype = "array", luatype = "table" } },
  { { x = "0a" }, "hex_dictionary", { encoding = "hex", quilltype = "dictionary" } },
  { { secret = "aGk=" }, "test_keys", { quilltype = "schema", encoding = "base64", luatype = "table" } },
  { "0a", "test_point", { quilltype = "schema", encoding = "complex", luatype = "string" } },
  { { {}, {} }, "test_keys_array", { quilltype = "schema", encoding = "array", schema = "test_keys" } },
  { "x", nil, "Cannot take undefined object, found a string" },
  { "x", "string_array", "Cannot take object: expected 'string_array' but found 'string' (not a table)" },
  { { "x" }, "string", "Cannot take object: expected 'string' but found 'table' (not a dictionary or array)" },
  { 1, "number_array", "Cannot take object: expected 'number_array' but found 'number' (not a table)" },
  { 1, "string", "Cannot take object: expected 'string' but found 'number'" },
  { 3000000000, "number", "Overflow of number object over 32bit signed size" },
  { true, "string", "Cannot take object: invalid conversion for type boolean: string" },
  { "x", "klingon", "Input encoding not found: klingon" },
  { { "x" }, "array", "names no element definition" },
  { { "0a" }, "test_point_array", "array of complex schema 'test_point' is not supported" },
  { { a = "0a" }, "test_point_dictionary", "dictionary of complex schema 'test_point' is not supported" },
}
for i, case in ipairs(guesses) do
  local value, definition, want = case[1], case[2], case[3]
  if type(want) == "string" then
    check_fails(function() guess_conversion(value, definition) end, want, "guess " .. i)
  else
    local record = guess_conversion(value, definition)
    check_eq(record.raw, value, "raw " .. i)
    for k, v in pairs(want) do check_eq(record[k], v, "guess " .. i .. " " .. k) end
  end
end

-- operate_conversion: definition, raw value, checker of the heap value.
local function convert(value, definition, name)
  local record = guess_conversion(value, definition)
  record.name = name or "obj"
  return operate_conversion(record), QUILL.CODEC[record.name]
end
local v, codec = convert("0a0b", "hex")
check_eq(v:hex(), "0a0b", "hex value")
check_eq(codec.encoding, "hex", "hex codec")
check_eq(convert(42, "number"), 42, "number")
check_eq(convert("42", "number"), 42, "number text")
check_fails(function() convert("abc", "number") end, "Invalid encoding, not a number: string", "not a number")
v = convert({ "one", { "two" } }, "string_array")
check_eq(v[1]:string(), "one", "array element")
check_eq(v[2][1]:string(), "two", "nested element")
v = convert({ a = 1, b = "aGk=" }, "base64_dictionary")
check_eq(v.a, 1, "numbers pass in tables")
check_eq(v.b:string(), "hi", "dictionary element")
check_fails(function() convert("zz", "hex") end, "Cannot read input as hex", "malformed hex")
check_fails(function() convert({ "0a", "abc" }, "hex_array") end, "Cannot read input as hex", "malformed leaf")
check_fails(function() convert("@@", "base64") end, "base64 string contains invalid characters", "reader's own error")
check_fails(function() operate_conversion({ name = "x" }) end, "No conversion operation guessed", "no fun")
v, codec = convert({ secret = "aGk=" }, "test_keys")
check_eq(v.secret:string(), "hi", "plain schema")
check_eq(codec.quilltype, "schema", "schema codec")
v = convert("0a", "test_point")
check_eq(v:hex(), "0a", "complex import")
v = convert({ { secret = "aGk=" }, { secret = "aG8=" } }, "test_keys_array")
check_eq(v[2].secret:string(), "ho", "array of schema values")
-- A dictionary of schema values: the schema reads the member named after it.
local record = guess_conversion({ alice = { test_keys = { secret = "aGk=" } } }, "test_keys_dictionary")
record.name, record.schema = "d", "test_keys_dictionary"
check_eq(operate_conversion(record).alice.secret:string(), "hi", "dictionary of schema values")
record = guess_conversion({ bob = { secret = "aGk=" } }, "test_keys_dictionary")
record.name, record.schema = "d", "test_keys_dictionary"
check_fails(function() operate_conversion(record) end, "Cannot find 'test_keys' in dictionary entry: bob", "member missing")

-- QUILL.get.
IN, KIN = { top = "aGk=", both = "aW4=" }, { both = "a2lu" }
check_eq(QUILL.get(nil, "top"):string(), "hi", "top level from IN")
check_eq(QUILL.get(nil, "both"):string(), "kin", "KIN first")
check_eq(QUILL.get({ n = 7 }, "n", print), 7, "numbers unchanged")
check_eq(QUILL.get({ h = "ff" }, "h", nil, O.from_hex):hex(), "ff", "own encoding")
check_eq(QUILL.get({ h = "AQ==" }, "h", function(o) return o:hex() end), "01", "conversion after decoding")
check_eq(QUILL.get({ o = O.from_hex("01") }, "o"):hex(), "01", "engine value kept")
check_eq(QUILL.get({ t = { "aGk=" } }, "t")[1]:string(), "hi", "table leaves")
check_fails(function() QUILL.get({}, 1) end, "QUILL.get key is not a string", "key")
check_fails(function() QUILL.get({}, "a", 1) end, "QUILL.get invalid conversion function", "conversion")
check_fails(function() QUILL.get({}, "a", nil, 1) end, "QUILL.get invalid encoding function", "encoding")
check_fails(function() QUILL.get({}, "a") end, "Key not found in object conversion: a", "missing")
check_fails(function() QUILL.get({ b = false }, "b") end, "QUILL.get on invalid key: b (boolean)", "boolean")

-- guess_outcast and get_format.
local outs = {
  { "hex", O.from_hex("0a0b"), "0a0b" },
  { "string", O.from_string("hi"), "hi" },
  { "base64", O.from_string("hi"), "aGk=" },
  { "url64", O.from_string("hi"), "aGk" },
  { "bin", O.from_hex("05"), "00000101" },
  { "number", O.from_string("12"), nil },
  { "number", 12, 12 },
  { "hex", 12, 12 },
  { "boolean", true, true },
  { "test_point", O.from_hex("0a"), "point:0a" },
  { "something else", O.from_string("hi"), "aGk=" },
}
if BIG.new then outs[#outs + 1] = { "hex", BIG.new(O.from_hex("0102")), "0102" } end
for i, case in ipairs(outs) do
  check_eq(guess_outcast(case[1])(case[2]), case[3], "outcast " .. i .. " " .. case[1])
end
-- A value the converter cannot write fails, naming the object when the caller knows it; an
-- empty value has no text and is left out.
local bad_outs = {
  { "mnemonic", O.zero(17), "x", "Cannot convert object to mnemonic: x" },
  { "mnemonic", O.zero(33), "x", "Cannot convert object to mnemonic: x" },
  { "mnemonic", O.zero(15), nil, "Cannot convert object to mnemonic" },
  { "mnemonic", BIG.new(O.from_hex("0102")), "b", "Cannot convert object to mnemonic: b" },
  { "base58", O.zero(2), "x", "base58 cannot encode octets smaller than 3 bytes" },
}
for i, case in ipairs(bad_outs) do
  check_fails(function() guess_outcast(case[1])(case[2], case[3]) end, case[4], "bad outcast " .. i)
end
check_eq(guess_outcast("mnemonic")(O.zero(16), "x"), string.rep("abandon ", 11) .. "about", "16 bytes give 12 words")
for _, encoding in ipairs({ "hex", "mnemonic", "string", "base58", "number" }) do
  check_eq(guess_outcast(encoding)(O.new(), "x"), nil, "an empty value as " .. encoding)
end
check_fails(function() guess_outcast() end, "guess_outcast called with nil argument", "nil")
check_fails(function() guess_outcast(1) end, "guess_outcast called with wrong argument: number", "number")
QUILL.schemas.test_broken = { import = print }
check_fails(function() guess_outcast("test_broken") end, "Guess outcast cannot find schema export", "no export")
check_eq(get_format("JSON").name, "json", "json")
check_eq(get_format("cbor").fun, CBOR.auto, "cbor")
check_fails(function() get_format("xml") end, "Conversion format not supported: xml", "xml")

-- check_codec: codec record (or none), expected name or error.
local codecs = {
  { nil, "base64" },
  { { encoding = "hex", quilltype = "element" }, "hex" },
  { { quilltype = "element" }, "base64" },
  { { quilltype = "schema", encoding = "base64", name = "test_keys" }, "base64" },
  { { quilltype = "schema", encoding = "complex", name = "test_point" }, "test_point" },
  { { quilltype = "schema", encoding = "complex", name = "p", schema = "test_point" }, "test_point" },
  { { quilltype = "schema", encoding = "complex", name = "nosuch" }, "Complex export for schema not found: nosuch" },
  { { quilltype = "schema", encoding = "complex", name = "test_keys" }, "Complex export for schema is not a function: test_keys" },
}
for i, case in ipairs(codecs) do
  QUILL.CODEC = { x = case[1] }
  if string.find(case[2], " ") then
    check_fails(function() check_codec("x") end, case[2], "codec " .. i)
  else
    check_eq(check_codec("x"), case[2], "codec " .. i)
  end
end

-- new_codec: object, parameters, clone, then the fields or the error.
QUILL.CODEC = { src = { name = "src", encoding = "hex", quilltype = "element", luatype = "userdata", extra = { 1 } } }
ACK = { src = O.new(), d = { a = 1 }, e = {}, l = { 1, 2 }, m = { 1, x = 2 }, n = 5, a_b = O.new(), c = O.new() }
local news = {
  { "d", nil, nil, { quilltype = "dictionary", luatype = "table", name = "d" } },
  { "e", nil, nil, { quilltype = "dictionary" } },
  { "l", nil, nil, { quilltype = "array" } },
  { "n", { encoding = "number" }, nil, { quilltype = "element", luatype = "number", encoding = "number" } },
  { "a b", nil, nil, { name = "a_b", luatype = "userdata" } },
  { "c", { quilltype = "big" }, "src", { name = "c", encoding = "hex", quilltype = "big" } },
  { "m", nil, nil, "Unknown quilltype for lua table: m" },
  { "src", nil, nil, "Cannot overwrite QUILL.CODEC.src" },
  { "zz", nil, nil, "Cannot create codec, object not found: zz" },
  { "d", nil, nil, "Cannot overwrite QUILL.CODEC.d" },
  { nil, nil, nil, "Missing name in new codec" },
}
for i, case in ipairs(news) do
  local name, parameters, clone, want = case[1], case[2], case[3], case[4]
  if type(want) == "string" then
    check_fails(function() new_codec(name, parameters, clone) end, want, "new codec " .. i)
  else
    local rec = new_codec(name, parameters, clone)
    check_eq(QUILL.CODEC[uscore(name)], rec, "stored " .. i)
    for k, v in pairs(want) do check_eq(rec[k], v, "new codec " .. i .. " " .. k) end
  end
end
check(QUILL.CODEC.c.extra ~= QUILL.CODEC.src.extra, "clone is a deep copy")
check_fails(function() new_codec("n", nil, "nosuch") end, nil, "existing codec first")
ACK.q = 1
check_fails(function() new_codec("q", nil, "nosuch") end, "Clone not found in QUILL.CODEC.nosuch", "clone missing")

-- prune: empty leaves go, then members that are empty tables.
local pruned = prune({ a = "", b = { c = "" }, d = { e = { f = "" } }, g = "x", h = O.new(), i = { O.from_hex("01") } })
check_eq(pruned.a, nil, "empty text")
check_eq(pruned.b, nil, "emptied table")
check(type(pruned.d) == "table" and next(pruned.d) == nil, "table emptied by the second step stays")
check_eq(pruned.g, "x", "text kept")
check_eq(pruned.h, nil, "empty octet")
check_eq(pruned.i[1]:hex(), "01", "octet kept")
check_fails(function() prune("x") end, "Cannot prune: not a table", "not a table")
local kept = prune({ n = 0, t = false, z = "" })
check(kept.n == 0 and kept.t == false and kept.z == nil, "numbers and booleans are never empty")

-- input_encoding names.
local names = { u64 = "url64", url64 = "url64", b64 = "base64", base64 = "base64", b58 = "base58",
  base58 = "base58", hex = "hex", bin = "binary", binary = "binary", str = "string", string = "string",
  mnemonic = "mnemonic", num = "number", number = "number" }
for name, encoding in pairs(names) do check_eq(input_encoding(name).encoding, encoding, name) end
check_eq(input_encoding("hex").fun(true), true, "booleans pass")
check_eq(input_encoding("string").check, nil, "no check for strings")
