-- MessagePack encoder and decoder.
--
-- Encoder choices: the shortest integer form; a float as 0xca when it
-- survives a round trip through a 32-bit float, else 0xcb; a string that is
-- valid UTF-8 as str, any other as bin; a table whose keys iterate as
-- 1, 2, 3, ... (or an empty table) as an array, any other as a map in
-- iteration order. Other values are encoded by encoder_functions[name],
-- where name is the interpreter type or, for userdata, the runtime's type
-- (the class name of a value type); decoder_functions[first byte] reads
-- each form. Both tables may be extended (quillon_msgpack does).
--
-- Nothing raises: encode, encode_one, decode and decode_one return nil and
-- "cannot encode MessagePack" / "cannot decode MessagePack" on failure
-- (no encoder for a value, a table inside itself, truncated or malformed
-- data, nesting deeper than MAX_DEPTH).
--
-- Encoder function: f(value) -> bytes, raising on failure.
-- Decoder function: f(data, pos) -> value, position after it; pos is the
-- position of the first byte. Integers beyond 32 bits signed decode as floats.

local msgpack = {}

local char, byte, sub = string.char, string.byte, string.sub
local pack, unpack = string.pack, string.unpack
local concat = table.concat
local math_type = math.type
local utf8_len = utf8.len
local pairs, pcall, select, error, rawget = pairs, pcall, select, error, rawget

local lua_type = rawget(_G, "luatype") or type

local CANNOT_ENCODE = "cannot encode MessagePack"
local CANNOT_DECODE = "cannot decode MessagePack"
local MAX_DEPTH = 1000
msgpack.MAX_DEPTH = MAX_DEPTH

local encoder_functions = {}
local decoder_functions = {}
msgpack.encoder_functions = encoder_functions
msgpack.decoder_functions = decoder_functions

-- Encoder ------------------------------------------------------------------

local visiting = {} -- tables being encoded, against cycles

local function encode_value(v)
  local t = lua_type(v)
  if t == "userdata" then t = (rawget(_G, "type") or lua_type)(v) end
  local f = encoder_functions[t]
  if not f then error(CANNOT_ENCODE, 0) end
  return f(v)
end
msgpack.encode_value = encode_value

encoder_functions["nil"] = function() return "\xc0" end

encoder_functions.boolean = function(v) return v and "\xc3" or "\xc2" end

encoder_functions.number = function(v)
  if math_type(v) == "integer" then
    if v >= 0 then
      if v < 128 then return char(v) end
      if v <= 0xff then return char(0xcc, v) end
      if v <= 0xffff then return pack(">BI2", 0xcd, v) end
      return pack(">BI4", 0xce, v)
    end
    if v >= -32 then return char(v & 0xff) end
    if v >= -128 then return pack(">Bi1", 0xd0, v) end
    if v >= -32768 then return pack(">Bi2", 0xd1, v) end
    return pack(">Bi4", 0xd2, v)
  end
  if unpack(">f", pack(">f", v)) == v then return pack(">Bf", 0xca, v) end
  return pack(">Bd", 0xcb, v)
end

encoder_functions.string = function(v)
  local n = #v
  if utf8_len(v) then
    if n < 32 then return char(0xa0 | n) .. v end
    if n < 256 then return char(0xd9, n) .. v end
    if n < 65536 then return pack(">BI2", 0xda, n) .. v end
    return pack(">BI4", 0xdb, n) .. v
  end
  if n < 256 then return char(0xc4, n) .. v end
  if n < 65536 then return pack(">BI2", 0xc5, n) .. v end
  return pack(">BI4", 0xc6, n) .. v
end

local function container_head(n, fix, code16, code32)
  if n < 16 then return char(fix | n) end
  if n < 65536 then return pack(">BI2", code16, n) end
  return pack(">BI4", code32, n)
end

encoder_functions.table = function(t)
  if visiting[t] then error(CANNOT_ENCODE, 0) end
  visiting[t] = true
  local count, in_order = 0, true
  for k in pairs(t) do
    count = count + 1
    if in_order and k ~= count then in_order = false end
  end
  local parts = {}
  if in_order then
    parts[1] = container_head(count, 0x90, 0xdc, 0xdd)
    for i = 1, count do parts[i + 1] = encode_value(t[i]) end
  else
    parts[1] = container_head(count, 0x80, 0xde, 0xdf)
    local n = 1
    for k, v in pairs(t) do
      parts[n + 1] = encode_value(k)
      parts[n + 2] = encode_value(v)
      n = n + 2
    end
  end
  visiting[t] = nil
  return concat(parts)
end

-- Runs f with a fresh cycle set, so a failed encode leaves nothing behind.
local function guarded_encode(f, ...)
  local saved = visiting
  visiting = {}
  local ok, result = pcall(f, ...)
  visiting = saved
  if not ok then return nil, CANNOT_ENCODE end
  return result
end

local function encode_all(...)
  local parts = {}
  for i = 1, select("#", ...) do parts[i] = encode_value((select(i, ...))) end
  return concat(parts)
end

function msgpack.encode(...)
  return guarded_encode(encode_all, ...)
end

function msgpack.encode_one(v)
  return guarded_encode(encode_value, v)
end

-- Decoder ------------------------------------------------------------------

local depth = 0
local TWO_32 = 4294967296.0

local function bad() error(CANNOT_DECODE, 0) end

local function decode_value(data, pos)
  local b = byte(data, pos)
  local f = b and decoder_functions[b]
  if not f then bad() end
  return f(data, pos)
