-- CBOR as scripts and the engine use it (the global CBOR).
--
-- encode converts each top-level object with the output conversion of its
-- codec (guess_outcast(check_codec(name)), leaf by leaf for tables) and
-- writes the result; decode reads one CBOR item. The engine functions are
-- looked up when called, so this module can load before them.

local cbor = require('cbor')

local lua_type = rawget(_G, "luatype") or type

local CBOR = {
  raw_encode = cbor.raw_encode,
  raw_decode = cbor.raw_decode,
  decode = cbor.raw_decode,
}

function CBOR.encode(t)
  if lua_type(t) ~= "table" then
    error("CBOR encode argument needs to be a table", 2)
  end
  local converted = {}
  for k, v in pairs(t) do
    local fun = guess_outcast(check_codec(k))
    if lua_type(v) == "table" then
      converted[k] = deepmap(function(leaf) return fun(leaf, k) end, v)
    else
      converted[k] = fun(v, k)
    end
  end
  return cbor.raw_encode(converted)
end

function CBOR.auto(x)
  local t = lua_type(x)
  if t == "table" then return CBOR.encode(x) end
  if t == "string" then return CBOR.decode(x) end
  error("CBOR.auto unrecognised input type: " .. (rawget(_G, "type") or lua_type)(x), 2)
end

return CBOR
