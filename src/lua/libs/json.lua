-- JSON encoder and decoder.
--
-- raw_encode(value) writes a value that holds no value types. Objects are
-- written with their keys in byte order so the same data always gives the
-- same text; arrays must be proper sequences. Numbers are written with the
-- interpreter's own conversion ("%d" for integers, "%.7g" plus ".0" for
-- integral-looking floats); a number given alone is returned as a number.
-- NaN and the infinities have no JSON text and fail ("unexpected number
-- value"). Tables nested deeper than 50000 levels fail with "stack
-- overflow".
--
-- raw_decode(text) parses exactly one JSON value, surrounded only by white
-- space. An object naming the same key twice is refused, so no reader of the
-- same text can see other values. Every failure reads
-- "The JSON input is not valid: <what> at line <l> col <c>"; a byte quoted in
-- the message is shown in hex unless it is printable ASCII. Nesting deeper
-- than MAX_DEPTH arrays and objects fails cleanly.
--
-- The work is native (json_codec): plain tables are written there, and
-- every text is read there. The tables whose metamethods decide what they
-- hold (those with a metatable), and objects with keys that are not all
-- strings (which fail in the key sort), are written by the Lua below, so
-- they behave as they always have.

local json = {}
local native = require('json_codec')

local find, match = string.find, string.match
local format, gsub, char = string.format, string.gsub, string.char
local concat = table.concat
local math_type, huge = math.type, math.huge
local tostring, pairs, ipairs, rawget, next, error =
  tostring, pairs, ipairs, rawget, next, error

-- The interpreter's own type: the runtime replaces the global `type` with
-- one that names value-type classes and keeps the original as `luatype`.
local lua_type = rawget(_G, "luatype") or type

local MAX_DEPTH = 1000
json.MAX_DEPTH = MAX_DEPTH

-- Encoder ------------------------------------------------------------------

local escapes = {
  ["\\"] = "\\\\", ['"'] = '\\"', ["\b"] = "\\b", ["\f"] = "\\f",
  ["\n"] = "\\n", ["\r"] = "\\r", ["\t"] = "\\t",
}
for code = 0, 31 do
  local c = char(code)
  if not escapes[c] then escapes[c] = format("\\u%04x", code) end
end

-- Anchored patterns: the matcher scans an anchored class run far faster
-- than it searches for a class.
local NEEDS_ESCAPE = '[\0-\31"\\]'
local NO_ESCAPE = '^[^\0-\31"\\]*$'

local function escaped(s)
  if find(s, NO_ESCAPE) then return s end
  return (gsub(s, NEEDS_ESCAPE, escapes))
end

local function quote(s)
  return '"' .. escaped(s) .. '"'
end

-- Type name for messages: the runtime's `type` when it is installed, so a
-- value type reports its class.
local function type_name(v)
  local f = rawget(_G, "type") or lua_type
  return f(v)
end

local function check_number(v)
  if v ~= v or v == huge or v == -huge then
    error("unexpected number value '" .. tostring(v) .. "'", 0)
  end
  return v
end

-- Object members are written in ascending key order: the keys are
-- collected and sorted with the interpreter's `<`, exactly as the runtime's
-- sort_pairs does (so a table mixing key types fails in the sort), but
-- without an iterator call per member.
local sort = table.sort

local encode_into

local function encode_array(t, buf, n, stack)
  n = n + 1; buf[n] = "["
  for i, v in ipairs(t) do
    if i > 1 then n = n + 1; buf[n] = "," end
    n = encode_into(v, buf, n, stack)
  end
  n = n + 1; buf[n] = "]"
  return n
end

-- The written form of each key, '{"key":' for a first member and ',"key":'
-- for the others, made once per key and encode call: documents repeat
-- their member names.
local first_member, next_member

local function member_prefix(cache, opening, k)
  local piece = opening .. '"' .. escaped(k) .. '":'
  cache[k] = piece
  return piece
end

local function encode_object(t, buf, n, stack)
  local keys, count = {}, 0
  for k in pairs(t) do count = count + 1; keys[count] = k end
  sort(keys)
  local k = keys[1]
  if lua_type(k) ~= "string" then
    error("invalid table: mixed or invalid key types", 0)
  end
  n = n + 1
  buf[n] = first_member[k] or member_prefix(first_member, "{", k)
  n = encode_into(t[k], buf, n, stack)
  for i = 2, count do
    k = keys[i]
    if lua_type(k) ~= "string" then
      error("invalid table: mixed or invalid key types", 0)
    end
    n = n + 1
    buf[n] = next_member[k] or member_prefix(next_member, ",", k)
    n = encode_into(t[k], buf, n, stack)
  end
  n = n + 1; buf[n] = "}"
  return n
end

local function encode_table(t, buf, n, stack)
  if stack[t] then error("circular reference", 0) end
  stack[t] = true
  if rawget(t, 1) ~= nil or next(t) == nil then
    local count = 0
    for k in pairs(t) do
      if lua_type(k) ~= "number" then
        error("invalid table: mixed or invalid key types", 0)
      end
      count = count + 1
    end
    local length = #t
    if count ~= length then
      local warn = rawget(_G, "warn")
      if warn then warn("JSON encoding error: table") end
      error("invalid table: sparse array (n=" .. count .. ", #val=" .. length .. ")", 0)
    end
    n = encode_array(t, buf, n, stack)
  else
    n = encode_object(t, buf, n, stack)
  end
  stack[t] = nil
  return n
end

encode_into = function(v, buf, n, stack)
  local t = lua_type(v)
  if t == "string" then
    buf[n + 1] = '"'; buf[n + 2] = escaped(v); buf[n + 3] = '"'
    n = n + 3
  elseif t == "number" then
    -- table.concat prints numbers with the interpreter's own conversion
    if math_type(v) == "float" then check_number(v) end
    n = n + 1; buf[n] = v
  elseif t == "table" then
    n = encode_table(v, buf, n, stack)
  elseif t == "boolean" then
    n = n + 1; buf[n] = v and "true" or "false"
  elseif t == "nil" then
    n = n + 1; buf[n] = "null"
  elseif t == "function" then
    n = n + 1; buf[n] = quote(match(tostring(v), "^%S+%s+(%S+)") or tostring(v))
  else
    error("unexpected type '" .. type_name(v) .. "'", 0)
  end
  return n
end

-- The text of table t, written here because it has a metatable (or keys that
-- are not all strings), given the tables being written around it.
local function encode_general(t, stack)
  local outer_first, outer_next = first_member, next_member
  first_member, next_member = {}, {}
  local buf = {}
  local n = encode_table(t, buf, 0, stack)
  first_member, next_member = outer_first, outer_next
  return concat(buf, "", 1, n)
end

function json.raw_encode(value)
  if lua_type(value) == "number" then
    if math_type(value) == "float" then check_number(value) end
    return value
  end
  return native.encode(value, encode_general)
end

-- The text of a converted copy of table t (value types replaced by
-- convert(v)) without making the copy, or nil where only the copy can tell.
function json.encode_converted(t, convert)
  return native.encode_converted(t, convert)
end

-- Decoder ------------------------------------------------------------------

function json.raw_decode(str)
  if lua_type(str) ~= "string" then
    error("expected argument of type string, got " .. type_name(str), 0)
  end
  return native.decode(str)
end

return json
