-- conf: rngseed=hex:000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- The forms of secret keys, signature values and GCM IVs that the script functions take: one
-- value has one accepted form, and nothing is cut, reduced or silently refused.
local E = require("ecdh")
local A = require("aes")
local O = require("octet")
local function X(text) if text == "" then return O.new() end return O.from_hex(text) end

local N = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"
local GOOD = "2bd806c97f0e00af1a1fc3328fa763a9269723c8db8fac4f93af71db186d6e90"
local THREE = string.rep("00", 31) .. "03"
local K = "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20"

-- Secret keys: shorter values are left-padded, longer ones may only carry leading zeros; 0 and
-- values of n or more are refused by every function that takes a secret.
local WIDE = "Invalid secret key passed as argument: 33 bytes, more than 32"
local RANGE = "Invalid secret key passed as argument: zero or not below the group order"
local SECRETS = {
  {"32 bytes", X(GOOD), GOOD},
  {"33 bytes, leading zero", X("00" .. GOOD), GOOD},
  {"40 bytes, leading zeros", X(string.rep("00", 8) .. GOOD), GOOD},
  {"one byte", X("03"), THREE},
  {"a BIG in its shortest form", BIG.new(X("03")), THREE},
  {"33 bytes, leading 01", X("01" .. GOOD), nil, WIDE},
  {"33 bytes, leading ff", X("ff" .. GOOD), nil, WIDE},
  {"empty", O.new(), nil, RANGE},
  {"zero", X(string.rep("00", 32)), nil, RANGE},
  {"n", X(N), nil, RANGE},
  {"n + 1", X(N:sub(1, 63) .. "2"), nil, RANGE},
  {"2^256 - 1", X(string.rep("ff", 32)), nil, RANGE},
  {"n behind a zero byte", X("00" .. N), nil, RANGE},
}
local peer = E.keygen()
local msg = O.from_string("Pay Bob 10 coins")
local digest = HASH.new("sha256"):process(msg)
local USES = {
  pubgen = function(sk) return E.pubgen(sk) end,
  session = function(sk) return E.session(sk, peer.public) end,
  sign = function(sk) return E.sign(sk, msg, X(K)).s end,
  sign_hashed = function(sk) return E.sign_hashed(sk, digest, #digest, X(K)).s end,
}
for name, use in pairs(USES) do
  for _, case in ipairs(SECRETS) do
    local what = name .. " with " .. case[1]
    if case[3] then
      check(use(case[2]) == use(X(case[3])), what .. ": same result as the 32-byte form")
    else
      check_fails(function() use(case[2]) end, case[4], what)
    end
  end
end

-- r and s of a signature: leading zero bytes are accepted, any other wider value is 2^256 or
-- more and fails, as do 0 and values of n or more; verification answers false, never an error.
local sk = X(GOOD)
local pk = E.pubgen(sk)
local sig = E.sign(sk, msg, X(K))
local hsig = E.sign_hashed(sk, digest, #digest, X(K))
local function forms(r, s)
  r, s = r:hex(), s:hex()
  return {
    {"as signed", r, s, true},
    {"r with a leading zero byte", "00" .. r, s, true},
    {"s with two leading zero bytes", r, "0000" .. s, true},
    {"r + 2^256 (a leading 01)", "01" .. r, s, false},
    {"s + 2^256 (a leading 01)", r, "01" .. s, false},
    {"s + 2^256 behind a zero byte", r, "0001" .. s, false},
    {"r = 0", string.rep("00", 32), s, false},
    {"s = 0", r, string.rep("00", 32), false},
    {"r = n", N, s, false},
    {"s = n", r, N, false},
    {"r = n + 1", N:sub(1, 63) .. "2", s, false},
    {"s = 2^256 - 1", r, string.rep("ff", 32), false},
  }
end
for _, case in ipairs(forms(sig.r, sig.s)) do
  local given = {r = X(case[2]), s = X(case[3])}
  check_eq(E.verify(pk, msg, given), case[4], "verify, " .. case[1])
  check_eq(given.r:hex(), case[2], "verify leaves r as given, " .. case[1])
end
for _, case in ipairs(forms(hsig.r, hsig.s)) do
  check_eq(E.verify_hashed(pk, digest, {r = X(case[2]), s = X(case[3])}, #digest), case[4],
           "verify_hashed, " .. case[1])
end

-- AES-GCM IVs: 12 bytes or more, however long, in both modules and both directions.
local key = X(string.rep("42", 32))
local header = O.from_string("DefaultHeader")
local GCM = {
  {"ECDH", E.aead_encrypt, E.aead_decrypt},
  {"AES", A.gcm_encrypt, A.gcm_decrypt},
}
local tags = {}
for _, n in ipairs({12, 13, 128, 129, 257, 4096}) do
  local iv = O.from_hex(string.rep("a5", n))
  for _, gcm in ipairs(GCM) do
    local what = gcm[1] .. " with an IV of " .. n .. " bytes"
    local cipher, tag = gcm[2](key, msg, iv, header)
    local plain, tag2 = gcm[3](key, cipher, iv, header)
    check(plain == msg and tag2 == tag, what .. ": round trip")
    if tags[n] then check(tags[n] == tag, what .. ": same tag in both modules") end
    tags[n] = tag
  end
end
check(tags[128] ~= tags[129] and tags[257] ~= tags[4096], "every IV length counts")
for _, gcm in ipairs(GCM) do
  check_fails(function() gcm[2](key, msg, X(string.rep("a5", 11)), header) end, "ECDH encryption aborted",
              gcm[1] .. " encryption with an 11-byte IV")
  check_fails(function() gcm[3](key, msg, X(string.rep("a5", 11)), header) end, "ECDH decryption aborted",
              gcm[1] .. " decryption with an 11-byte IV")
end
