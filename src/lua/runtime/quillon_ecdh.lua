-- ECDH (secp256k1) as scripts use it: compressed public keys, low-s
-- signatures over a digest, compressed keys from secret keys.

local ecdh = require('ecdh')

local FIELD_PRIME = "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc2f"
-- (p + 1) / 4: p is 3 mod 4, so this power of a square is one of its roots
local SQRT_EXPONENT = "3fffffffffffffffffffffffffffffffffffffffffffffffffffffffbfffff0c"
local HALF_ORDER = "7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0"

local function big_hex(text)
  return BIG.new(OCTET.from_hex(text))
end

function ecdh.compress_public_key(pk)
  local x, y = ecdh.pubxy(pk)
  local prefix = BIG.new(y):parity() and "03" or "02"
  return OCTET.from_hex(prefix) .. x
end

function ecdh.uncompress_public_key(pk)
  local prefix = pk:sub(1, 1):hex()
  assert(prefix == "02" or prefix == "03", "Invalid compressed public key prefix: " .. tostring(prefix))
  local x = BIG.new(pk:sub(2, #pk))
  local p = big_hex(FIELD_PRIME)
  local rhs = (x:modmul(x, p):modmul(x, p) + BIG.new(7)) % p
  local y = rhs:modpower(big_hex(SQRT_EXPONENT), p)
  assert(y:modsqr(p) == rhs, "Invalid compressed public key: x is not on the curve")
  -- BIG subtraction works modulo the pairing curve's order: negate modulo p instead
  if y:parity() ~= (prefix == "03") then y = y:modneg(p) end
  return OCTET.from_hex("04") .. x:fixed(32) .. y:fixed(32)
end

-- Each attempt signs with a fresh random nonce; about half give a low s.
function ecdh.sign_ecdh(sk, data)
  local half = big_hex(HALF_ORDER)
  while true do
    local sig, y = ecdh.sign_hashed(sk, data, #data)
    if BIG.new(sig.s) < half then return sig, y end
  end
end

function ecdh.sk_to_pubc(sk)
  if #sk ~= 32 then error("Invalid ecdh private key size: " .. #sk, 2) end
  return ecdh.compress_public_key(ecdh.pubgen(sk))
end

return ecdh
