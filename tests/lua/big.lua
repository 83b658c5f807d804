-- BIG: construction, conversions, comparison, operators and their size rules.
local BIG = require'big'
local O = require'octet'
local function B(h) return BIG.new(O.from_hex(h)) end
local r = BIG.new(O.from_hex("73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001"))
local max = BIG.max()

-- Construction: hex of the value made.
local made = {
  {"new(0)", function() return BIG.new(0) end, "00"},
  {"new(-5)", function() return BIG.new(-5) end, "00"},
  {"new(empty octet)", function() return BIG.new(O.new()) end, "00"},
  {"new(nil)", function() return BIG.new() end, "00"},
  {"new(258)", function() return BIG.new(258) end, "0102"},
  {"new(65536)", function() return BIG.new(65536) end, "010000"},
  {"new(2^24 + 1) arrives as a float", function() return BIG.new(16777217) end, "01000000"},
  {"new(2^31 - 1) rounds up", function() return BIG.new(2147483647) end, "80000000"},
  {"new(7.0)", function() return BIG.new(7.0) end, "07"},
  {"new('300') is a number", function() return BIG.new("300") end, "012c"},
  {"new('ab') is bytes", function() return BIG.new("ab") end, "6162"},
  {"new(1.5) is the text's bytes", function() return BIG.new(1.5) end, "312e35"},
  {"new(48 bytes of ff)", function() return BIG.new(O.from_hex(string.rep("ff", 48))) end, string.rep("ff", 48)},
  {"new(BIG) copies", function() return BIG.new(BIG.new(9)) end, "09"},
  {"from_decimal('')", function() return BIG.from_decimal("") end, "00"},
  {"from_decimal('255')", function() return BIG.from_decimal("255") end, "ff"},
  {"from_decimal(4096)", function() return BIG.from_decimal(4096) end, "1000"},
  {"from_decimal(2^384 - 1)", function() return BIG.from_decimal(max:decimal()) end, string.rep("ff", 48)},
  {"max", function() return BIG.max() end, string.rep("ff", 48)},
}
for _, c in ipairs(made) do check_eq(c[2]():hex(), c[3], c[1]) end
check(BIG.new(O.from_hex(string.rep("ff", 48))) == BIG.max(), "48 bytes of ff equal max")
check_eq(BIG.new(O.zero(49)), nil, "49 bytes give no value")
check_eq(select("#", BIG.new(O.zero(49))), 0, "49 bytes give nothing at all")

