-- conf: rngseed=hex:000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- The script additions of the value-type wrappers: HASH shortcuts, BIG.sqrt, points from
-- hashes, and the ECDH key and signature helpers.

-- HASH: published digests through the shortcuts and the cached hashers.
local abc = OCTET.from_string("abc")
local digest_cases = {
  { sha256, abc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
  { sha512, abc, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                 .. "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f" },
  { HASH.dsha256, abc, "4f8b42c22dd3729b519ba6f68d2da7cc5b2d606d05daed5ad5128cc03e6c6358" },
  -- the compressed public key of the secret key 1 and its well-known hash
  { HASH.hash160, OCTET.from_hex("0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798"),
    "751e76e8199196d454941c45d1b3a323f1433bd6" },
}
for i, c in ipairs(digest_cases) do
  check_eq(c[1](c[2]):hex(), c[3], "digest case " .. i)
end
check_eq(type(SHA256), "quillon.hash", "SHA256 cached after use")
local cached = SHA256
sha256(abc)
check(rawequal(SHA256, cached), "SHA256 reused")
check_eq(sha256("abc"):hex(), digest_cases[1][3], "sha256 of a string")
local kdf_cases = {
  { nil, sha256(abc .. OCTET.from_hex("00000001")) },
  { 256, sha256(abc .. OCTET.from_hex("00000001")) },
  { 32, sha256(abc .. OCTET.from_hex("00000001")) },
  { 512, sha512(abc .. OCTET.from_hex("00000001")) },
  { 64, sha512(abc .. OCTET.from_hex("00000001")) },
}
for i, c in ipairs(kdf_cases) do
  check_eq(KDF(abc, c[1]), c[2], "KDF case " .. i)
end
check_fails(function() KDF(abc, 128) end, "HASH bits not supported: 128", "KDF of unsupported bits")

-- BIG.sqrt: the integer square root.
local sqrt_cases = {
  { "17", "4" }, { "16", "4" }, { "0", "0" }, { "1", "1" }, { "2", "1" }, { "3", "1" },
  { "99", "9" }, { "100", "10" },
  { "1000000000000000000000000000000", "1000000000000000" },
  { "1000000000000000000000000000001", "1000000000000000" },
}
for i, c in ipairs(sqrt_cases) do
  check_eq(BIG.sqrt(BIG.from_decimal(c[1])):decimal(), c[2], "sqrt case " .. i)
end
check_eq(BIG.sqrt(BIG.max()):hex(), string.rep("ff", 24), "sqrt of 2^384 - 1 is 2^192 - 1")

-- Points from hashes and random points.
local msg = OCTET.from_string("point")
check(ECP.hashtopoint(msg) == ECP.mapit(sha512(msg)), "ECP.hashtopoint")
check(ECP2.hashtopoint(msg) == ECP2.mapit(sha512(msg)), "ECP2.hashtopoint")
for _, class in ipairs({ECP, ECP2}) do
  local a, b = class.random(), class.random()
  check(isquill(type(a)) and a ~= b, "random points differ")
end
check_eq(luatype(fp12), "table", "the FP12 module opens with ECP2")

-- ECDH: compressed keys.
local one = OCTET.from_hex(string.rep("00", 31) .. "01")
local g = ECDH.pubgen(one)
check_eq(ECDH.compress_public_key(g):hex(), "0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798", "G compressed")
check_eq(ECDH.sk_to_pubc(one), ECDH.compress_public_key(g), "sk_to_pubc")
check_fails(function() ECDH.sk_to_pubc(OCTET.random(31)) end, "Invalid ecdh private key size: 31", "31-byte key")
check_fails(function() ECDH.sk_to_pubc(OCTET.random(33)) end, "Invalid ecdh private key size: 33", "33-byte key")
local odd_even = { [2] = 0, [3] = 0 }
for _ = 1, 24 do
  local kp = ECDH.keygen()
  local c = ECDH.compress_public_key(kp.public)
  check_eq(#c, 33, "compressed length")
  local prefix = c:sub(1, 1):hex()
  odd_even[prefix == "02" and 2 or 3] = odd_even[prefix == "02" and 2 or 3] + 1
  check_eq(ECDH.uncompress_public_key(c), kp.public, "uncompress(compress(pk))")
  check(ECDH.pubcheck(c), "the compressed key is valid")
end
check(odd_even[2] > 0 and odd_even[3] > 0, "both prefixes met")
check_fails(function() ECDH.uncompress_public_key(OCTET.from_hex("04") .. OCTET.random(32)) end, nil, "bad prefix")
-- x = 5 has no point on secp256k1 (5^3 + 7 = 132 is not a square modulo p)
check_fails(function() ECDH.uncompress_public_key(OCTET.from_hex("02" .. string.rep("00", 31) .. "05")) end,
            nil, "x without a point")

-- ECDH: low-s signatures over a digest.
local half = BIG.new(OCTET.from_hex("7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0"))
local kp = ECDH.keygen()
for i = 1, 16 do
  local digest = sha256(OCTET.from_string("message " .. i))
  local sig, y = ECDH.sign_ecdh(kp.private, digest)
  check(BIG.new(sig.s) < half, "low s " .. i)
  check_eq(#y, 32, "ephemeral Y")
  check(ECDH.verify_hashed(kp.public, digest, sig, #digest), "signature verifies " .. i)
end

print("wrappers: ok")
