-- conf: rngseed=hex:000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- ECDH on secp256k1 through the script API: keys, sessions, ECDSA over messages and digests, points.
local E = require("ecdh")
local O = require("octet")
local H = require("hash")
local function X(text) if text == "" then return O.new() end return O.from_hex(text) end
local function hexof(o) return o:hex() or "" end
local N = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"
local G = "0479be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798483ada7726a3c4655da4fbfc0e1108a8fd17b448a68554199c47d08ffb10d4b8"
local G2 = "04c6047f9441ed7d6d3045406e95c07cd85c778e4b8cef3ca7abac09b95c709ee51ae168fea63dc339a3c58419466ceaeef7f632653266d0e1236431a950cfe52a"
local G3 = "04f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9388f7b0f632de8140fe337e62a37f3566500a99934c2231b6cb9fd7584b8e672"

-- The first draws of a run seeded with 00 01 .. 3f (the stream from byte 260 on): a key pair,
-- then a signature's nonce and blinding.
local kp = E.keygen()
check_eq(hexof(kp.private), "f436ec83996f6f8e366c255ff9104e70e55f23462eecb9e11ac0b806a965e374", "seeded secret")
check_eq(hexof(kp.public), "046eba9a96fc1ad20fb6a7a4bc4b3f95d5fe3fae5ae00d9fb96addfd10f9ebf8f3bf90fbb6583a73e138532711b46f18749136e5c608f484bb48069b52aec24c38", "seeded public key")
local seeded = E.sign(kp.private, "abc")
check_eq(hexof(seeded.r), "36f79e932b0fbef470693af861c67f7da92af32e0c8599dae7f87a4743b65441", "seeded r")
check_eq(hexof(seeded.s), "e9e2df17701ab4ca83960ce06ee416f5d2e16c8545cf97f5c72a9a20a6e1f75f", "seeded s (not normalised)")
check(E.pubgen(kp.private) == kp.public, "pubgen of the generated secret")
local other = E.keygen()
check(other.private ~= kp.private, "the next draw is another key")

-- Public key from a secret: a longer secret OCTET (extra leading zeros) is rewritten as its 32 bytes.
local PUBGEN = {
  {"0000000000000000000000000000000000000000000000000000000000000001", G, "0000000000000000000000000000000000000000000000000000000000000001"},
  {"0000000000000000000000000000000000000000000000000000000000000002", G2, "0000000000000000000000000000000000000000000000000000000000000002"},
  {"0000000000000000000000000000000000000000000000000000000000000003", G3, "0000000000000000000000000000000000000000000000000000000000000003"},
  {"000000000000000000000000000000000000000000000000000000000000000002", G2, "0000000000000000000000000000000000000000000000000000000000000002"},
  {"03", G3, "03"},  -- a short secret counts as left-padded
}
for _, case in ipairs(PUBGEN) do
  local sk = X(case[1])
  check_eq(hexof(E.pubgen(sk)), case[2], "pubgen of " .. case[1])
  check_eq(hexof(sk), case[3], "secret afterwards " .. case[1])
end
for _, bad in ipairs({"", string.rep("00", 32), N, "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364142"}) do
  check_fails(function() E.pubgen(X(bad)) end, "Invalid secret key passed as argument", "pubgen of [" .. bad .. "]")
end

-- Validation: canonical encodings of curve points only.
local Q = "04ef8092a4d1a29b32c02fa66f8204038f786bb6db6873c07a8b05b2afb5cca0b668cc2585fbba22b8424760a21fc7fe89f13e0f020d79924ace0a29c180118f1c"
local QX = "ef8092a4d1a29b32c02fa66f8204038f786bb6db6873c07a8b05b2afb5cca0b6"
local VALIDATION = {
  {G, true}, {Q, true}, {"02" .. QX, true}, {"03" .. QX, true},
  {"05" .. QX, false}, {"06" .. Q:sub(3), false}, {"07" .. Q:sub(3), false},
  {Q:sub(1, 128) .. "1d", false},                    -- Y changed: off the curve
  {Q:sub(1, 128), false}, {"02" .. QX:sub(1, 62), false},  -- short
  {Q .. "00", false}, {"02" .. QX .. "00", false},  -- trailing bytes
  {"", false},
}
for _, case in ipairs(VALIDATION) do
  for _, fn in ipairs({E.pubcheck, E.checkpub, E.validate}) do
    check_eq(fn(X(case[1])), case[2], "validation of " .. case[1])
  end
