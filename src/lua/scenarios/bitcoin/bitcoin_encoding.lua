-- Bitcoin encodings: little-endian integers and CompactSize, secp256k1 secret
-- keys in WIF, strict DER signatures, and amounts in bitcoin and satoshi. Part of
-- the global BTC (crypto_bitcoin).

local lua_type = luatype or type
local format, match, rep = string.format, string.match, string.rep

local B = require_once("bitcoin_bytes")
local bytes, byte, first_byte, as_big = B.bytes, B.byte, B.first_byte, B.as_big

local SECP256K1_ORDER = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"

local BTC = {}

-- Integers ---------------------------------------------------------------------

function BTC.to_uint(n, width)
  local b = as_big(n):fixed(width, false)
  if #b > width then
    error("Value too large for an unsigned integer of " .. width .. " bytes", 2)
  end
  return b
end

function BTC.encode_compact_size(n)
  if lua_type(n) == "number" and math.type(n) == "integer" and n >= 0 and n <= 252 then
    return byte(n)
  end
  local b = as_big(n)
  local width = #b:octet()
  if width == 1 and b < BIG.new(253) then return b:fixed(1) end
  if width <= 2 then return bytes("fd") .. BTC.to_uint(b, 2) end
  if width <= 4 then return bytes("fe") .. BTC.to_uint(b, 4) end
  return bytes("ff") .. BTC.to_uint(b, 8)
end

-- Secret keys and WIF ------------------------------------------------------------

local function order()
  return BIG.new(bytes(SECP256K1_ORDER))
end

-- A secp256k1 secret key must be 32 bytes with a value in 1 .. n - 1.
function BTC.check_secret(sk, level)
  level = (level or 1) + 1
  if type(sk) ~= "quillon.octet" or #sk ~= 32 then
    error("Invalid bitcoin key size: " .. tostring(type(sk) == "quillon.octet" and #sk or type(sk)), level)
  end
  local k = BIG.new(sk)
  if k == BIG.new(0) or not (k < order()) then
    error("Invalid bitcoin key: secret out of range", level)
  end
  return sk
end

function BTC.wif_to_sk(wif)
  if type(wif) ~= "quillon.octet" then
    error("invalid bitcoin key type, not an octet: " .. type(wif), 3)
  end
  if #wif ~= 38 then error("Invalid bitcoin key, wrong WIF size: " .. #wif .. " bytes", 3) end
  local version = wif:sub(1, 1):hex()
  if version ~= "ef" and version ~= "80" then
    error("Invalid bitcoin key version: " .. version, 3)
  end
  if wif:sub(34, 34):hex() ~= "01" then
    error("Invalid bitcoin key compression byte: " .. wif:sub(34, 34):hex(), 3)
  end
  if HASH.dsha256(wif:sub(1, 34)):sub(1, 4) ~= wif:sub(35, 38) then
    error("Invalid bitcoin key: checksum mismatch", 3)
  end
  return BTC.check_secret(wif:sub(2, 33), 3)
end

function BTC.sk_to_wif(sk, network)
  if type(sk) ~= "quillon.octet" or #sk ~= 32 then
    error("Invalid bitcoin key size: " .. tostring(type(sk) == "quillon.octet" and #sk or type(sk)), 2)
  end
  local body = bytes(network == "testnet" and "ef" or "80") .. sk .. bytes("01")
  return body .. HASH.dsha256(body):sub(1, 4)
end

function BTC.address_from_public_key(pk)
  return HASH.hash160(pk)
end

-- DER signatures ---------------------------------------------------------------------

-- The minimal form of a non-negative integer: no leading zero byte unless the
-- next byte has its high bit set.
local function der_integer(x)
  local b = BIG.new(x):octet()
  if first_byte(b) >= 128 then b = bytes("00") .. b end
  return bytes("02") .. byte(#b) .. b
end

function BTC.encode_der_signature(sig)
  local body = der_integer(sig.r) .. der_integer(sig.s)
  return bytes("30") .. byte(#body) .. body
end

local function der_failure()
  error("Invalid DER signature", 3)
end

-- Reads one INTEGER at position pos (strict: minimal, positive, at most 32 bytes
-- of value); returns it as 32 bytes and the position after it.
local function read_der_integer(raw, a, pos)
  if pos + 1 > #a or a[pos] ~= 2 then der_failure() end
  local len = a[pos + 1]
  local first = pos + 2
  if len == 0 or first + len - 1 > #a then der_failure() end
  if a[first] >= 128 then der_failure() end
  if len > 1 and a[first] == 0 and a[first + 1] < 128 then der_failure() end
  local value = raw:sub(first, first + len - 1)
  if a[first] == 0 and len > 1 then value = value:sub(2, #value) end
  if #value > 32 then der_failure() end
  return value:pad(32), first + len
end

function BTC.decode_der_signature(raw)
  if type(raw) ~= "quillon.octet" or #raw < 8 or #raw > 72 then der_failure() end
  local a = raw:array()
  if a[1] ~= 0x30 or a[2] ~= #raw - 2 then der_failure() end
  local r, pos = read_der_integer(raw, a, 3)
  local s, after = read_der_integer(raw, a, pos)
  if after ~= #raw + 1 then der_failure() end
  return { r = r, s = s }
end

-- Amounts -----------------------------------------------------------------------------

-- Interpreter numbers are single-precision floats once they have a fraction, so
-- only integers are taken as numbers; anything else must be decimal text.
local function integer_text(v, what)
  if lua_type(v) == "number" then
    if math.type(v) ~= "integer" then
      error("Invalid " .. what .. " amount: the number " .. tostring(v)
            .. " loses digits, write amounts as decimal text", 3)
    end
    if v < 0 then error("Invalid " .. what .. " amount: " .. tostring(v), 3) end
    return format("%d", v)
  end
  if type(v) == "quillon.octet" then v = v:string() end
  if lua_type(v) ~= "string" then error("Invalid " .. what .. " amount: " .. type(v), 3) end
  return v
end

-- A BIG count of satoshi from decimal text or an integer number.
function BTC.satoshi_value(v)
  local text = integer_text(v, "satoshi")
  if not match(text, "^%d+$") then error("Invalid satoshi amount: " .. text, 2) end
  return BIG.from_decimal(text)
end

function BTC.value_btc_to_satoshi(v)
  local text = integer_text(v, "bitcoin")
  local whole, fraction = match(text, "^(%d*)%.?(%d*)$")
  if not whole or (whole == "" and fraction == "") then
    error("Invalid bitcoin amount: " .. text, 2)
  end
  if #fraction > 8 then error("Satoshi is the smallest unit of measure", 2) end
  return BIG.from_decimal(whole .. fraction .. rep("0", 8 - #fraction))
end

function BTC.value_satoshi_to_btc(big)
  local digits = big:decimal()
  local text
  if #digits <= 8 then
    text = "0." .. rep("0", 8 - #digits) .. digits
  else
    text = digits:sub(1, #digits - 8) .. "." .. digits:sub(#digits - 7)
  end
  text = text:gsub("0+$", ""):gsub("%.$", "")
  if text == "" then return "0" end
  return text
end

return BTC