end
msgpack.decode_value = decode_value

-- `n` bytes starting at pos, refusing to read past the end. The bound is
-- compared with what is left, as pos + n may overflow 32-bit integers.
local function take(data, pos, n)
  if n < 0 or n > #data - pos + 1 then bad() end
  return sub(data, pos, pos + n - 1), pos + n
end

local function u32(data, pos)
  if pos + 3 > #data then bad() end
  local v = unpack(">i4", data, pos)
  if v < 0 then return v + TWO_32 end
  return v
end

local function decode_array(data, pos, n)
  if n > #data - pos + 1 then bad() end
  depth = depth + 1
  if depth > MAX_DEPTH then bad() end
  local res = {}
  for i = 1, n do res[i], pos = decode_value(data, pos) end
  depth = depth - 1
  return res, pos
end

local function decode_map(data, pos, n)
  if n > (#data - pos + 1) // 2 then bad() end
  depth = depth + 1
  if depth > MAX_DEPTH then bad() end
  local res = {}
  for _ = 1, n do
    local k, v
    k, pos = decode_value(data, pos)
    v, pos = decode_value(data, pos)
    if k == nil or k ~= k then bad() end
    res[k] = v
  end
  depth = depth - 1
  return res, pos
end

local function fixed(value)
  return function(_, pos) return value, pos + 1 end
end

for b = 0x00, 0x7f do decoder_functions[b] = fixed(b) end
for b = 0xe0, 0xff do decoder_functions[b] = fixed(b - 256) end
for b = 0xa0, 0xbf do
  decoder_functions[b] = function(data, pos) return take(data, pos + 1, b - 0xa0) end
end
for b = 0x90, 0x9f do
  decoder_functions[b] = function(data, pos) return decode_array(data, pos + 1, b - 0x90) end
end
for b = 0x80, 0x8f do
  decoder_functions[b] = function(data, pos) return decode_map(data, pos + 1, b - 0x80) end
end
decoder_functions[0xc0] = fixed(nil)
decoder_functions[0xc2] = fixed(false)
decoder_functions[0xc3] = fixed(true)

-- A reader of the fixed-size number after the first byte.
local function number(fmt, size)
  return function(data, pos)
    if pos + size > #data then bad() end
    return unpack(fmt, data, pos + 1), pos + 1 + size
  end
end

decoder_functions[0xca] = number(">f", 4)
decoder_functions[0xcb] = number(">d", 8)
decoder_functions[0xcc] = number(">I1", 1)
decoder_functions[0xcd] = number(">I2", 2)
decoder_functions[0xce] = function(data, pos) return u32(data, pos + 1), pos + 5 end
decoder_functions[0xcf] = function(data, pos)
  local hi, lo = u32(data, pos + 1), u32(data, pos + 5)
  if hi == 0 then return lo, pos + 9 end
  return hi * TWO_32 + lo, pos + 9
end
decoder_functions[0xd0] = number(">i1", 1)
decoder_functions[0xd1] = number(">i2", 2)
decoder_functions[0xd2] = number(">i4", 4)
decoder_functions[0xd3] = function(data, pos)
  if pos + 8 > #data then bad() end
  local hi, lo = unpack(">i4i4", data, pos + 1)
  -- within 32 bits signed exactly when the high word is the sign of the low
  if (hi == 0 and lo >= 0) or (hi == -1 and lo < 0) then return lo, pos + 9 end
  if lo < 0 then lo = lo + TWO_32 end
  return hi * TWO_32 + lo, pos + 9
end

-- Length-prefixed forms: first byte, a big-endian length of `size` bytes.
local function length_of(data, pos, size)
  if size == 4 then return u32(data, pos + 1), pos + 5 end
  if pos + size > #data then bad() end
  return unpack(size == 1 and ">I1" or ">I2", data, pos + 1), pos + 1 + size
end

local function bytes(size)
  return function(data, pos)
    local n, p = length_of(data, pos, size)
    return take(data, p, n)
  end
end

local function container(size, decode)
  return function(data, pos)
    local n, p = length_of(data, pos, size)
    return decode(data, p, n)
  end
end

decoder_functions[0xc4] = bytes(1)
decoder_functions[0xc5] = bytes(2)
decoder_functions[0xc6] = bytes(4)
decoder_functions[0xd9] = bytes(1)
decoder_functions[0xda] = bytes(2)
decoder_functions[0xdb] = bytes(4)
decoder_functions[0xdc] = container(2, decode_array)
decoder_functions[0xdd] = container(4, decode_array)
decoder_functions[0xde] = container(2, decode_map)
decoder_functions[0xdf] = container(4, decode_map)

-- Runs a decode with a fresh depth count; any failure is one answer.
local function guarded_decode(f, data, position)
  position = position or 1
  if lua_type(data) ~= "string" or math_type(position) ~= "integer" or position < 1 then
    return nil, CANNOT_DECODE
  end
  local saved = depth
  depth = 0
  local results = table.pack(pcall(f, data, position))
  depth = saved
  if not results[1] then return nil, CANNOT_DECODE end
  return table.unpack(results, 2, results.n)
end

local function decode_all(data, pos)
  local values, n = {}, 0
  while pos <= #data do
    n = n + 1
    values[n], pos = decode_value(data, pos)
  end
  return table.unpack(values, 1, n)
end

function msgpack.decode(data, position)
  return guarded_decode(decode_all, data, position)
end

function msgpack.decode_one(data, position)
  return guarded_decode(decode_value, data, position)
end

return msgpack
