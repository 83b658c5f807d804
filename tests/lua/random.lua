-- conf: rngseed=hex:000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- The run's generator in scripts: the random functions, runtime_random256, RNGSEED, math.random.
local O = require'octet'
local seed = {}
for i = 0, 63 do seed[#seed + 1] = string.format("%02x", i) end
check_eq(type(RNGSEED), "quillon.octet", "RNGSEED is an OCTET")
check_eq(RNGSEED:hex(), table.concat(seed), "RNGSEED is the configured seed")

local ranges = {
  {"random_int8", 0, 255}, {"random8", 0, 255},
  {"random_int16", 0, 65535}, {"random16", 0, 65535}, {"random", 0, 65535},
  {"random_int32", -2147483648, 2147483647}, {"random32", -2147483648, 2147483647},
}
for _, r in ipairs(ranges) do
  for _ = 1, 50 do
    local v = _G[r[1]]()
    check(math.type(v) == "integer" and v >= r[2] and v <= r[3], r[1] .. " in range: " .. tostring(v))
  end
end
local negative = 0
for _ = 1, 400 do if random_int32() < 0 then negative = negative + 1 end end
check(negative > 140 and negative < 260, "random_int32 is negative about half the time: " .. negative)

local t1, t2 = runtime_random256(), runtime_random256()
check_eq(#t1, 256, "runtime_random256 has 256 entries")
check(t1 ~= t2, "a new table each call")
for i = 1, 256 do check_eq(t1[i], t2[i], "runtime_random256 entry " .. i) end

-- math.random: the standard forms, from the run's generator.
for _ = 1, 200 do
  local f = math.random()
  check(math.type(f) == "float" and f >= 0 and f < 1, "math.random() in [0, 1): " .. f)
  local d = math.random(6)
  check(math.type(d) == "integer" and d >= 1 and d <= 6, "math.random(6)")
  local m = math.random(-3, 3)
  check(m >= -3 and m <= 3, "math.random(-3, 3)")
end
check_eq(math.random(7, 7), 7, "a one-value interval")
local seen = {}
for _ = 1, 300 do seen[math.random(3)] = true end
check(seen[1] and seen[2] and seen[3], "every value of a small interval comes out")
check(math.random(-2147483647, 0) <= 0, "a wide interval")
local errors = {
  {function() math.random(0) end, "interval is empty"},
  {function() math.random(5, 4) end, "interval is empty"},
  {function() math.random(-2147483648, 2147483647) end, "interval too large"},
  {function() math.random(1, 2, 3) end, "wrong number of arguments"},
  {function() math.random(1.5) end, "number has no integer representation"},
  {function() math.random("x") end, "number expected"},
}
for i, e in ipairs(errors) do check_fails(e[1], e[2], "math.random error " .. i) end
math.randomseed(1)
local a = O.random(8)
math.randomseed(1)
check(O.random(8) ~= a, "math.randomseed does not reseed the run's generator")
