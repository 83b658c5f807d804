-- The check of secp256k1 secret keys that come from outside, shared by the
-- key store and the ECDH scenario. A key must be in the form this system
-- writes it: exactly 32 bytes, 1 <= k < n. Nothing is padded, cut or reduced,
-- so a key has one byte form and a short or wide input never signs.
local function check(sk, kind)
  local t = type(sk)
  if t ~= "quillon.octet" then
    error("Invalid " .. kind .. " secret key: " .. t .. ", not 32 bytes", 2)
  end
  if #sk ~= 32 then
    error("Invalid " .. kind .. " secret key: length " .. #sk .. ", not 32", 2)
  end
  if not ECDH.seccheck(sk) then
    error("Invalid " .. kind .. " secret key: zero or not below the group order", 2)
  end
  return sk
end

return { check = check }
