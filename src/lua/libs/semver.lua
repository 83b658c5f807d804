-- Version values (the global V).
--
-- V("1.2.3-beta.1+build.5") reads a version from text: a run of digits,
-- optionally twice more a point and a run of digits (missing parts are 0),
-- then an optional prerelease (a minus sign and alphanumerics, points and
-- minus signs) and an optional build (a plus sign and the same). The text
-- is kept as `original`.
-- V(major, minor, patch, prerelease, build) builds one from its parts.
--
-- Values compare by the precedence of Semantic Versioning 2.0.0: major,
-- minor, patch, then the prerelease (a version with one sorts before the
-- same version without; identifiers compare one by one, numeric ones as
-- numbers and before alphanumeric ones, which compare as text; fewer
-- identifiers sort first). The build never takes part. a ^ b is true when
-- b can replace a: same major and b's minor at least a's, or, for major 0,
-- equal versions.

local format, match, find = string.format, string.match, string.find

local lua_type = rawget(_G, "luatype") or type

local Version = {}
Version.__index = Version

local function check_part(n, name)
  if lua_type(n) ~= "number" or n < 0 then
    error(name .. " must be a valid positive number", 0)
  end
  local int = math.tointeger(n)
  if not int then error(name .. " must be an integer", 0) end
  return int
end

local TAG_CHARS = "^[%w%.%-]+$"

local function check_tag(tag, what)
  if tag == nil then return nil end
  if lua_type(tag) ~= "string" or not find(tag, TAG_CHARS) then
    error(format("The %s %q is not made of alphanumerics, dots and minus signs", what, tostring(tag)), 0)
  end
  return tag
end

local function new(major, minor, patch, prerelease, build)
  return setmetatable({
    major = check_part(major, "major"),
    minor = check_part(minor or 0, "minor"),
    patch = check_part(patch or 0, "patch"),
    prerelease = check_tag(prerelease, "prerelease"),
    build = check_tag(build, "build"),
  }, Version)
end

-- The tail after the numbers: "-pre", "+build" or "-pre+build".
local function split_tail(tail)
  if tail == "" then return nil, nil end
  local prerelease, build = match(tail, "^%-([^+]*)%+(.*)$")
  if not prerelease then prerelease = match(tail, "^%-(.*)$") end
  if not prerelease then build = match(tail, "^%+(.*)$") end
  if not prerelease and not build then
    error(format("The parameter %q must begin with + or - to denote a prerelease or a build", tail), 0)
  end
  return prerelease, build
end

local function parse(text)
  local major, rest = match(text, "^(%d+)(.*)$")
  if not major then
    error(format("Could not extract version number(s) from %q", text), 0)
  end
  local minor, patch
  local m, r = match(rest, "^%.(%d+)(.*)$")
  if m then
    minor, rest = m, r
    local p, r2 = match(rest, "^%.(%d+)(.*)$")
    if p then patch, rest = p, r2 end
  end
  local prerelease, build = split_tail(rest)
  local v = new(tonumber(major), tonumber(minor or 0), tonumber(patch or 0), prerelease, build)
  v.original = text
  return v
end

local function V(major, ...)
  if lua_type(major) == "string" then return parse(major) end
  return new(major, ...)
end

-- Prerelease identifiers -------------------------------------------------

local function identifiers(tag)
  local list = {}
  for id in string.gmatch(tag .. ".", "([^.]*)%.") do list[#list + 1] = id end
  return list
end

-- Numeric identifiers compare as numbers of any length: without leading
-- zeros, a longer one is larger, equal lengths compare as text.
local function numeric_less(a, b)
  a, b = match(a, "^0*(.-)$"), match(b, "^0*(.-)$")
  if #a ~= #b then return #a < #b end
  return a < b
end

local function identifier_less(a, b)
  local a_num, b_num = find(a, "^%d+$") ~= nil, find(b, "^%d+$") ~= nil
  if a_num and b_num then return numeric_less(a, b) end
  if a_num ~= b_num then return a_num end
  return a < b
end

local function prerelease_less(a, b)
  if a == b then return false end
  if a == nil then return false end -- a release follows its prereleases
  if b == nil then return true end
  local ia, ib = identifiers(a), identifiers(b)
  for i = 1, math.min(#ia, #ib) do
    if ia[i] ~= ib[i] then return identifier_less(ia[i], ib[i]) end
  end
  return #ia < #ib
end

-- Metamethods --------------------------------------------------------------

function Version.__eq(a, b)
  return a.major == b.major and a.minor == b.minor and a.patch == b.patch
     and a.prerelease == b.prerelease
end

function Version.__lt(a, b)
  if a.major ~= b.major then return a.major < b.major end
  if a.minor ~= b.minor then return a.minor < b.minor end
  if a.patch ~= b.patch then return a.patch < b.patch end
  return prerelease_less(a.prerelease, b.prerelease)
end

function Version.__le(a, b)
  return not Version.__lt(b, a)
end

function Version.__pow(a, b)
  if a.major == 0 then return a == b end
  return a.major == b.major and a.minor <= b.minor
end

function Version.__tostring(v)
  local text = format("%d.%d.%d", v.major, v.minor, v.patch)
  if v.prerelease then text = text .. "-" .. v.prerelease end
  if v.build then text = text .. "+" .. v.build end
  return text
end

function Version:nextMajor() return new(self.major + 1, 0, 0) end
function Version:nextMinor() return new(self.major, self.minor + 1, 0) end
function Version:nextPatch() return new(self.major, self.minor, self.patch + 1) end

return V
