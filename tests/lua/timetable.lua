-- timetable: normalisation, RFC 3339 in and out, Unix seconds.

local TIME = require('timetable')

local function fail(fmt, ...) error(string.format(fmt, ...), 2) end

local function fields(t)
  return string.format("%d-%d-%d %d:%d:%s", t.year, t.month, t.day, t.hour, t.min, tostring(t.sec))
end

-- Normalisation: parts in, normalised parts out.
local normalise_cases = {
  { { 2020, 1, 1, 0, 0, 0 }, "2020-1-1 0:0:0" },
  { { 2020, 2, 30, 0, 0, 0 }, "2020-3-1 0:0:0" },
  { { 2021, 2, 29, 0, 0, 0 }, "2021-3-1 0:0:0" },
  { { 2000, 2, 29, 0, 0, 0 }, "2000-2-29 0:0:0" },
  { { 1900, 2, 29, 0, 0, 0 }, "1900-3-1 0:0:0" },
  { { 2021, 1, 0, 0, 0, 0 }, "2020-12-31 0:0:0" },
  { { 2021, 1, -365, 0, 0, 0 }, "2020-1-1 0:0:0" },
  { { 2020, 13, 1, 0, 0, 0 }, "2021-1-1 0:0:0" },
  { { 2020, 0, 1, 0, 0, 0 }, "2019-12-1 0:0:0" },
  { { 2020, -11, 1, 0, 0, 0 }, "2019-1-1 0:0:0" },
  { { 2020, 25, 1, 0, 0, 0 }, "2022-1-1 0:0:0" },
  { { 2020, 12, 31, 23, 59, 60 }, "2021-1-1 0:0:0" },
  { { 2020, 1, 1, 0, 0, -1 }, "2019-12-31 23:59:59" },
  { { 2020, 1, 1, 0, 0, 3661 }, "2020-1-1 1:1:1" },
  { { 2020, 1, 1, 0, -61, 0 }, "2019-12-31 22:59:0" },
  { { 2020, 1, 1, 48, 0, 0 }, "2020-1-3 0:0:0" },
  { { 2020, 1, 1, 0, 0, 86400 * 366 }, "2021-1-1 0:0:0" },
  { { 2020, 1, 1, 0, 0, 90.5 }, "2020-1-1 0:1:30.5" },
  { { 1970, 1, 1, 0, 0, 2147483647 }, "2038-1-19 3:14:7" },
  { { 2020, 1, 400000, 0, 0, 0 }, "3115-3-1 0:0:0" },
}
for i, c in ipairs(normalise_cases) do
  local t = TIME.new(table.unpack(c[1])):normalise()
  if fields(t) ~= c[2] then fail("normalise case %d: expected %s, got %s", i, c[2], fields(t)) end
end

-- Day of the year and of the week.
local t = TIME.new(2024, 3, 1):normalise()
if t.yday ~= 61 or t.wday ~= 6 then fail("2024-03-01: yday %d wday %d", t.yday, t.wday) end
t = TIME.new(1970, 1, 1):normalise()
if t.yday ~= 1 or t.wday ~= 5 then fail("1970-01-01: yday %d wday %d", t.yday, t.wday) end

-- RFC 3339: text -> table and offset -> text.
local parse_cases = {
  { "1985-04-12T23:20:50Z", "1985-4-12 23:20:50", 0, "1985-04-12T23:20:50Z" },
  { "1985-04-12T23:20:50.52Z", "1985-4-12 23:20:50.52", 0, "1985-04-12T23:20:50.52Z" },
  { "1996-12-19T16:39:57-08:00", "1996-12-19 16:39:57", -28800, "1996-12-19T16:39:57Z" },
  { "1990-12-31T23:59:60Z", "1990-12-31 23:59:60", 0, "1991-01-01T00:00:00Z" },
  { "1937-01-01T12:00:27.87+00:20", "1937-1-1 12:0:27.87", 1200, "1937-01-01T12:00:27.87Z" },
  { "2020-02-29t00:00:00z", "2020-2-29 0:0:0", 0, "2020-02-29T00:00:00Z" },
  { "0000-01-01T00:00:00+23:59", "0-1-1 0:0:0", 86340, "0000-01-01T00:00:00Z" },
}
for i, c in ipairs(parse_cases) do
  local tt, offset = TIME.from_string(c[1])
  if not tt then fail("parse case %d (%s): nil", i, c[1]) end
  if fields(tt) ~= c[2] or offset ~= c[3] then fail("parse case %d: %s offset %s", i, fields(tt), tostring(offset)) end
  if TIME.to_string(tt) ~= c[4] then fail("parse case %d: to_string %s", i, TIME.to_string(tt)) end
end

