-- semver: reading, building, precedence, ^ and the next versions.

local V = require('semver')

local function fail(fmt, ...) error(string.format(fmt, ...), 2) end

-- Reading text: the parts and the text form.
local parse_cases = {
  { "1.2.3", 1, 2, 3, nil, nil, "1.2.3" },
  { "2", 2, 0, 0, nil, nil, "2.0.0" },
  { "2.1", 2, 1, 0, nil, nil, "2.1.0" },
  { "0.0.0", 0, 0, 0, nil, nil, "0.0.0" },
  { "1.0.0-alpha.1", 1, 0, 0, "alpha.1", nil, "1.0.0-alpha.1" },
  { "1.0.0+20130313144700", 1, 0, 0, nil, "20130313144700", "1.0.0+20130313144700" },
  { "1.0.0-beta+exp.sha.5114f85", 1, 0, 0, "beta", "exp.sha.5114f85", "1.0.0-beta+exp.sha.5114f85" },
  { "1.0.0-x-y-z.--", 1, 0, 0, "x-y-z.--", nil, "1.0.0-x-y-z.--" },
  { "10.20.30", 10, 20, 30, nil, nil, "10.20.30" },
}
for i, c in ipairs(parse_cases) do
  local v = V(c[1])
  if v.major ~= c[2] or v.minor ~= c[3] or v.patch ~= c[4] or v.prerelease ~= c[5] or v.build ~= c[6] then
    fail("parse case %d (%s): got %s", i, c[1], tostring(v))
  end
  if tostring(v) ~= c[7] then fail("parse case %d: tostring %s", i, tostring(v)) end
  if v.original ~= c[1] then fail("parse case %d: original %s", i, tostring(v.original)) end
end

local built = V(1, 2, nil, "rc.1", "b7")
if tostring(built) ~= "1.2.0-rc.1+b7" or built.original ~= nil then fail("built from parts: %s", tostring(built)) end
if tostring(V(3)) ~= "3.0.0" then fail("V(3)") end

-- Failures and their messages.
local error_cases = {
  { { "x1.2" }, 'Could not extract version number(s) from "x1.2"' },
  { { "" }, 'Could not extract version number(s) from ""' },
  { { "1.2.3.4" }, 'The parameter ".4" must begin with + or - to denote a prerelease or a build' },
  { { "1.2.3beta" }, 'The parameter "beta" must begin with + or - to denote a prerelease or a build' },
  { { "1.0.0-" }, 'The prerelease "" is not made of alphanumerics, dots and minus signs' },
  { { "1.0.0-a b" }, 'The prerelease "a b" is not made of alphanumerics, dots and minus signs' },
  { { -1 }, "major must be a valid positive number" },
  { { 1, -2 }, "minor must be a valid positive number" },
  { { 1, 2, 1.5 }, "patch must be an integer" },
  { { 1, "2" }, "minor must be a valid positive number" },
  { { 1, 0, 0, 5 }, "is not made of alphanumerics" },
  { { "99999999999.0.0" }, "major must be an integer" },
}
for i, c in ipairs(error_cases) do
  local ok, err = pcall(V, table.unpack(c[1]))
  if ok then fail("error case %d: expected failure", i) end
  if not tostring(err):find(c[2], 1, true) then fail("error case %d: expected %q, got %q", i, c[2], tostring(err)) end
end

-- Precedence: every version is lower than all the ones after it.
local ordered = {
  "0.9.9", "1.0.0-0.3.7", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
  "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.1.0", "1.9.9", "1.10.0",
  "2.0.0-beta", "2.0.0", "2.0.1-1", "2.0.1-99999999999999999998", "2.0.1-99999999999999999999",
  "2.0.1-a", "2.0.1", "10.0.0",
}
for i = 1, #ordered do
  for j = 1, #ordered do
    local a, b = V(ordered[i]), V(ordered[j])
    if (a < b) ~= (i < j) then fail("%s < %s should be %s", ordered[i], ordered[j], tostring(i < j)) end
    if (a <= b) ~= (i <= j) then fail("%s <= %s should be %s", ordered[i], ordered[j], tostring(i <= j)) end
    if (a == b) ~= (i == j) then fail("%s == %s should be %s", ordered[i], ordered[j], tostring(i == j)) end
  end
end

-- Equality ignores the build and missing parts.
local equal_pairs = { { "2", "2.0.0" }, { "1.0.0+a", "1.0.0+b" }, { "1.0.0-rc.1+x", "1.0.0-rc.1" } }
for i, p in ipairs(equal_pairs) do
  if V(p[1]) ~= V(p[2]) then fail("equal pair %d", i) end
end
if V("2.0.0") ~= V(2, 0, 0) then fail("text and parts") end

-- a ^ b: b can replace a.
local pow_cases = {
  { "1.2.3", "1.2.3", true }, { "1.2.3", "1.5.0", true }, { "1.2.3", "1.2.0", true },
  { "1.2.3", "1.1.9", false }, { "1.2.3", "2.0.0", false },
  { "0.1.0", "0.1.0", true }, { "0.1.0", "0.1.1", false }, { "0.1.0", "0.2.0", false },
}
for i, c in ipairs(pow_cases) do
  if (V(c[1]) ^ V(c[2])) ~= c[3] then fail("pow case %d: %s ^ %s", i, c[1], c[2]) end
end

-- The next versions drop prerelease and build.
local v = V("1.2.3-rc.1+b")
local next_cases = {
  { v:nextMajor(), "2.0.0" }, { v:nextMinor(), "1.3.0" }, { v:nextPatch(), "1.2.4" },
}
for i, c in ipairs(next_cases) do
  if tostring(c[1]) ~= c[2] then fail("next case %d: %s", i, tostring(c[1])) end
end

print("semver: ok")