-- Conversions of a few values: octet, hex, tostring, decimal, bits, bytes, #.
local conversions = {
  {BIG.new(0), "00", "0", 0, 0},
  {BIG.new(1), "01", "1", 1, 1},
  {BIG.new(256), "0100", "256", 9, 2},
  {r, "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001",
   "52435875175126190479447740508185965837690552500527637822603658699938581184513", 255, 32},
  {max, string.rep("ff", 48), nil, 384, 48},
}
for i, c in ipairs(conversions) do
  local v = c[1]
  check_eq(v:octet():hex(), c[2], i .. " octet")
  check_eq(BIG.to_octet(v):hex(), c[2], i .. " to_octet")
  check_eq(v:hex(), c[2], i .. " hex")
  check_eq(tostring(v), c[2], i .. " tostring")
  if c[3] then check_eq(v:decimal(), c[3], i .. " decimal") end
  check_eq(v:bits(), c[4], i .. " bits") check_eq(BIG.bits(v), c[4], i .. " BIG.bits")
  check_eq(v:bytes(), c[5], i .. " bytes") check_eq(#v, c[5], i .. " #") check_eq(BIG.bytes(v), c[5], i .. " BIG.bytes")
end
check_eq(BIG.from_decimal(r:decimal()), r, "decimal round trip of r")
check_eq(BIG.from_decimal(BIG.max():decimal()):decimal(), BIG.max():decimal(), "decimal round trip of max")

-- Fixed width and integers.
local v = BIG.new(0x0102)
check_eq(v:fixed(4):hex(), "00000102", "fixed(4)")
check_eq(v:fixed(4, false):hex(), "02010000", "fixed(4, false)")
check_eq(v:fixed(4, nil):hex(), "02010000", "fixed(4, nil)")
check_eq(v:fixed(4, true):hex(), "00000102", "fixed(4, true)")
check_eq(v:fixed(1):hex(), "0102", "fixed(1) never truncates")
check_eq(v:fixed(-3):hex(), "0102", "fixed(-3)")
check_eq(BIG.new(5):sqr():fixed(3):hex(), "000019", "fixed of a double")
local ints = {
  {BIG.new(0), 0}, {BIG.new(258), 258}, {B("7fffffff"), 2147483647},
  {B("80000000"), -2147483648}, {B("0102030405"), 0x01020304},
}
for i, c in ipairs(ints) do check_eq(c[1]:int(), c[2], "int " .. i) check_eq(c[1]:integer(), c[2], "integer " .. i) end
check_eq(math.type(BIG.new(3):int()), "integer", "int is an integer")

-- Comparison.
check(BIG.new(2) <= BIG.new(2), "2 <= 2") check(BIG.new(2) < BIG.new(3), "2 < 3") check(not (BIG.new(3) < BIG.new(2)), "not 3 < 2")
check(BIG.new(3) > BIG.new(2), "3 > 2") check(BIG.new(2) ~= BIG.new(3), "2 ~= 3")
check(BIG.eq(BIG.new(7), BIG.new(7)), "BIG.eq") check(BIG.new(2):__lte(BIG.new(2)), "__lte by name")
check(not BIG.new(2):__lte(BIG.new(1)), "__lte false")
check(BIG.new(5):sqr() == BIG.new(5):sqr(), "double == double")
check(BIG.new(1) ~= 1 and BIG.new(1) ~= "1", "a BIG and a number or string are not equal")

-- Concatenation.
check_eq((BIG.new(3) .. BIG.new(256)):hex(), "030100", "3 .. 256")
check_eq((BIG.new(0) .. BIG.new(0)):hex(), "0000", "0 .. 0")

-- Operators and size rules.
local ops = {
  {"1 - 2 is r - 1", BIG.new(1) - BIG.new(2), r - BIG.new(1)},
  {"sub(1, 2)", BIG.sub(BIG.new(1), BIG.new(2)), r - BIG.new(1)},
  {"5 - r is 5", BIG.new(5) - r, BIG.new(5)},
  {"0 - r is r", BIG.new(0) - r, r},
  {"2 * 3", BIG.new(2) * BIG.new(3), BIG.new(6)},
  {"mul(2, 3)", BIG.mul(BIG.new(2), BIG.new(3)), BIG.new(6)},
  {"(r - 1) * 2", (r - BIG.new(1)) * BIG.new(2), r - BIG.new(2)},
  {"r * 1", r * BIG.new(1), BIG.new(0)},
  {"2 + 3", BIG.new(2) + BIG.new(3), BIG.new(5)},
  {"add(2, 3)", BIG.add(BIG.new(2), BIG.new(3)), BIG.new(5)},
  {"17 % 5", BIG.new(17) % BIG.new(5), BIG.new(2)},
  {"mod(17, 5)", BIG.mod(BIG.new(17), BIG.new(5)), BIG.new(2)},
  {"17 / 5", BIG.new(17) / BIG.new(5), BIG.new(3)},
  {"div(17, 5)", BIG.div(BIG.new(17), BIG.new(5)), BIG.new(3)},
  {"5 / 17", BIG.new(5) / BIG.new(17), BIG.new(0)},
  {"5^2 % 7", BIG.new(5):sqr() % BIG.new(7), BIG.new(4)},
  {"5^2 / 7", BIG.new(5):sqr() / BIG.new(7), BIG.new(3)},
  {"BIG.sqr(5) % 26", BIG.sqr(BIG.new(5)) % BIG.new(26), BIG.new(25)},
  {"double - single", (BIG.new(5):sqr() - BIG.new(5)) % BIG.new(1000), BIG.new(20)},
  {"double + single", (BIG.new(5):sqr() + BIG.new(5)) % BIG.new(1000), BIG.new(30)},
  {"single + double", (BIG.new(5) + BIG.new(5):sqr()) % BIG.new(1000), BIG.new(30)},
  {"max^2 / max", max:sqr() / max, max},
}
for _, c in ipairs(ops) do check_eq(c[2], c[3], c[1]) end
check_eq(BIG.new(5):sqr():octet():hex(), "19", "5^2 as octet")
check_eq(#BIG.new(5):sqr(), 1, "# of a double")
local sum = max + max
check_eq(sum:bits(), 385, "an unreduced sum keeps its 385th bit")
check_eq(sum:octet():hex(), string.rep("ff", 47) .. "fe", "and its octet shows the low 384 bits")
check_eq(sum % r, (max % r + max % r) % r, "the sum reduces exactly")
check_eq((max:sqr() + BIG.new(1)):bits(), 768, "a double sum")
check_eq((max:sqr() - max:sqr()):bits(), 0, "a double difference of zero")

-- Refusals: the message of each size rule, the argument errors, and our own refusals.
local d = BIG.new(5):sqr()
local refusals = {
  {"a + 1", function() return BIG.new(1) + 1 end, "big class expected"},
  {"1 + a", function() return 1 + BIG.new(1) end, "big class expected"},
  {"a == octet", function() return BIG.new(1) == O.from_hex("01") end, "big class expected"},
  {"a .. octet", function() return BIG.new(1) .. O.from_hex("01") end, "big class expected"},
  {"a .. 'x'", function() return BIG.new(1) .. "x" end, "big class expected"},
  {"BIG.add(1, a)", function() return BIG.add(1, BIG.new(1)) end, "bad argument #1"},
  {"hex of a string", function() return BIG.new(1).hex("x") end, "big class expected"},
  {"double == single", function() return d == BIG.new(1) end, "incompatible sizes: arg1 is double, arg2 is not"},
  {"single < double", function() return BIG.new(1) < d end, "incompatible sizes: arg2 is double, arg1 is not"},
  {"smaller double minus larger", function() return BIG.new(1) - d end, "Subtraction error: arg1 smaller than arg2 (consider use of :modsub)"},
  {"double * single", function() return d * BIG.new(2) end, "cannot multiply double BIG numbers"},
  {"single * double", function() return BIG.new(2) * d end, "cannot multiply double BIG numbers"},
  {"% double", function() return d % d end, "modulus cannot be a double big (dmod)"},
  {"/ double", function() return d / d end, "division not supported with double big modulus"},
  {"sqr of a double", function() return d:sqr() end, "cannot make square root of a double big number"},
  {"int of a double", function() return d:int() end, "BIG too big for conversion to integer"},
  {"fixed('x')", function() return BIG.new(1):fixed("x") end, "O.from_number input is not a number"},
  {"fixed()", function() return BIG.new(1):fixed() end, "O.from_number input is not a number"},
  {"from_decimal('12a')", function() return BIG.from_decimal("12a") end, "operation aborted"},
  {"from_decimal('-1')", function() return BIG.from_decimal("-1") end, "operation aborted"},
  {"from_decimal(' 1')", function() return BIG.from_decimal(" 1") end, "operation aborted"},
  {"from_decimal({})", function() return BIG.from_decimal({}) end, "string expected"},
  {"from_decimal(2^384)", function() return BIG.from_decimal((max + BIG.new(1)):decimal()) end, "decimal number too large for a big (2^384 or more)"},
  {"from_decimal of a huge text", function() return BIG.from_decimal(string.rep("9", 200)) end, "decimal number too large"},
  {"% 0", function() return BIG.new(1) % BIG.new(0) end, "modulus is zero in mod"},
  {"double % 0", function() return d % BIG.new(0) end, "modulus is zero in mod"},
  {"/ 0", function() return BIG.new(1) / BIG.new(0) end, "division by zero in div"},
  {"quotient over 384 bits", function() return max:sqr() / BIG.new(3) end, "quotient too large for a big number (2^384 or more)"},
  {"decimal of a double", function() return d:decimal() end, "decimal not supported on double big numbers"},
  {"parity of a double", function() return d:parity() end, "parity not supported on double big numbers"},
  {"new(x, 0)", function() return BIG.new(1, BIG.new(0)) end, "BIG.new: modulus is zero"},
  {"new(x, double)", function() return BIG.new(1, d) end, "BIG.new: the bound cannot be a double big"},
  {"modrand(0)", function() return BIG.modrand(BIG.new(0)) end, "modrand: modulus is zero"},
  {"modrand(double)", function() return BIG.modrand(d) end, "modrand: the bound cannot be a double big"},
  {"sum past the room", function() local s = max for _ = 1, 23 do s = s + s end return s end, "sum too large for a big number"},
}
for _, c in ipairs(refusals) do check_fails(c[2], c[3], c[1]) end

-- The two tables are separate.
check_eq(BIG.new(1).add, nil, "no add method") check_eq(BIG.hex, nil, "no hex module function")
check_eq(BIG.modpower, nil, "modpower is a method only") check(BIG.new(1).modpower ~= nil, "modpower method")

-- info and random values.
local info = BIG.info()
check_eq(info.biglen, 14, "biglen") check_eq(info.dbiglen, 28, "dbiglen") check_eq(info.modbytes, 48, "modbytes")
check_eq(info.sizeof_BIG, 56, "sizeof_BIG") check_eq(info.sizeof_DBIG, 112, "sizeof_DBIG")
local seven = BIG.new(7)
local seen = {}
for _ = 1, 200 do
  local x = BIG.modrand(seven)
  check(x < seven, "modrand below its bound")
  seen[x:int()] = true
  check(BIG.new("ignored", seven) < seven, "new(x, m) below m")
  check(BIG.random() < r, "random below r")
end
for k = 0, 6 do check(seen[k], "modrand(7) reaches " .. k) end
check(BIG.random() ~= BIG.random(), "two draws differ")
check_eq(BIG.modrand(BIG.new(1)), BIG.new(0), "below one is zero")