local refused = {
  "", "1985-04-12", "1985-04-12T23:20:50", "1985-04-12T23:20:50+0800", "1985-04-12 23:20:50Z",
  "1985-13-12T23:20:50Z", "1985-00-12T23:20:50Z", "2021-02-29T00:00:00Z", "1985-04-31T00:00:00Z",
  "1985-04-12T24:00:00Z", "1985-04-12T23:60:00Z", "1985-04-12T23:20:61Z", "1985-04-12T23:20:50.Z",
  "1985-04-12T23:20:50ZZ", "1985-04-12T23:20:50+24:00", "1985-04-12T23:20:50+08:60",
  "85-04-12T23:20:50Z", "1985-04-12T23:20:50Z ", "x1985-04-12T23:20:50Z",
}
for i, text in ipairs(refused) do
  if TIME.from_string(text) ~= nil then fail("refused case %d (%s) parsed", i, text) end
end
if TIME.from_string(12) ~= nil then fail("a number is not a timestamp") end

-- Writing normalises first.
local write_cases = {
  { { year = 2020, month = 2, day = 30 }, "2020-03-01T00:00:00Z" },
  { { year = 2020, month = 12, day = 31, hour = 23, min = 59, sec = 59.25 }, "2020-12-31T23:59:59.25Z" },
  { { year = 999, month = 1, day = 1 }, "0999-01-01T00:00:00Z" },
}
for i, c in ipairs(write_cases) do
  if TIME.to_string(c[1]) ~= c[2] then fail("write case %d: %s", i, TIME.to_string(c[1])) end
end

-- Unix seconds, both ways, at the edges of the 32-bit range.
local seconds_cases = {
  { 0, "1970-01-01T00:00:00Z" },
  { 951782400, "2000-02-29T00:00:00Z" },
  { 1700000000, "2023-11-14T22:13:20Z" },
  { -1, "1969-12-31T23:59:59Z" },
  { -86400, "1969-12-31T00:00:00Z" },
  { 2147483647, "2038-01-19T03:14:07Z" },
  { math.mininteger, "1901-12-13T20:45:52Z" },
  { -2208988800, "1900-01-01T00:00:00Z" },
}
for i, c in ipairs(seconds_cases) do
  local n = math.tointeger(c[1])
  if n then
    local tt = TIME.from_seconds(n)
    if tostring(tt) ~= c[2] then fail("seconds case %d: from_seconds gives %s", i, tostring(tt)) end
    local back = TIME.to_seconds(TIME.from_string(c[2]))
    if back ~= n or math.type(back) ~= "integer" then fail("seconds case %d: to_seconds gives %s", i, tostring(back)) end
  else
    -- beyond 32 bits: both directions refuse
    local ok, err = pcall(TIME.to_seconds, TIME.from_string(c[2]))
    if ok or not err:find("outside the 32-bit seconds range", 1, true) then fail("seconds case %d: %s", i, tostring(err)) end
    ok, err = pcall(TIME.from_seconds, c[1])
    if ok or not err:find("outside the 32-bit seconds range", 1, true) then fail("seconds case %d: %s", i, tostring(err)) end
  end
end
local edges = { { 2038, 1, 19, 3, 14, 8 }, { 1901, 12, 13, 20, 45, 51 } }
for i, e in ipairs(edges) do
  local ok, err = pcall(TIME.timestamp, table.unpack(e))
  if ok or not err:find("outside the 32-bit seconds range", 1, true) then fail("edge %d: %s", i, tostring(err)) end
end
if TIME.timestamp(1970, 1, 2) ~= 86400 then fail("TIME.timestamp") end
if TIME.to_seconds({ year = 1970, month = 1, day = 1, sec = 1.5 }) ~= 1.5 then fail("fractional seconds") end
if tostring(TIME.from_seconds(1.5)) ~= "1970-01-01T00:00:01.5Z" then fail("from_seconds of a fraction") end

-- Every day of a leap and a common year survives seconds -> text -> seconds.
for day = 0, 365 * 2 do
  local n = 1577836800 + day * 86400 + 3723 -- from 2020-01-01T01:02:03Z
  local text = TIME.to_string(TIME.from_seconds(n))
  local back = TIME.to_seconds(TIME.from_string(text))
  if back ~= n then fail("day %d: %s gives %s", day, text, tostring(back)) end
end

-- Comparison.
if not (TIME.new(2020, 1, 31) < TIME.new(2020, 2, 1)) then fail("<") end
if TIME.new(2020, 2, 30) ~= TIME.new(2020, 3, 1) then fail("== after normalisation") end
if not (TIME.new(2020, 3, 1) <= TIME.new(2020, 2, 30)) then fail("<=") end

-- Bad fields.
local bad = {
  { { 2020.5, 1, 1 }, "TIME: year must be an integer" },
  { { 2020, "x", 1 }, "TIME: month must be an integer" },
  { { nil, 1, 1 }, "TIME: year must be an integer" },
  { { 2020, 1, 1, 0, 0, "1" }, "TIME: sec must be a number" },
}
for i, c in ipairs(bad) do
  local ok, err = pcall(TIME.new, table.unpack(c[1], 1, 6))
  if ok or err ~= c[2] then fail("bad case %d: %s", i, tostring(err)) end
end
local ok, err = pcall(TIME.to_string, { year = 10000, month = 1, day = 1 })
if ok or not err:find("cannot be written in RFC 3339", 1, true) then fail("year 10000: %s", tostring(err)) end

print("timetable: ok")