end

-- Coordinates and addition.
local x, y = E.pubxy(X(Q))
check_eq(hexof(x), QX, "X of a full key")
check_eq(hexof(y), Q:sub(67), "Y of a full key")
local only = table.pack(E.public_xy(X("02" .. QX)))
check_eq(only.n, 1, "a compressed key gives X alone")
check_eq(hexof(only[1]), QX, "X of a compressed key")
check_fails(function() E.pubxy(X("05" .. QX)) end, "Invalid public key passed as argument", "pubxy of an invalid key")
check_eq(hexof(E.add(X(G), X(G))), G2, "G + G")
check_eq(hexof(E.add(X(G2), X("02" .. G:sub(3, 66)))), G3, "2G + G, compressed input")
local minus_g = X("03" .. G:sub(3, 66))
check_fails(function() E.add(X(G), minus_g) end, "the sum is the point at infinity", "G + -G")
check_fails(function() E.add(X(G), X("05" .. QX)) end, "Invalid public key passed as argument", "add with an invalid key")

-- Sessions: the reference values, either argument order, both sides alike.
local SESSIONS = {
  {"d9dac27d49c8d9b66a42835aa6ca81e939823b71efd95bb5495dcadef053a20b", "04175f92fed6dfe9da48b43981943d3f3087ab51b0e488dd93c131e1b55348a70c793ef6a760ef54ba419e2dd7d3af395d3ff3a074161cb1b9ec2f8b07c89d2b36", "6138f9200627b3c259cb7cf091bf49e41fbc354c0ee91ee9bedc14a5518c186f", "39c66533d7f056106013c71c5d6f51f26ef7c6a8ed79e529fe4ba0ae046bca60"},
  {"865d5f112619c673a69dac9aff4f4e36acbc5eb27da6b7a1748b4905fff51c72", "04d9bcb62ad6dd0c89b2be81cbeb1ca023ecb3bcc5a9063e118aeac3b128a51881d9d63f5c7c3fb71bebe469fcadfcc6d3f6e49c3382938fdf7dfa18961f6163ae", "6138f9200627b3c259cb7cf091bf49e41fbc354c0ee91ee9bedc14a5518c186f", "39c66533d7f056106013c71c5d6f51f26ef7c6a8ed79e529fe4ba0ae046bca60"},
  {"57e3792181260cc1ec0cae69baddbd55812cfa7f60996e3f6d826deb1524e6a6", "04eb933caf463f61d736edc2fea8b6db6b250e262184484f1ae9eef3c5858c86f889bb325c28e2f40e329cedb3c99bdebf4b40df4b34dc823933fdb94161c39f28", "61076430bf3e14db446299849fb317f18e424963ac4a6b1a827275690905d06d", "e0a41805a91f4ce04d3303e055cd2ff98aa1a6631a56408ec72abd69e59d43ed"},
  {"0000000000000000000000000000000000000000000000000000000000000001", "04ab8a7a33a7781eaf16c86e23daed37d61986dff6f86f715096ba3e11afee666502fb0489e27c34c147b060d999c13511c3efded7da9fa72f84db592910ac62f2", "ab8a7a33a7781eaf16c86e23daed37d61986dff6f86f715096ba3e11afee6665", "795a5a1adae783480aae3154e0eaa7fbe8de28246b18735bb8c079383ca35ef7"},
}
for _, case in ipairs(SESSIONS) do
  local key, z = E.session(X(case[1]), X(case[2]))
  check_eq(hexof(z), case[3], "shared X")
  check_eq(hexof(key), case[4], "session key")
  local key2, z2 = E.session(X(case[2]), X(case[1]))
  check(key2 == key and z2 == z, "either argument order")
  check(key == H.new("sha256"):kdf2(z), "session key is KDF2-SHA-256 of X")
