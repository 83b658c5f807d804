-- conf: rngseed=hex:00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff
-- When, array and dictionary statements called on a heap set up by hand:
-- curve point aggregation, statistics on large values, number reading and
-- the codecs of arithmetic results.

local function when(pattern, ...)
  local hook = QUILL.when_steps[pattern]
  check(hook, "statement registered: " .. pattern)
  return hook(...)
end

local function fresh(objects, codecs)
  QUILL:begin()
  for k, v in pairs(objects) do ACK[k] = v end
  for k, v in pairs(codecs or {}) do QUILL.CODEC[k] = v end
end

local ARRAY = { quilltype = "array", luatype = "table" }

-- Aggregation of curve points is their sum; of one point, that point.
local G, G2 = ECP.generator(), ECP2.generator()
fresh({ pts = { G, G + G, G + G + G }, one = { G }, pts2 = { G2, G2 } },
      { pts = ARRAY, one = ARRAY, pts2 = ARRAY })
when("create the aggregation of array ''", "pts")
check(ACK.aggregation == G + G + G + G + G + G, "sum of G, 2G, 3G is 6G")
check_eq(QUILL.CODEC.aggregation.quilltype, "element", "aggregation codec")
when("create the sum value of elements in array ''", "one")
check(ACK.sum_value == G, "aggregation of one point")
ACK.aggregation, QUILL.CODEC.aggregation = nil, nil
when("create the aggregation of array ''", "pts2")
check(ACK.aggregation == G2 + G2, "sum in G2")

-- Mixed elements and non-arrays are refused.
fresh({ mixed = { G, BIG.new(1) }, d = { a = 1 } }, { mixed = ARRAY, d = { quilltype = "dictionary" } })
check_fails(function() when("create the aggregation of array ''", "mixed") end,
            "Array elements of different types in: mixed", "mixed types")
check_fails(function() when("create the aggregation of array ''", "d") end,
            "Object is not a valid array: d", "dictionary")

-- Statistics in BIG arithmetic: exact far beyond 32 bits.
local e40 = "10000000000000000000000000000000000000000"
fresh({ v = { O.from_string(e40), O.from_string(e40:sub(1, -2) .. "2") }, bad = { {} } },
      { v = ARRAY, bad = ARRAY })
when("create the average of elements in array ''", "v")
check_eq(ACK.average:string(), e40:sub(1, -2) .. "1", "average of 10^40 and 10^40 + 2")
when("create the variance of elements in array ''", "v")
check_eq(ACK.variance:string(), "2", "variance")
when("create the standard deviation of elements in array ''", "v")
check_eq(ACK.standard_deviation:string(), "1", "standard deviation")
check_eq(QUILL.CODEC.standard_deviation.encoding, "string", "statistics codec")
ACK.average, QUILL.CODEC.average = nil, nil
check_fails(function() when("create the average of elements in array ''", "bad") end,
            "Unknown type for number", "a table element")

-- Number reading: integers within 32 bits, floats, and refusals.
local read_number = require_once('checked_numbers').read
for _, case in ipairs({
  { "0", 0 }, { "-0", 0 }, { "2147483647", 2147483647 }, { "-2147483648", -2147483648 },
  { "0x7fffffff", 2147483647 }, { "-0x80000000", -2147483648 }, { "1.5", 1.5 }, { "12ab", nil },
}) do
  check_eq(read_number(case[1]), case[2], "number of " .. case[1])
end
for _, text in ipairs({ "2147483648", "-2147483649", "0xffffffff", "1e39", "99999999999" }) do
  check_fails(function() read_number(text) end, "Overflow of number object over 32bit signed size", text)
end

-- Arithmetic results: number or BIG codecs; a BIG never meets a number.
fresh({ a = 7, o = O.from_hex("ff"), t = { 1, { 2, 3 } } })
CONF.output.encoding = { fun = guess_outcast("hex"), name = "hex" }
when("create the result of '' + ''", "o", "o")
check(ACK.result == BIG.new(510), "OCTETs read as BIGs")
check_eq(QUILL.CODEC.result.quilltype, "big", "BIG result codec")
check_eq(QUILL.CODEC.result.encoding, "hex", "BIG result in the output encoding")
ACK.result, QUILL.CODEC.result = nil, nil
when("create the result of '' * ''", "t", "a")
check_eq(ACK.result, 42, "a table reads as the sum of its members")
check_eq(QUILL.CODEC.result.encoding, "number", "number result codec")
check_fails(function() when("create the result of '' - ''", "a", "o") end,
            "Incompatible numeric arguments", "number and BIG")
check_eq(ACK.result, 42, "a refused operation leaves the result")
exitcode(1)
