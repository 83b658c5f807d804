-- The JSON codec as it was written in Lua alone, kept as the reference that the native
-- codec (src/lua/libs/json.lua and its json_codec module) is compared with, result for result
-- and message for message (tests/lua/json_differential.lua).
--
-- raw_encode(value) writes a value that holds no value types. Objects are
-- written with their keys in byte order so the same data always gives the
-- same text; arrays must be proper sequences. Numbers are written with the
-- interpreter's own conversion ("%d" for integers, "%.7g" plus ".0" for
-- integral-looking floats); a number given alone is returned as a number.
-- NaN and the infinities have no JSON text and fail ("unexpected number
-- value"). Deeply nested tables end in the interpreter's "stack overflow"
-- error, never in a crash.
--
-- raw_decode(text) parses exactly one JSON value, surrounded only by white
-- space. An object naming the same key twice is refused, so no reader of the
-- same text can see other values. Every failure reads
-- "The JSON input is not valid: <what> at line <l> col <c>"; a byte quoted in
-- the message is shown in hex unless it is printable ASCII.
-- The parser is recursive with an explicit limit of MAX_DEPTH nested arrays
-- and objects, so hostile input fails cleanly instead of growing the stack.
-- Both directions build their output in buffers, so time is linear in size.

local json = {}

local byte, sub, find, match = string.byte, string.sub, string.find, string.match
local format, gsub, char = string.format, string.gsub, string.char
local concat = table.concat
local math_type, huge = math.type, math.huge
local utf8_char = utf8.char
local tostring, tonumber, pairs, ipairs, rawget, next, error =
  tostring, tonumber, pairs, ipairs, rawget, next, error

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

function json.raw_encode(value)
  if lua_type(value) == "number" then
    if math_type(value) == "float" then check_number(value) end
    return value
  end
  local outer_first, outer_next = first_member, next_member
  first_member, next_member = {}, {}
  local buf = {}
  local n = encode_into(value, buf, 0, {})
  first_member, next_member = outer_first, outer_next
  return concat(buf, "", 1, n)
end

-- Decoder ------------------------------------------------------------------

local function decode_error(str, idx, msg)
  local line, line_start, pos = 1, 1, 1
  while true do
    local nl = find(str, "\n", pos, true)
    if not nl or nl >= idx then break end
    line, line_start, pos = line + 1, nl + 1, nl + 1
  end
  error(format("The JSON input is not valid: %s at line %d col %d",
               msg, line, idx - line_start + 1), 0)
end

-- The byte at i as a message quotes it: raw control bytes or a piece of a
-- UTF-8 sequence would garble the log line.
local function shown_byte(str, i)
  local c = byte(str, i)
  if not c then return "" end
  if c >= 32 and c < 127 then return char(c) end
  return format("\\x%02X", c)
end

-- A key as a message quotes it: control bytes in hex, the rest as it is.
local function shown_text(s)
  return (gsub(s, "[\0-\31\127]", function(c) return format("\\x%02X", byte(c)) end))
end

local function skip_space(str, i)
  local c = byte(str, i)
  if c == 32 or c == 10 or c == 13 or c == 9 then
    local _, e = find(str, "^[ \t\r\n]*", i)
    return e + 1
  end
  return i
end

local unescape = {
  [34] = '"', [92] = "\\", [47] = "/", [98] = "\b", [102] = "\f",
  [110] = "\n", [114] = "\r", [116] = "\t",
}

local function codepoint_to_utf8(cp)
  if cp > 0x10ffff then error(format("invalid unicode codepoint '%x'", cp), 0) end
  return utf8_char(cp)
end


local PLAIN_RUN = '^[^\0-\31"\\]*'

-- str:byte(i) is the opening quote; returns the text and the index after
-- the closing quote.
local function parse_string(str, i)
  local j = i + 1
  local start = j
  local parts, np = nil, 0
  while true do
    local _, e = find(str, PLAIN_RUN, j)
    local x = e + 1
    local c = byte(str, x)
    if not c then decode_error(str, i, "expected closing quote for string") end
    if c == 34 then
      if not parts then return sub(str, start, x - 1), x + 1 end
      np = np + 1; parts[np] = sub(str, start, x - 1)
      return concat(parts, "", 1, np), x + 1
    elseif c == 92 then
      parts = parts or {}
      np = np + 1; parts[np] = sub(str, start, x - 1)
      local e = byte(str, x + 1)
      if e == 117 then -- \u
        local hex = match(str, "^%x%x%x%x", x + 2)
        if not hex then decode_error(str, x, "invalid unicode escape in string") end
        local cp = tonumber(hex, 16)
        j = x + 6
        if cp >= 0xd800 and cp <= 0xdbff then
          local low = match(str, "^\\u([dD][c-fC-F]%x%x)", j)
          if low then
            cp = (cp - 0xd800) * 0x400 + (tonumber(low, 16) - 0xdc00) + 0x10000
            j = j + 6
          end
        end
        np = np + 1; parts[np] = codepoint_to_utf8(cp)
      else
        local r = e and unescape[e]
        if not r then
          decode_error(str, x, "invalid escape char '" .. shown_byte(str, x + 1) .. "' in string")
        end
        np = np + 1; parts[np] = r
        j = x + 2
      end
      start = j
    else
      decode_error(str, x, "control character in string")
    end
  end
end

local DELIMITED = "^([^ \t\r\n%]},]*)"

local function parse_number(str, i)
  local _, e, s = find(str, DELIMITED, i)
  local n = tonumber(s)
  if not n then decode_error(str, i, "invalid number '" .. s .. "'") end
  return n, e + 1
end

local literals = { ["true"] = true, ["false"] = false }

local function parse_literal(str, i)
  local _, e, word = find(str, DELIMITED, i)
  local v = literals[word]
  if v == nil and word ~= "null" then
    decode_error(str, i, "invalid literal '" .. word .. "'")
  end
  return v, e + 1
end

-- First byte of a scalar value -> its parser.
local parsers = {
  [34] = parse_string, [45] = parse_number,
  [116] = parse_literal, [102] = parse_literal, [110] = parse_literal,
}
for c = 48, 57 do parsers[c] = parse_number end

local parse_object, parse_array

local function parse_value(str, i, depth)
  local c = byte(str, i)
  if c == 123 then return parse_object(str, i, depth + 1) end
  if c == 91 then return parse_array(str, i, depth + 1) end
  local f = c and parsers[c]
  if not f then
    decode_error(str, i, "unexpected character '" .. shown_byte(str, i) .. "'")
  end
  return f(str, i)
end

-- Inside arrays and objects each value is read together with the delimiter
-- after it, in one pattern match for the common shapes: a plain string (no
-- escapes) or a number. Whatever the fast patterns do not take goes through
-- the general parsers, which report errors at their exact positions.
local PLAIN_STRING_THEN_DELIM = '^"([^\0-\31"\\]*)"[ \t\r\n]*([,%]}]?)'
local NUMBER_THEN_DELIM = '^([^ \t\r\n%]},]+)[ \t\r\n]*([,%]}]?)'
local PLAIN_KEY_THEN_VALUE = '^[ \t\r\n]*"([^\0-\31"\\]*)"[ \t\r\n]*:[ \t\r\n]*()(.)'
local DELIM_BYTE = { [","] = 44, ["]"] = 93, ["}"] = 125 }
local BYTE_OF = {}
for c = 0, 255 do BYTE_OF[char(c)] = c end
local NUMBER_START = { [45] = true }
for c = 48, 57 do NUMBER_START[c] = true end

-- The byte of the delimiter at or after i (after white space) and its position.
local function delimiter(str, i)
  local c = byte(str, i)
  if c == 44 or c == 93 or c == 125 then return c, i end
  i = skip_space(str, i)
  return byte(str, i), i
end

-- The value starting at i, whose first byte is c, then the delimiter
-- byte after it and the delimiter's position.
local function value_then_delimiter(str, i, c, depth)
  local v, _, e, d
  if c == 34 then
    _, e, v, d = find(str, PLAIN_STRING_THEN_DELIM, i)
    if not v then v, e = parse_string(str, i); e = e - 1; d = "" end
  elseif NUMBER_START[c] then
    _, e, v, d = find(str, NUMBER_THEN_DELIM, i)
    local n = tonumber(v)
    if not n then decode_error(str, i, "invalid number '" .. v .. "'") end
    v = n
  else
    v, e = parse_value(str, i, depth)
    return v, delimiter(str, e)
  end
  if d ~= "" then return v, DELIM_BYTE[d], e end
  return v, delimiter(str, e + 1)
end

parse_array = function(str, i, depth)
  if depth > MAX_DEPTH then
    decode_error(str, i, "nesting deeper than " .. MAX_DEPTH .. " levels")
  end
  local res, n = {}, 0
  i = skip_space(str, i + 1)
  local c = byte(str, i)
  while c ~= 93 do
    local v, delim
    v, delim, i = value_then_delimiter(str, i, c, depth)
    n = n + 1
    res[n] = v
    if delim == 93 then break end
    if delim ~= 44 then decode_error(str, i, "expected ']' or ','") end
    i = skip_space(str, i + 1)
    c = byte(str, i)
  end
  return res, i + 1
end

parse_object = function(str, i, depth)
  if depth > MAX_DEPTH then
    decode_error(str, i, "nesting deeper than " .. MAX_DEPTH .. " levels")
  end
  local res, nulls = {}, nil
  i = i + 1
  while true do
    local key_at = i
    local _, _, key, at, first = find(str, PLAIN_KEY_THEN_VALUE, i)
    if key then
      i = at
      first = BYTE_OF[first]
    else
      i = skip_space(str, i)
      local c = byte(str, i)
      if c == 125 then return res, i + 1 end
      if c ~= 34 then decode_error(str, i, "expected string for key") end
      key, i = parse_string(str, i)
      i = skip_space(str, i)
      if byte(str, i) ~= 58 then decode_error(str, i, "expected ':' after key") end
      i = skip_space(str, i + 1)
      first = byte(str, i)
    end
    if res[key] ~= nil or (nulls and nulls[key]) then
      decode_error(str, skip_space(str, key_at), "duplicate key '" .. shown_text(key) .. "'")
    end
    local v, delim
    v, delim, i = value_then_delimiter(str, i, first, depth)
    if v == nil then
      nulls = nulls or {}
      nulls[key] = true
    else
      res[key] = v
    end
    if delim == 125 then return res, i + 1 end
    if delim ~= 44 then decode_error(str, i, "expected '}' or ','") end
    i = i + 1
  end
end

function json.raw_decode(str)
  if lua_type(str) ~= "string" then
    error("expected argument of type string, got " .. type_name(str), 0)
  end
  local res, i = parse_value(str, skip_space(str, 1), 0)
  i = skip_space(str, i)
  if i <= #str then decode_error(str, i, "trailing garbage") end
  return res
end

return json