end
local ab_key, ab_z = E.session(kp.private, other.public)
local ba_key, ba_z = E.session(other.public, kp.private)
local key_b, z_b = E.session(other.private, kp.public)
check(ab_key == ba_key and ab_key == key_b and ab_z == z_b, "both sides derive the same session")
check_fails(function() E.session(kp.private, other.private) end, "ecdh_session: public key not found in any argument", "no public key")
check_fails(function() E.session(X(string.rep("00", 32)), kp.public) end, "Invalid secret key passed as argument", "zero secret")
check_fails(function() E.session(X(N), kp.public) end, "Invalid secret key passed as argument", "secret n")

-- Signatures over a message with a given k (SHA-512 digest, no low-s rule).
local SIGNATURES = {
  {"", "333fb6b597483d9e21dc2437e5d11565f0ffd1838d33fa06f4c80ce681d01d9b", "2b5363916737dc75af78776b404472017f645a269e6a732c5e18f6ca261d38c6", "a6fd58fd6f2cc9cdd59fcf7fa6ec40424c526d855b6070e3c81859bc06b0cf21", "aad9ff1f5481b1082a7ef943bf1abe364125fd0bd11e90cf2deba72b85142341"},
  {"61", "ad5194022856890430f3ec84281a154b289feebe80a468fb794253cd487fe77a", "039c4167e2ef7348230a3c33607f7600f5f73c9113fb188519c3c9023634313d", "6e5945b70e168574d68fa5450cb1201d7101b6f9e1506813a5b587b3e8368cca", "471b85c43a589eace85f303747c6d130d16826a48d2ab77693d926cc0fcef9c0"},
  {"616263", "c094ceba88fe11eda1cb2ba0a6851edd3f6fbd34a9504adb124922483f2e4bfb", "f3853245d8b522cdc9af8c0738eb90c848a4a3e7b3ace77159b10f0cfa34e3af", "e85a2620f560805c0a6cefdbdac0c8e0208b43079a3643981420655c73fbe031", "cd74b92f208c85bad9eba140ea042db81913a3990442a2009eb49d10642d280d"},
}
for _, case in ipairs(SIGNATURES) do
  local msg, sk, k = X(case[1]), X(case[2]), X(case[3])
  local sig = E.sign(sk, msg, k)
  check_eq(hexof(sig.r), case[4], "r of [" .. case[1] .. "]")
  check_eq(hexof(sig.s), case[5], "s of [" .. case[1] .. "]")
  local again = E.sign(sk, msg, k)
  check(again.r == sig.r and again.s == sig.s, "same k, same signature")
  check(E.verify(E.pubgen(sk), msg, sig), "verifies")
end

local VERIFY_PK = "0480910ca3c0da3ad97694a67153a2791114cd4c5a6c5bc44c1a958b0813d5d122e1bbc003e67f95874aaaa830ad710bd5c51df08ab3bf8e7b8d64d4ee6320da18"
local R = "ab4e420c45236d214ac7ff97621f1ad021290427988eaee22007aa9522932996"
local S = "aa40be80e5da30fe1cddcb2f60d55d55ed15d0d553a4a7426e5625400d41c24c"
local VERIFICATIONS = {
  {VERIFY_PK, "766572696679206d65", R, S, true},
  {"02" .. VERIFY_PK:sub(3, 66), "766572696679206d65", R, S, true},
  {VERIFY_PK, "776572696679206d65", R, S, false},
  {VERIFY_PK, "766572696679206d65", R:sub(1, 63) .. "7", S, false},
  {VERIFY_PK, "766572696679206d65", R, "55bf417f1a25cf01e32234d09f2aa2a8cd990c115ba3f8f9517c394cc2f47ef5", true},  -- n - s
  {VERIFY_PK, "766572696679206d65", "0000" .. R, S, true},          -- longer r: leading zeros only
  {VERIFY_PK, "766572696679206d65", "ffff" .. R, S, false},
  {VERIFY_PK, "766572696679206d65", N, S, false},                   -- r = n
  {VERIFY_PK, "766572696679206d65", R, "", false},                  -- s = 0
  {"05" .. VERIFY_PK:sub(3, 66), "766572696679206d65", R, S, false},
}
for i, case in ipairs(VERIFICATIONS) do
  check_eq(E.verify(X(case[1]), X(case[2]), {r = X(case[3]), s = X(case[4])}), case[5], "verification case " .. i)
