-- Calendar time tables (the global TIME), proleptic Gregorian, UTC.
--
-- A time table has the fields year, month, day, hour, min and sec; sec may
-- carry a fraction, the others are integers. Normalising carries seconds
-- into minutes, minutes into hours, hours into days and months into years,
-- then settles the day against the month lengths (leap years included), so
-- out-of-range and negative values move the date: {2020, 2, 30} becomes
-- 2020-03-01 and {2021, 1, 0} becomes 2020-12-31. A normalised table also
-- gets yday (1 = 1 January) and wday (1 = Sunday).
--
-- Script entry points:
--   TIME.from_string(text)  RFC 3339 -> time table as written and the offset
--                           in seconds ("Z" gives 0), or nil for anything else
--   TIME.to_string(t)       the normalised time as RFC 3339 in UTC ("Z")
--   TIME.from_seconds(n)    Unix seconds -> normalised time table
--   TIME.to_seconds(t)      time table -> Unix seconds
-- Integers are 32-bit here, so Unix seconds are limited to
-- 1901-12-13T20:45:52Z .. 2038-01-19T03:14:07Z; times outside fail with
-- "TIME: time outside the 32-bit seconds range" instead of losing precision
-- as floats.

local TIME = {}

local format, match = string.format, string.match
local floor, tointeger, math_type = math.floor, math.tointeger, math.type

local lua_type = rawget(_G, "luatype") or type

local Time = {}
Time.__index = Time
TIME.class = Time

local function is_leap(year)
  return (year % 4 == 0 and year % 100 ~= 0) or year % 400 == 0
end
TIME.is_leap = is_leap

local MONTH_LENGTHS = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 }

local function month_length(month, year)
  if month == 2 and is_leap(year) then return 29 end
  return MONTH_LENGTHS[month]
end
TIME.month_length = month_length

-- Days since 1970-01-01 of a valid civil date, and back (the era-based
-- method: 400-year eras of 146097 days, years starting in March).
local function days_from_civil(y, m, d)
  if m <= 2 then y = y - 1 end
  local era = y // 400
  local yoe = y - era * 400
  local doy = (153 * ((m + 9) % 12) + 2) // 5 + d - 1
  local doe = yoe * 365 + yoe // 4 - yoe // 100 + doy
  return era * 146097 + doe - 719468
end

