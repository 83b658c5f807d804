-- OCTET as scripts use it (OCTET and O), and the six global conversion
-- functions. Each goes both ways: a text valid in the encoding becomes an
-- OCTET, a plain text or a value type becomes encoded text.

local O = require('octet')

local lua_type = luatype or type

local function octet_of(v)
  if type(v) == "quillon.octet" then return v end
  return v:octet()
end

-- One conversion: `valid` recognises the encoded text, `decode` reads it,
-- `encode` writes an OCTET. Numbers and tables pass unchanged when
-- `keep_plain` is set; nil fails when `nil_fails` is set.
local function conversion(valid, decode, encode, keep_plain, nil_fails)
  return function(x)
    local t = lua_type(x)
    if t == "string" then
      if valid(x) then return decode(x) end
      return encode(O.from_string(x))
    end
    if t == "number" or t == "table" then
      if keep_plain then return x end
      return
    end
    if t == "userdata" and isquill(type(x)) then return encode(octet_of(x)) end
    if x == nil and nil_fails then error("Internal data conversion on nil", 2) end
  end
end

hex = conversion(O.is_hex, O.from_hex, O.to_hex, true, false)
bin = conversion(O.is_bin, O.from_bin, O.to_bin, true, false)
base64 = conversion(O.is_base64, O.from_base64, O.to_base64, true, true)
url64 = conversion(O.is_url64, O.from_url64, O.to_url64, true, true)
base58 = conversion(O.is_base58, O.from_base58, O.to_base58, false, false)

-- Encodings tried, in order, on a text given to str().
local str_readers = {
  { O.is_url64, O.from_url64 },
  { O.is_base64, O.from_base64 },
  { O.is_base58, O.from_base58 },
  { O.is_hex, O.from_hex },
  { O.is_bin, O.from_bin },
}

function str(x)
  local t = lua_type(x)
  if t == "string" and x ~= "" then
    for _, reader in ipairs(str_readers) do
      if reader[1](x) then return reader[2](x):string() end
    end
    return x
  end
  if t == "userdata" and isquill(type(x)) then return octet_of(x):string() end
  error("automatic str() conversion failed for type: " .. type(x), 2)
end

return O