end
local long_r = X("0000" .. R)
E.verify(X(VERIFY_PK), X("766572696679206d65"), {r = long_r, s = X(S)})
check_eq(hexof(long_r), "0000" .. R, "the signature is left as it was")
check_fails(function() E.verify(X(VERIFY_PK), "m", "sig") end, "signature argument invalid: not a table", "verify without a table")

-- Round trips with the run's generator, and tampering.
local msg = O.from_string("a message to sign")
local sig = E.sign(kp.private, msg)
check(E.verify(kp.public, msg, sig), "round trip")
check(not E.verify(kp.public, O.from_string("a message to sigN"), sig), "message changed")
check(not E.verify(other.public, msg, sig), "another key")
check(not E.verify(kp.public, msg, {r = sig.s, s = sig.r}), "r and s swapped")
check(not E.verify(kp.public, msg, {r = sig.r}), "s missing")
local sig2 = E.sign(kp.private, msg)
check(sig2.r ~= sig.r, "fresh nonce each time")

-- An r below 2^248 (k = 153): left-padded when given short.
local k153 = X(string.rep("00", 31) .. "99")
local low = E.sign(kp.private, msg, k153)
check_eq(hexof(low.r):sub(1, 2), "00", "r with a leading zero byte")
check(E.verify(kp.public, msg, {r = low.r:sub(2, 32), s = low.s}), "a short r counts as left-padded")

-- Nonces: 32 bytes are needed; one that is 0 mod n gives no signature.
check_fails(function() E.sign(kp.private, msg, X("0102")) end, "the nonce k must be 32 bytes, this is 2", "short nonce")
check_fails(function() E.sign(kp.private, msg, X(string.rep("00", 32))) end, "the nonce k gives no signature", "zero nonce")
check_fails(function() E.sign_hashed(kp.private, X(string.rep("11", 32)), 32, X(N)) end, "the nonce k gives no signature", "nonce n")
check_fails(function() E.sign(O.new(), msg) end, "Invalid secret key passed as argument", "empty secret")

-- Signatures over a digest.
local digest = H.new("sha256"):process(msg)
local k = X("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20")
local hs, ey = E.sign_hashed(kp.private, digest, #digest, k)
local hs2, ey2 = E.sign_hashed(kp.private, digest, #digest, k)
check(hs.r == hs2.r and hs.s == hs2.s and ey == ey2, "same nonce, same digest signature")
local _, ky = E.pubxy(E.pubgen(X(hexof(k))))
local kx = E.pubxy(E.pubgen(X(hexof(k))))
check(ey == ky, "ephemeral Y is the Y of k*G")
check(hs.r == kx, "r is the X of k*G")
check(E.verify_hashed(kp.public, digest, hs, #digest), "digest round trip")
check(not E.verify_hashed(kp.public, H.new("sha256"):process("other"), hs, 32), "digest changed")
local longer = digest .. X("abcdef")
local hs3, ey3 = E.sign_hashed(kp.private, longer, #longer, k)
check(hs3.r == hs.r and hs3.s == hs.s and ey3 == ey, "bytes past 32 do not count")
check(E.verify_hashed(kp.public, longer, hs, #longer), "longer digest verifies")
local rs, ry = E.sign_hashed(kp.private, digest, 32)
check(#ry == 32 and E.verify_hashed(kp.public, digest, rs, 32), "generator nonce")
-- A length that differs from the digest's is logged and signing goes on.
local mism = E.sign_hashed(kp.private, digest, 20, k)
check(mism.r == hs.r and mism.s == hs.s, "length mismatch only logged")
check(E.verify_hashed(kp.public, digest, hs, 64), "length mismatch only logged (verify)")
check_fails(function() E.sign_hashed(kp.private, digest) end, "missing 3rd argument: byte size of octet to sign", "no length")
check_fails(function() E.sign_hashed(kp.private, digest, "many") end, "missing 3rd argument: byte size of octet to sign", "length not a number")
check_fails(function() E.verify_hashed(kp.public, digest, hs) end, "invalid size zero for material to sign", "verify without length")
check_fails(function() E.verify_hashed(kp.public, digest, "sig", 32) end, "signature argument invalid: not a table", "verify_hashed without a table")
check(not E.verify_hashed(X("05" .. QX), digest, hs, 32), "invalid key: false")
