-- JSON as scripts and the engine use it (the global JSON).
--
-- encode converts every value type to text first (INSPECT.process) and then
-- writes the plain structure; decode reads the inputs KEYS and DATA: exactly
-- one JSON object or array, surrounded only by white space. Text around it,
-- or a second value after it, fails with the decoder's positioned error
-- instead of being skipped: two readers of one text must see the same
-- values. INSPECT and CONF are looked up when called, so this module can load
-- before them.

local json = require('json')

local JSON = {
  raw_encode = json.raw_encode,
  raw_decode = json.raw_decode,
}

local lua_type = rawget(_G, "luatype") or type

local function type_name(v)
  return (rawget(_G, "type") or lua_type)(v)
end

local function configured_encoding()
  local conf = rawget(_G, "CONF")
  local output = conf and conf.output
  local encoding = output and output.encoding
  return encoding and encoding.name
end

-- A table is written in one pass, converting value types on the way, when
-- that gives what the copy would; otherwise (or for any failure, whose message
-- the copy's encoding then gives) through the converted copy.
function JSON.encode(value, encoding)
  local format = encoding or configured_encoding()
  if lua_type(value) == "table" then
    local convert = INSPECT.conversion(format)
    local text = convert and json.encode_converted(value, convert)
    if text then return text end
  end
  return json.raw_encode(INSPECT.process(value, format))
end

-- Number keys of a decoded array, ascending, so holes left by null elements
-- cannot change the order of what is collected.
local function sorted_number_keys(t)
  local keys, n = {}, 0
  for k in pairs(t) do
    if lua_type(k) == "number" then n = n + 1; keys[n] = k end
  end
  table.sort(keys)
  return keys, n
end

-- An object as it is; an array's elements, in order and without holes, under
-- the key "array". (A decoded table has only string keys or only numbers.)
-- Only null elements leave holes: from a text without "null" the array is
-- the list already, built the same way.
local function as_dictionary(decoded, text)
  local first = next(decoded)
  if first == nil or lua_type(first) == "string" then return decoded end
  if not string.find(text, "null", 1, true) then return { array = decoded } end
  local keys, n = sorted_number_keys(decoded)
  local list = {}
  for i = 1, n do list[i] = decoded[keys[i]] end
  return { array = list }
end

function JSON.decode(text)
  if not text then error("JSON.decode called without argument", 2) end
  if lua_type(text) ~= "string" then
    error("JSON.decode argument of unsopported type: " .. lua_type(text), 2)
  end
  if #text <= 1 then error("JSON.decode argument is empty string", 2) end
  local decoded = json.raw_decode(text)
  if lua_type(decoded) ~= "table" then
    error("JSON decode has not returned a table", 2)
  end
  return as_dictionary(decoded, text)
end

function JSON.auto(x)
  local t = lua_type(x)
  if t == "table" then return JSON.encode(x) end
  if t == "string" then return JSON.decode(x) end
  error("JSON.auto unrecognised input type: " .. type_name(x), 2)
end

return JSON
