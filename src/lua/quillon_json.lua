-- JSON as scripts and the engine use it (the global JSON).
--
-- encode converts every value type to text first (INSPECT.process) and then
-- writes the plain structure; decode accepts one or more concatenated JSON
-- objects or arrays and merges them into one table. INSPECT, CONF and the
-- native jsontok are looked up when called, so this module can load before
-- them.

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

function JSON.encode(value, encoding)
  return json.raw_encode(INSPECT.process(value, encoding or configured_encoding()))
end

-- Number keys of a decoded piece, ascending, so holes left by null array
-- elements cannot change the order of what is appended.
local function sorted_number_keys(t)
  local keys, n = {}, 0
  for k in pairs(t) do
    if lua_type(k) == "number" then n = n + 1; keys[n] = k end
  end
  table.sort(keys)
  return keys, n
end

local function merge(result, piece)
  for k, v in pairs(piece) do
    if lua_type(k) == "string" then result[k] = v end
  end
  local keys, n = sorted_number_keys(piece)
  if n == 0 then return end
  local list = result.array
  if list == nil then list = {}; result.array = list end
  local len = #list
  for i = 1, n do
    len = len + 1
    list[len] = piece[keys[i]]
  end
end

function JSON.decode(text)
  if not text then error("JSON.decode called without argument", 2) end
  if lua_type(text) ~= "string" then
    error("JSON.decode argument of unsopported type: " .. lua_type(text), 2)
  end
  if #text <= 1 then error("JSON.decode argument is empty string", 2) end
  local result = {}
  local piece, rest = jsontok(text)
  while piece do
    local decoded = json.raw_decode(piece)
    if lua_type(decoded) ~= "table" then
      error("JSON decode has not returned a table", 2)
    end
    merge(result, decoded)
    piece, rest = jsontok(rest)
  end
  return result
end

function JSON.auto(x)
  local t = lua_type(x)
  if t == "table" then return JSON.encode(x) end
  if t == "string" then return JSON.decode(x) end
  error("JSON.auto unrecognised input type: " .. type_name(x), 2)
end

return JSON
