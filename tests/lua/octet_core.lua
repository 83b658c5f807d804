-- OCTET creation, implicit conversion, byte operations and metamethods.
local O = require'octet'
local function hex(o) return O.to_hex(o) end

-- Creation and implicit conversion: value, length, capacity.
local made = {
  {"new()", function() return O.new() end, nil, 0, 1},
  {"new(nil)", function() return O.new(nil) end, nil, 0, 1},
  {"new(42)", function() return O.new(42) end, "3432", 2, 3},
  {"new(1.5)", function() return O.new(1.5) end, "312e35", 3, 4},
  {"new('a\\0b')", function() return O.new("a\0b") end, "610062", 3, 4},
  {"new('\\0a')", function() return O.new("\0a") end, "0061", 2, 3},
  {"new(octet)", function() return O.new(O.from_hex("0102")) end, "0102", 2, 3},
  {"to_octet", function() return O.to_octet("ab") end, "6162", 2, 3},
  {"method octet", function() return O.from_hex("ff"):octet() end, "ff", 1, 2},
  {"zero(3)", function() return O.zero(3) end, "000000", 3, 3},
  {"zero(2.9)", function() return O.zero(2.9) end, "0000", 2, 2},
  {"from_number(1)", function() return O.from_number(1) end, string.rep("00", 15) .. "01", 16, 16},
  {"from_number(-5)", function() return O.from_number(-5) end, string.rep("00", 16), 16, 16},
  {"from_number(258)", function() return O.from_number(258) end, string.rep("00", 14) .. "0102", 16, 16},
  {"from_number(2^24+1)", function() return O.from_number(16777217) end, string.rep("00", 12) .. "01000000", 16, 16},
  {"from_string", function() return O.from_string("ab\0c") end, "61620063", 4, 4},
  {"from_str", function() return O.from_str(12) end, "3132", 2, 2},
  {"string", function() return O.string("x") end, "78", 1, 1},
  {"str empty", function() return O.str("") end, nil, 0, 0},
  {"from_rawlen", function() return O.from_rawlen("a\0bc", 3) end, "610062", 3, 3},
  {"from_rawlen 0", function() return O.from_rawlen("abc", 0) end, nil, 0, 0},
  {"random(5)", function() return O.random(5) end, false, 5, 5},
}
for _, c in ipairs(made) do
  local o = c[2]()
  check_eq(type(o), "quillon.octet", c[1])
  if c[3] ~= false then check_eq(hex(o), c[3], c[1] .. " bytes") end
  check_eq(#o, c[4], c[1] .. " length")
  check_eq(o:max(), c[5], c[1] .. " capacity")
end
check_eq(#O.zero(), 4096000, "zero without an argument")
check_eq(#O.from_string(string.rep("a", 4096000)), 4096000, "from_string at the cap")
check_eq(O.new(string.rep("a", 4096000)):max(), 4096000, "a copy at the cap keeps the cap")

-- Creation and conversion failures.
local fails = {
  {"zero(0)", function() O.zero(0) end, "Cannot create a zero length octet"},
  {"zero(-1)", function() O.zero(-1) end, "Cannot create a zero length octet"},
  {"zero(4096001)", function() O.zero(4096001) end, "execution aborted"},
  {"zero('x')", function() O.zero("x") end, "number expected"},
  {"new('')", function() O.new("") end, "failed implicit conversion from string to octet"},
  {"new(long)", function() O.new(string.rep("a", 4096001)) end, "failed implicit conversion from string to octet"},
  {"new({})", function() O.new({}) end, "o_arg: cannot convert table to quilon.octet"},
  {"new(true)", function() O.new(true) end, "o_arg: cannot convert boolean to quilon.octet"},
  {"to_hex(print)", function() O.to_hex(print) end, "o_arg: cannot convert function to quilon.octet"},
  {"random(0)", function() O.random(0) end, "NULL variable in new_random"},
  {"random('x')", function() O.random("x") end, "NULL variable in new_random"},
  {"random(-1)", function() O.random(-1) end, "execution aborted"},
  {"random(4096001)", function() O.random(4096001) end, "execution aborted"},
  {"from_number(1.5)", function() O.from_number(1.5) end, "O.from_number input is not a number"},
  {"from_number('x')", function() O.from_number("x") end, "O.from_number input is not a number"},
  {"from_string(long)", function() O.from_string(string.rep("a", 4096001)) end, "operation aborted"},
  {"from_string({})", function() O.from_string({}) end, "string expected"},
  {"from_rawlen(s, 1.5)", function() O.from_rawlen("abc", 1.5) end, "O.new 2nd arg is not a number"},
  {"from_rawlen(s, nil)", function() O.from_rawlen("abc") end, "O.new 2nd arg is not a number"},
  {"from_rawlen past the end", function() O.from_rawlen("abc", 4) end, "beyond the end of a string of 3 bytes"},
  {"from_rawlen(s, -1)", function() O.from_rawlen("abc", -1) end, "execution aborted"},
}
for _, c in ipairs(fails) do check_fails(c[2], c[3], c[1]) end

-- A converted argument leaves the caller's values as they were.
local n = 42
check_eq(O.to_hex(n), "3432", "number converted")
check_eq(math.type(n), "integer", "the number stays a number")

-- Byte operations.
local a, b = O.from_hex("0102030405"), O.from_hex("ff00ff")
local ops = {
  {"concat", O.concat(a, b), "0102030405ff00ff", 8},
  {"concat string", O.concat(a, "A\0B"), "0102030405410042", 8},
  {"concat number", O.concat(7, a), "370102030405", 6},
  {"concat empty", O.concat(O.new(), ""), nil, 0},
  {"..", a .. b, "0102030405ff00ff", 8},
  {".. string", a .. "AB", "01020304054142", 7},
  {"string ..", "AB" .. a, "41420102030405", 7},
  {"xor", O.xor(a, b), "fe02fc0405", 5},
  {"xor shorter first", O.xor(b, a), "fe02fc", 5},
  {"~", a ~ b, "fe02fc0405", 5},
  {"xor strings", O.xor("a", "b"), "03", 1},
  {"sub", a:sub(2, 4), "020304", 3},
  {"sub whole", a:sub(1, 5), "0102030405", 5},
  {"sub one", O.sub(a, 5, 5), "05", 1},
  {"sub floats", a:sub(1.9, 2.9), "0102", 2},
  {"reverse", a:reverse(), "0504030201", 5},
  {"reverse empty", O.new():reverse(), nil, 0},
  {"pad +2", b:pad(5), "0000ff00ff", 5},
  {"pad same", b:pad(3), "ff00ff", 3},
  {"pad 1", b:pad(1), "ff", 1},
  {"pad default", O.new(b):pad(), "00ff00ff", 4},
}
for _, c in ipairs(ops) do
  check_eq(hex(c[2]), c[3], c[1])
  check_eq(c[2]:max(), c[4], c[1] .. " capacity")
end
check_fails(function() return a .. {} end, "octet or string expected in concat", "concat table")
check_fails(function() O.concat(a, true) end, "octet or string expected in concat", "concat boolean")
check_fails(function() O.concat(O.zero(4096000), "a") end, "execution aborted", "concat past the cap")
check_fails(function() a:pad(-1) end, "execution aborted", "pad negative")
check_fails(function() a:pad(1.5) end, "number has no integer representation", "pad float")

local head, rest = a:chop(2)
check_eq(hex(head), "0102", "chop head") check_eq(head:max(), 6, "chop head capacity")
check_eq(hex(rest), "030405", "chop rest") check_eq(rest:max(), 3, "chop rest capacity")
head, rest = O.chop(a, 5)
check_eq(hex(head), "0102030405", "chop at the length") check_eq(#rest, 0, "chop at the length: empty rest")
head, rest = a:chop()
check_eq(#head, 0, "chop default") check_eq(hex(rest), "0102030405", "chop default rest")
local range_errors = {
  {function() a:chop(6) end, "cannot chop octet of size 5 to higher length 6"},
  {function() a:chop(-1) end, "cannot chop octet with negative size -1"},
  {function() a:sub(0, 2) end, "invalid octet:sub() position starts from 1 not 0"},
  {function() a:sub() end, "invalid octet:sub() position starts from 1 not 0"},
  {function() a:sub(2, 1) end, "invalid octet:sub() to end position 1 smaller than start position 2"},
  {function() a:sub(2, 6) end, "invalid octet:sub() to end position 6 on small octet of len 5"},
  {function() a:sub(1, "x") end, "number expected"},
}
for i, c in ipairs(range_errors) do check_fails(c[1], c[2], "range error " .. i) end

-- fill writes the whole capacity in place, repeating the source.
local dst = O.new(O.from_hex("000000000000"))  -- capacity 7
check_eq(dst:fill(O.from_hex("0a0b0c")), nil, "fill returns nothing")
check_eq(hex(dst), "0a0b0c0a0b0c0a", "fill repeats the source") check_eq(#dst, 7, "fill sets the length")
dst:fill("xy")
check_eq(dst:string(), "xyxyxyx", "fill from a string")
local same = O.new(O.from_hex("0102"))
same:fill(same)
check_eq(hex(same), "010201", "fill from itself")
check_fails(function() dst:fill(O.new()) end, "cannot fill octet from an empty source", "fill from empty")
check_eq(dst:string(), "xyxyxyx", "a refused fill leaves the destination")
O.new():fill("abc")

-- Equality.
local eqs = {
  {O.from_hex("0102"), O.from_hex("0102"), true},
  {O.from_hex("0102"), O.from_hex("0103"), false},
  {O.from_hex("0102"), O.from_hex("010200"), false},
  {O.new(), O.new(), true},
}
for i, c in ipairs(eqs) do
  check_eq(c[1] == c[2], c[3], "== " .. i)
  check_eq(c[1]:eq(c[2]), c[3], "eq " .. i)
end
check_eq(O.from_string("ab") == "ab", false, "an OCTET is never == a string")
check_eq(O.from_string("ab"):eq("ab"), true, "eq converts")

-- tostring is base64; the empty value has no text.
check_eq(tostring(O.from_string("abc")), "YWJj", "tostring")
check_fails(function() return tostring(O.new()) end, "__tostring", "tostring of empty")

-- Large OCTETs left behind by a loop of appends are collected about as promptly as strings:
-- 256 appends of 4 KiB make 128 MiB of dead OCTETs on the way to one of 1 MiB.
collectgarbage("collect")
local grown, chunk, base, peak = O.new(), O.from_string(string.rep("x", 4096)), collectgarbage("count"), 0
for _ = 1, 256 do
  grown = grown .. chunk
  peak = math.max(peak, collectgarbage("count") - base)
end
check_eq(#grown, 1 << 20, "appended")
check(peak < 16 * 1024, "heap growth during the appends stays small: " .. peak .. " KB")
