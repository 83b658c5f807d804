-- CBOR (RFC 7049) encoder and decoder.
--
-- raw_encode(value):
--   nil, false, true   -> simple values 22, 20, 21
--   integer            -> major type 0 or 1 in the shortest head
--   float              -> 64-bit float (0xfb)
--   string             -> byte string (major type 2)
--   function           -> byte string of its address text
--   table              -> array when iteration meets the keys 1, 2, 3, ... in
--                         order (an empty table is an empty array), else a map
--                         in iteration order
-- A table inside itself fails with "CBOR: circular reference"; other types
-- fail with "CBOR: cannot encode a value of type <type>".
--
-- raw_decode(data) decodes exactly one item and refuses trailing bytes.
-- All major types are read, definite and indefinite lengths, half, single
-- and double floats. Tags are read and dropped (the tagged item is the
-- value), except the bignums 2 and 3, which become numbers. Numbers follow
-- the interpreter: integers that do not fit 32 bits signed become floats
-- (with the precision of a float). Nesting deeper than MAX_DEPTH, truncated
-- input, reserved codes, a null or NaN map key, a key met twice in one map
-- (as the interpreter compares keys, so 1 and 1.0 are one key), and simple
-- values other than false/true/null/undefined fail with a
-- "CBOR: ... at byte N" error.

local cbor = {}

local byte, char, sub, format = string.byte, string.char, string.sub, string.format
local pack, unpack = string.pack, string.unpack
local concat = table.concat
local math_type = math.type
local pairs, tostring, error, rawget = pairs, tostring, error, rawget

local lua_type = rawget(_G, "luatype") or type

local MAX_DEPTH = 1000
cbor.MAX_DEPTH = MAX_DEPTH

-- Encoder ------------------------------------------------------------------

-- Head of an item: major type and a non-negative 32-bit argument.
local function head(major, n)
  local mt = major << 5
  if n < 24 then return char(mt | n) end
  if n <= 0xff then return char(mt | 24, n) end
  if n <= 0xffff then return pack(">BI2", mt | 25, n) end
  return pack(">BI4", mt | 26, n)
end

local function type_name(v)
  return (rawget(_G, "type") or lua_type)(v)
end

local encode_into

local function encode_table(t, buf, n, stack)
  if stack[t] then error("CBOR: circular reference", 0) end
  stack[t] = true
  local count, in_order = 0, true
  for k in pairs(t) do
    count = count + 1
    if in_order and k ~= count then in_order = false end
  end
  if in_order then
    n = n + 1; buf[n] = head(4, count)
    for i = 1, count do n = encode_into(t[i], buf, n, stack) end
  else
    n = n + 1; buf[n] = head(5, count)
    for k, v in pairs(t) do
      n = encode_into(k, buf, n, stack)
      n = encode_into(v, buf, n, stack)
    end
  end
  stack[t] = nil
  return n
end

