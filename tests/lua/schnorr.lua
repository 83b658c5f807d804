-- conf: rngseed=hex:ff0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- Schnorr signatures on the first group of the pairing curve, loaded on request.
check_eq(require('crypto_schnorr_signature'), nil, "the module defines globals only")
check(p == ECP.prime() and o == ECP.order() and G == ECP.generator(), "curve globals")

local tag = "BIP0340/challenge"
local t = sha256(OCTET.from_string(tag))
check_eq(hash_tag(tag, OCTET.from_string("x")), sha256(t .. t .. OCTET.from_string("x")), "hash_tag")

local msgs = { OCTET.from_string("message"), OCTET.new(), sha256(OCTET.from_string("digest")) }
for i = 1, 6 do
  local kp = key_gen()
  check_eq(#kp.sk, 32, "secret key length")
  check_eq(#kp.pk, 48, "public key length")
  local P = pkey_gen(kp.sk)
  check_eq(P:x():fixed(48), kp.pk, "the public key is x of d·G")
  local m = msgs[(i - 1) % #msgs + 1]
  local sig = Sign(kp.sk, m)
  check_eq(#sig, 80, "signature length")
  check(Verify(kp.pk, m, sig), "signature verifies " .. i)
  -- any change fails
  check_fails(function() Verify(kp.pk, m .. OCTET.from_hex("00"), sig) end, "Verification failed", "other message " .. i)
  local r, s = sig:chop(48)
  local s2 = (BIG.new(s) + BIG.new(1)) % o
  check_fails(function() Verify(kp.pk, m, r .. s2:fixed(32)) end, "Verification failed", "other s " .. i)
end

local kp = key_gen()
local m = msgs[1]
local sig = Sign(kp.sk, m)
local r, s = sig:chop(48)
local failures = {
  { function() pkey_gen(nil) end, "no secret key found" },
  { function() pkey_gen(OCTET.random(31)) end, "invalid secret key: length is not of 32B" },
  { function() pkey_gen(OCTET.zero(32)) end, "invalid secret key, is zero" },
  { function() pkey_gen(OCTET.from_hex(string.rep("ff", 32))) end, "invalid secret key, overflow with curve order" },
  { function() Sign(OCTET.zero(32), m) end, "invalid secret key, is zero" },
  { function() Verify(kp.pk:sub(1, 47), m, sig) end, "lifting failed" },
  { function() Verify(kp.pk, m, p:fixed(48) .. s) end, "Verification failed, r overflows p" },
  { function() Verify(kp.pk, m, r .. OCTET.from_hex(string.rep("ff", 32))) end, "Verification failed, s overflows o" },
}
for i, c in ipairs(failures) do check_fails(c[1], c[2], "failure case " .. i) end

-- The short curve globals are the script's to reuse: signing does not read them.
p, o, G = nil, BIG.new(7), ECP.generator() * BIG.new(2)
local sig2 = Sign(kp.sk, m)
check(Verify(kp.pk, m, sig2), "signing after the curve globals changed")
check_eq(pkey_gen(kp.sk):x():fixed(48), kp.pk, "the public key after the curve globals changed")

print("schnorr: ok")
