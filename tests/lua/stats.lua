-- Averages and deviations over numbers and value types, as BIGs.
require('stats')
check_eq(luatype(stats), "table", "stats is a global")

local dec = function(b) return b:decimal() end
local ten = OCTET.from_string("10")   -- a value type counts as the decimal number its bytes spell
local cases = {
  -- values, average, variance, standard deviation
  { {1, 2, 3}, "2", "1", "1" },
  { {2, 4, 4, 4, 5, 5, 7, 9}, "5", "4", "2" },
  { {5, 5}, "5", "0", "0" },
  { {1, 2}, "1", "1", "1" },                    -- the mean is rounded down to 1
  { {ten, 20, BIG.new(OCTET.from_string("30"))}, "20", "100", "10" },
  { {1000000, 3000000}, "2000000", "2000000000000", "1414213" },
}
for i, c in ipairs(cases) do
  check_eq(dec(stats.average(c[1])), c[2], "average case " .. i)
  check_eq(dec(stats.variance(c[1])), c[3], "variance case " .. i)
  check_eq(dec(stats.standardDeviation(c[1])), c[4], "deviation case " .. i)
end
check_eq(dec(stats.average({7})), "7", "average of one value")

local errors = {
  { stats.average, {}, "No numbers in array" },
  { stats.variance, {1}, "Not enough numbers (at least 2)" },
  { stats.standardDeviation, {}, "Not enough numbers (at least 2)" },
  { stats.average, {"12"}, "Unknown type for number" },
  { stats.variance, {1, true}, "Unknown type for number" },
}
for i, c in ipairs(errors) do
  check_fails(function() c[1](c[2]) end, c[3], "error case " .. i)
end

print("stats: ok")