encode_into = function(v, buf, n, stack)
  local t = lua_type(v)
  n = n + 1
  if t == "string" then
    buf[n] = head(2, #v)
    n = n + 1; buf[n] = v
  elseif t == "number" then
    if math_type(v) == "integer" then
      -- -1 - v cannot overflow for a negative v
      buf[n] = v >= 0 and head(0, v) or head(1, -1 - v)
    else
      buf[n] = pack(">Bd", 0xfb, v)
    end
  elseif t == "table" then
    n = encode_table(v, buf, n - 1, stack)
  elseif t == "boolean" then
    buf[n] = v and "\xf5" or "\xf4"
  elseif t == "nil" then
    buf[n] = "\xf6"
  elseif t == "function" then
    local address = tostring(v):match("^%S+%s+(%S+)") or tostring(v)
    buf[n] = head(2, #address)
    n = n + 1; buf[n] = address
  else
    error("CBOR: cannot encode a value of type " .. type_name(v), 0)
  end
  return n
end

function cbor.raw_encode(value)
  local buf = {}
  local n = encode_into(value, buf, 0, {})
  return concat(buf, "", 1, n)
end

-- Decoder ------------------------------------------------------------------

local function fail(msg, pos)
  error(format("CBOR: %s at byte %d", msg, pos), 0)
end

local TWO_32 = 4294967296.0

-- Unsigned 32-bit big-endian word; above the integer range it is a float.
local function u32(data, pos)
  local v = unpack(">i4", data, pos)
  if v < 0 then return v + TWO_32 end
  return v
end

-- The argument of a head at pos: value (an integer, or a float beyond 32
-- bits signed) and the position after it. info 31 gives nil (indefinite).
local function argument(data, pos, info)
  if info < 24 then return info, pos + 1 end
  if info == 24 then
    local v = byte(data, pos + 1)
    if not v then fail("truncated input", pos) end
    return v, pos + 2
  end
  if info == 25 then
    if pos + 2 > #data then fail("truncated input", pos) end
    return unpack(">I2", data, pos + 1), pos + 3
  end
  if info == 26 then
    if pos + 4 > #data then fail("truncated input", pos) end
    return u32(data, pos + 1), pos + 5
  end
  if info == 27 then
    if pos + 8 > #data then fail("truncated input", pos) end
    local hi, lo = u32(data, pos + 1), u32(data, pos + 5)
    if hi == 0 then return lo, pos + 9 end
    return hi * TWO_32 + lo, pos + 9
  end
  if info == 31 then return nil, pos + 1 end
  fail("invalid additional information " .. info, pos)
end

-- A length that must fit the remaining input (each element needs at least
-- `unit` bytes), checked before anything is allocated; divided, not
-- multiplied, so that a long length cannot overflow 32-bit integers.
local function check_length(data, pos, length, unit, at)
  if math_type(length) ~= "integer" or length > (#data - pos + 1) // unit then
    fail("truncated input", at)
  end
end

local function half_float(h)
  local sign = (h & 0x8000) ~= 0 and -1 or 1
  local exp = (h >> 10) & 0x1f
  local mant = h & 0x3ff
  if exp == 0 then return sign * mant * 2.0 ^ -24 end
  if exp == 31 then
    if mant == 0 then return sign * math.huge end
    return 0.0 / 0.0
  end
  return sign * (1024 + mant) * 2.0 ^ (exp - 25)
end

local decode_item

-- Byte and text strings, definite or made of definite chunks.
local function decode_string(data, pos, major, length, start)
  if length then
    check_length(data, pos, length, 1, start)
    return sub(data, pos, pos + length - 1), pos + length
  end
  local parts, n = {}, 0
  while true do
    local ib = byte(data, pos)
    if not ib then fail("truncated input", pos) end
    if ib == 0xff then return concat(parts, "", 1, n), pos + 1 end
    if ib >> 5 ~= major or (ib & 31) == 31 then
      fail("invalid chunk in indefinite-length string", pos)
    end
    local len, p = argument(data, pos, ib & 31)
    check_length(data, p, len, 1, pos)
    n = n + 1; parts[n] = sub(data, p, p + len - 1)
    pos = p + len
  end
end

local function decode_array(data, pos, length, depth, start)
  local res = {}
  if length then
    check_length(data, pos, length, 1, start)
    for i = 1, length do res[i], pos = decode_item(data, pos, depth) end
    return res, pos
  end
  local i = 0
  while byte(data, pos) ~= 0xff do
    i = i + 1
    res[i], pos = decode_item(data, pos, depth)
  end
  return res, pos + 1
end

-- seen holds every key of the map so far, also those whose value is null.
local function set_member(res, seen, key, value, at)
  if key == nil then fail("map key is null", at) end
  if key ~= key then fail("map key is NaN", at) end
  if seen[key] then fail("duplicate map key", at) end
  seen[key] = true
  res[key] = value
end

local function decode_map(data, pos, length, depth, start)
  local res, seen = {}, {}
  local key, value
  if length then
    check_length(data, pos, length, 2, start)
    for _ = 1, length do
      local at = pos
      key, pos = decode_item(data, pos, depth)
      value, pos = decode_item(data, pos, depth)
      set_member(res, seen, key, value, at)
    end
    return res, pos
  end
  while byte(data, pos) ~= 0xff do
    local at = pos
    key, pos = decode_item(data, pos, depth)
    value, pos = decode_item(data, pos, depth)
    set_member(res, seen, key, value, at)
  end
  return res, pos + 1
end

-- Bignum tags: the bytes of a byte string, big-endian.
local function bignum(bytes, negative)
  local v = 0
  for i = 1, #bytes do
    local b = byte(bytes, i)
    if math_type(v) == "integer" and v <= (0x7fffffff - b) // 256 then
      v = v * 256 + b
    else
      v = v * 256.0 + b
    end
  end
  if negative then return -1 - v end
  return v
end

local function decode_simple(data, pos, info)
  if info == 20 then return false, pos + 1 end
  if info == 21 then return true, pos + 1 end
  if info == 22 or info == 23 then return nil, pos + 1 end
  if info == 25 then
    if pos + 2 > #data then fail("truncated input", pos) end
    return half_float(unpack(">I2", data, pos + 1)), pos + 3
  end
  if info == 26 then
    if pos + 4 > #data then fail("truncated input", pos) end
    return unpack(">f", data, pos + 1), pos + 5
  end
  if info == 27 then
    if pos + 8 > #data then fail("truncated input", pos) end
    return unpack(">d", data, pos + 1), pos + 9
  end
  if info == 31 then fail("unexpected break", pos) end
  if info == 24 then
    local v = byte(data, pos + 1)
    if not v then fail("truncated input", pos) end
    fail("unsupported simple value " .. v, pos)
  end
  if info < 24 then fail("unsupported simple value " .. info, pos) end
  fail("invalid additional information " .. info, pos)
end

decode_item = function(data, pos, depth)
  local ib = byte(data, pos)
  if not ib then fail("truncated input", pos) end
  local major, info = ib >> 5, ib & 31
  if major == 7 then return decode_simple(data, pos, info) end
  local start = pos
  local arg
  arg, pos = argument(data, pos, info)
  if major == 0 then
    if arg == nil then fail("indefinite length on an integer", start) end
    return arg, pos
  elseif major == 1 then
    if arg == nil then fail("indefinite length on an integer", start) end
    return -1 - arg, pos
  elseif major == 2 or major == 3 then
    return decode_string(data, pos, major, arg, start)
  end
  if depth >= MAX_DEPTH then fail("nesting deeper than " .. MAX_DEPTH .. " levels", start) end
  if major == 4 then return decode_array(data, pos, arg, depth + 1, start) end
  if major == 5 then return decode_map(data, pos, arg, depth + 1, start) end
  -- major 6: a tag and the item it applies to
  if arg == nil then fail("indefinite length on a tag", start) end
  local value
  value, pos = decode_item(data, pos, depth + 1)
  if arg == 2 or arg == 3 then
    if lua_type(value) ~= "string" then fail("bignum tag on a non-string", start) end
    value = bignum(value, arg == 3)
  end
  return value, pos
end

function cbor.raw_decode(data)
  if lua_type(data) ~= "string" then
    error("CBOR: decode expects a byte string, got " .. type_name(data), 0)
  end
  local value, pos = decode_item(data, 1, 0)
  if pos <= #data then fail("trailing bytes", pos) end
  return value
end

return cbor