local function civil_from_days(z)
  z = z + 719468
  local era = z // 146097
  local doe = z - era * 146097
  local yoe = (doe - doe // 1460 + doe // 36524 - doe // 146096) // 365
  local doy = doe - (365 * yoe + yoe // 4 - yoe // 100)
  local mp = (5 * doy + 2) // 153
  local d = doy - (153 * mp + 2) // 5 + 1
  local m = mp < 10 and mp + 3 or mp - 9
  local y = yoe + era * 400
  if m <= 2 then y = y + 1 end
  return y, m, d
end

local function integer_field(v, name)
  local i = lua_type(v) == "number" and tointeger(v)
  if not i then error("TIME: " .. name .. " must be an integer", 0) end
  return i
end

local function seconds_field(v)
  if lua_type(v) ~= "number" then error("TIME: sec must be a number", 0) end
  return tointeger(v) or v
end

-- Quotient and remainder of a floor division, the quotient as an integer.
local function carry(value, base)
  local q = value // base
  return tointeger(q) or q, value % base
end

-- Normalised fields of a date and time given by possibly out-of-range parts.
local function normalise(year, month, day, hour, min, sec)
  local c
  c, sec = carry(sec, 60)
  min = min + c
  c, min = carry(min, 60)
  hour = hour + c
  c, hour = carry(hour, 24)
  day = day + c
  c, month = carry(month - 1, 12)
  year, month = year + c, month + 1
  local days = days_from_civil(year, month, 1) + day - 1
  year, month, day = civil_from_days(days)
  return year, month, day, hour, min, sec, days
end
TIME.normalise = function(year, month, day, hour, min, sec)
  local y, mo, d, h, mi, s = normalise(year, month or 1, day or 1, hour or 0, min or 0, sec or 0)
  return y, mo, d, h, mi, s
end

local function fields(t)
  return integer_field(t.year, "year"), integer_field(t.month or 1, "month"),
         integer_field(t.day or 1, "day"), integer_field(t.hour or 0, "hour"),
         integer_field(t.min or 0, "min"), seconds_field(t.sec or 0)
end

function TIME.new(year, month, day, hour, min, sec)
  local t = year
  if lua_type(year) ~= "table" then
    t = { year = year, month = month, day = day, hour = hour, min = min, sec = sec }
  end
  local y, mo, d, h, mi, s = fields(t)
  return setmetatable({ year = y, month = mo, day = d, hour = h, min = mi, sec = s }, Time)
end

function Time:normalise()
  local y, mo, d, h, mi, s, days = normalise(fields(self))
  self.year, self.month, self.day, self.hour, self.min, self.sec = y, mo, d, h, mi, s
  self.yday = days - days_from_civil(y, 1, 1) + 1
  self.wday = (days + 4) % 7 + 1
  return self
end

function Time:clone()
  return TIME.new(self)
end

-- Unix seconds -----------------------------------------------------------

local MIN_DAYS, MAX_DAYS = -24856, 24855
local MIN_LAST_SECOND = 74752 -- 20:45:52 on day MIN_DAYS
local MAX_LAST_SECOND = 11647 -- 03:14:07 on day MAX_DAYS

local function out_of_range()
  error("TIME: time outside the 32-bit seconds range (1901-12-13T20:45:52Z to 2038-01-19T03:14:07Z)", 0)
end

function Time:timestamp()
  local y, mo, d, h, mi, s, days = normalise(fields(self))
  local whole = floor(s)
  local fraction = s - whole
  local of_day = h * 3600 + mi * 60 + whole
  if days < MIN_DAYS or days > MAX_DAYS
     or (days == MIN_DAYS and of_day < MIN_LAST_SECOND)
     or (days == MAX_DAYS and of_day > MAX_LAST_SECOND) then
    out_of_range()
  end
  -- stepping through days + 1 keeps the product inside 32 bits
  local seconds = days < 0 and (days + 1) * 86400 + (of_day - 86400) or days * 86400 + of_day
  if fraction ~= 0 then return seconds + fraction end
  return seconds
end

function TIME.to_seconds(t)
  if getmetatable(t) ~= Time then t = TIME.new(t) end
  return t:timestamp()
end

function TIME.timestamp(year, month, day, hour, min, sec)
  return TIME.new(year, month, day, hour, min, sec):timestamp()
end

function TIME.from_seconds(n)
  if lua_type(n) ~= "number" or n ~= n then error("TIME: seconds must be a number", 0) end
  local whole = floor(n)
  if math_type(whole) ~= "integer" then out_of_range() end
  local fraction = n - whole
  local days, of_day = whole // 86400, whole % 86400
  local y, mo, d = civil_from_days(days)
  local sec = of_day % 60
  if fraction ~= 0 then sec = sec + fraction end
  return TIME.new(y, mo, d, of_day // 3600, of_day % 3600 // 60, sec):normalise()
end
TIME.new_from_timestamp = TIME.from_seconds

-- RFC 3339 -----------------------------------------------------------------

local function seconds_text(sec)
  local whole = floor(sec)
  local text = format("%02d", whole)
  local ms = floor((sec - whole) * 1000 + 0.5)
  if ms >= 1000 then ms = 999 end
  if ms > 0 then text = text .. (format(".%03d", ms):gsub("0+$", "")) end
  return text
end

function Time:rfc_3339()
  local t = self:clone():normalise()
  if t.year < 0 or t.year > 9999 then
    error("TIME: year " .. t.year .. " cannot be written in RFC 3339", 0)
  end
  return format("%04d-%02d-%02dT%02d:%02d:", t.year, t.month, t.day, t.hour, t.min)
         .. seconds_text(t.sec) .. "Z"
end
Time.__tostring = Time.rfc_3339

function TIME.to_string(t)
  if getmetatable(t) ~= Time then t = TIME.new(t) end
  return t:rfc_3339()
end

local RFC_3339 = "^(%d%d%d%d)%-(%d%d)%-(%d%d)[Tt](%d%d):(%d%d):(%d%d)(%.?%d*)(.*)$"

local function zone_offset(zone)
  if zone == "Z" or zone == "z" then return 0 end
  local sign, hh, mm = match(zone, "^([+-])(%d%d):(%d%d)$")
  if not sign then return nil end
  hh, mm = tonumber(hh), tonumber(mm)
  if hh > 23 or mm > 59 then return nil end
  local offset = hh * 3600 + mm * 60
  return sign == "-" and -offset or offset
end

function TIME.from_string(text)
  if lua_type(text) ~= "string" then return nil end
  local y, mo, d, h, mi, s, fraction, zone = match(text, RFC_3339)
  if not y then return nil end
  if fraction ~= "" and not match(fraction, "^%.%d+$") then return nil end
  local offset = zone_offset(zone)
  if not offset then return nil end
  y, mo, d, h, mi = tonumber(y), tonumber(mo), tonumber(d), tonumber(h), tonumber(mi)
  local sec = tonumber(s)
  if mo < 1 or mo > 12 or d < 1 or d > month_length(mo, y) or h > 23 or mi > 59 or sec > 60 then
    return nil
  end
  if fraction ~= "" then sec = sec + tonumber("0" .. fraction) end
  return TIME.new(y, mo, d, h, mi, sec), offset
end

-- Comparison of normalised times, field by field (no range limit).
local function key(t)
  local n = t:clone():normalise()
  return { n.year, n.month, n.day, n.hour, n.min, n.sec }
end

local function compare(a, b)
  local ka, kb = key(a), key(b)
  for i = 1, 6 do
    if ka[i] ~= kb[i] then return ka[i] < kb[i] and -1 or 1 end
  end
  return 0
end

function Time.__eq(a, b) return compare(a, b) == 0 end
function Time.__lt(a, b) return compare(a, b) < 0 end
function Time.__le(a, b) return compare(a, b) <= 0 end

return TIME
