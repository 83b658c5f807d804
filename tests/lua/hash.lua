-- HASH objects: digests, streaming, HMAC, KDF2, PBKDF2 and the BIP39 seed through the script API.
local H = require("hash")
local O = require("octet")
local function X(text) if text == "" then return O.new() end return O.from_hex(text) end
local function hexof(o) return o:hex() or "" end

local DIGESTS = {
  {algorithm = "sha256", message = "", digest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  {algorithm = "sha384", message = "", digest = "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
  {algorithm = "sha512", message = "", digest = "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
  {algorithm = "sha3_256", message = "", digest = "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
  {algorithm = "sha3_512", message = "", digest = "a69f73cca23a9ac5c8b567dc185a756e97c982164fe25859e0d1dcc1475c80a615b2123af1f5f94c11e3e9402c3ac558f500199d95b6d3e301758586281dcd26"},
  {algorithm = "sha256", message = "616263", digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  {algorithm = "sha384", message = "616263", digest = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
  {algorithm = "sha512", message = "616263", digest = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  {algorithm = "sha3_256", message = "616263", digest = "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
  {algorithm = "sha3_512", message = "616263", digest = "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0"},
  {algorithm = "sha256", message = "030a11181f262d343b424950575e656c737a81888f969da4abb2b9c0c7ced5dce3eaf1f8ff060d141b222930373e454c535a61686f767d848b9299a0a7aeb5bcc3cad1d8dfe6edf4fb020910171e252c333a41484f565d646b727980878e959ca3aab1b8bfc6cdd4dbe2e9f0f7fe050c131a21282f363d444b525960676e757c838a91989fa6ad", digest = "357ebb96ceaad098f322cd545ff898c7948507845a63c727fcf6b27ff37ceac4"},
  {algorithm = "sha3_256", message = "030a11181f262d343b424950575e656c737a81888f969da4abb2b9c0c7ced5dce3eaf1f8ff060d141b222930373e454c535a61686f767d848b9299a0a7aeb5bcc3cad1d8dfe6edf4fb020910171e252c333a41484f565d646b727980878e959ca3aab1b8bfc6cdd4dbe2e9f0f7fe050c131a21282f363d444b525960676e757c838a91989fa6adb4", digest = "743bd32e775ac7387a57d4d574c89ddef5ebcb08bb5cc6b88c55a27b5035cc45"},
  {algorithm = "sha3_512", message = "030a11181f262d343b424950575e656c737a81888f969da4abb2b9c0c7ced5dce3eaf1f8ff060d141b222930373e454c535a61686f767d848b9299a0a7aeb5bcc3cad1d8dfe6edf4fb020910171e252c333a41484f565d646b727980878e959ca3aab1b8bfc6cdd4dbe2e9f0f7fe050c131a21282f363d444b525960676e757c838a91989fa6adb4", digest = "62c81b78426786e5a5d431082d98857c7e6b1988fd721478386233be5c19731cea3944dc24e192fb976e422d8bd31524c35026e615ab54c31a58ab772abfe6d7"},
}
local HMACS = {
  {hash = "sha256", key = "", message = "95c2366c6bef13a3af006a1c52a17db1236d54788d60d41e18ace05b7ad67fa175ed1727d652d00115b626bb582558db040b", tag = "5c8ad617217b9818f56c3c4907e3831d2e2f5d6ced209130860c426316bc8a8f"},
  {hash = "sha256", key = "", message = "", tag = "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  {hash = "sha256", key = "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", message = "4869205468657265", tag = "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
  {hash = "sha256", key = "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", message = "fdb76b9ac0fbbb9cb25ab260553881682d4351a60ce94bf7edd263a23306993fe009c70d3ac2e378c2ecfd846e84d9ef00ef", tag = "c207fc4e90bece880e4d169426212ca1ee204f58fca9a841b0c0f6f14a356904"},
  {hash = "sha512", key = "", message = "9b5c4f2517022dd19c16cf05174da7838bc8d99571b3a987d6eca93f20dbdb829ecb0b6bbd6fb51831887b2a2b26ea66baec", tag = "083683dc7e1f4d71fa0825e0356aadcbaed70188fb6d6742deb1f22863b869e076590a4b0926236c2b5feb4cda21c4315374078f75f4567033acd2b5ffb37fb8"},
  {hash = "sha512", key = "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", message = "4869205468657265", tag = "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
  {hash = "sha512", key = "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", message = "6b18204c3cf668a213ffec9fd807bc8cf62f0cd16b23cc088ec5ba8fb349963fa7015b7f28a5838049516ec520dea7c97642", tag = "c5698f0a85459fb52510bfd79273328707e74837b588ad72c9d113d9cfaa24d3122f0c65e5289dd91d4158044d08fca10977b9b79823ad10c396a9b4eb612f47"},
}
local KDF2S = {
  {hash = "sha256", secret = "", key = "b40711a88c7039756fb8a73827eabe2c0fe5a0346ca7e0a104adc0fc764f528d"},
  {hash = "sha256", secret = "278fc41cbf59a30c4b55456c5f2aa403a80f77b5e9aabd6ae2f5ad9b7bd2dfd0", key = "9a6cdec8b0161543577753896fc37163f3d31014a0869daa67f608a2622e1888"},
  {hash = "sha384", secret = "ec0e771b9f3ad9201f4a2f21ea39d9ffb9907b0db46b6424cd42ccaf5b72740d", key = "c5e1d9ca09e76fe2ecf89095aba4d8cb16edbafb28b531f9b239543e186b6454f425ab3bb29f4ae31b8c9747c801193a"},
  {hash = "sha512", secret = "7fc191a0caf96fe1c6ab74784309c46866a1d941937c10db9c82dabc1d002420", key = "d88827b705d5e3eb2a05d69c73afe6ea68fd54d8187e2e18302d65496501697a0d3261202c1e59ad76d97bb496a2f2349be3d061376e69d7196cd6aa5c30adce"},
}
local PBKDF2S = {
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 1, length = 16, key = "120fb6cffcf8b32c43e7225256c4f837"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 1, length = 32, key = "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 1, length = 64, key = "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b4dbf3a2f3dad3377264bb7b8e8330d4efc7451418617dabef683735361cdc18c"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 1, length = 100, key = "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b4dbf3a2f3dad3377264bb7b8e8330d4efc7451418617dabef683735361cdc18c22cd7fe60fa40e91c65849e1f60c0d8b62a7b2dbd0d3dfd75fb8498a5c2131ab02b66de5"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 2, length = 16, key = "ae4d0c95af6b46d32d0adff928f06dd0"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 2, length = 32, key = "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 2, length = 64, key = "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43830651afcb5c862f0b249bd031f7a67520d136470f5ec271ece91c07773253d9"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 2, length = 100, key = "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43830651afcb5c862f0b249bd031f7a67520d136470f5ec271ece91c07773253d93e676b079cae1219a000f8b4b1a0a3ba5ea65902f57c39e37264af9e6ce4a282b44cd732"},
  {hash = "sha256", password = "70617373776f7264", salt = "73616c74", iterations = 5000, length = 16, key = "8fc2bcffbb4b1ac9b9de03588d390f3d"},
  {hash = "sha512", password = "70617373776f7264", salt = "73616c74", iterations = 1, length = 16, key = "867f70cf1ade02cff3752599a3a53dc4"},
  {hash = "sha512", password = "70617373776f7264", salt = "73616c74", iterations = 1, length = 32, key = "867f70cf1ade02cff3752599a3a53dc4af34c7a669815ae5d513554e1c8cf252"},
}

-- Names: prefixes compared ignoring case, in order; the object keeps the name as given.
local NAMES = {
  {nil, 32}, {"sha256", 32}, {"SHA512", 64}, {"Sha384", 48}, {"sha256-anything", 32},
  {"sha3_256", 32}, {"SHA3_512", 64}, {"keccak256", 32}, {"RIPEMD160", 20},
}
for _, case in ipairs(NAMES) do
  local h = H.new(case[1])
  check_eq(#h:process("abc"), case[2], "digest length of " .. tostring(case[1]))
end
check_eq(getmetatable(H.new()).__name, "quillon.hash", "class name")
for _, name in ipairs({"md5", "sha2", "sha3", "keccak", "ripemd", ""}) do
  check_fails(function() H.new(name) end, "Hash algorithm not known: " .. name, "unknown " .. name)
end
check_fails(function() H.octet("sha256") end, "hash class expected", "module function on a non-HASH")
check_fails(function() H.hmac(O.new(), "k", "m") end, "hash class expected", "hmac on an OCTET")

-- Published digests of "abc" and of the empty message (FIPS 180-4, FIPS 202, Keccak, RIPEMD-160).
local PUBLISHED = {
  {"sha256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  {"sha384", "abc", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
  {"sha512", "abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  {"sha3_256", "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
  {"sha3_512", "abc", "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0"},
  {"keccak256", "abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
  {"keccak256", O.new(), "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
  {"ripemd160", "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
  {"ripemd160", O.new(), "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
  {"ripemd160", "message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
  {"ripemd160", string.rep("1234567890", 8), "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
  {"ripemd160", string.rep("a", 1000000), "52783243c1697bdbe16d37f97f68f08325dc1528"},
}
for _, case in ipairs(PUBLISHED) do
  check_eq(hexof(H.new(case[1]):process(case[2])), case[3], case[1] .. " of " .. #case[2] .. " bytes")
end
for _, case in ipairs(DIGESTS) do
  local h = H.new(case.algorithm)
  check_eq(hexof(h:process(X(case.message))), case.digest, case.algorithm .. " vector")
  check_eq(hexof(h["do"](h, X(case.message))), case.digest, case.algorithm .. " vector through do")
end
-- A byte of 0x80 or above is absorbed as its unsigned value.
check_eq(hexof(H.new("sha3_256"):process(X("80"))), "bc2071a4de846f285702447f2589dd163678e0972a8a1b0d28b04ed5c094547f", "sha3_256 of 80")

-- Streaming: any split of a message gives its one-shot digest, for every algorithm (RIPEMD-160
-- included), and each digest starts the object afresh.
local message = string.rep("The quick brown fox jumps over the lazy dog. ", 9)
local SPLITS = {{1, 2}, {55, 56}, {63, 64, 65}, {135, 136, 137}, {71, 72, 200, 300}}
for _, name in ipairs({"sha256", "sha384", "sha512", "sha3_256", "sha3_512", "keccak256", "ripemd160"}) do
  local h = H.new(name)
  local whole = h:process(message)
  h:feed("a") h:feed("b")
  check_eq(hexof(h:yeld()), hexof(H.new(name):process("ab")), name .. ": a then b")
  for _, cuts in ipairs(SPLITS) do
    local from = 1
    for _, cut in ipairs(cuts) do h:feed(message:sub(from, cut)) from = cut + 1 end
    h:feed(message:sub(from))
    check_eq(hexof(h:octet()), hexof(whole), name .. ": pieces at " .. table.concat(cuts, ","))
  end
  check(H.octet(h) == H.new(name):process(O.new()), name .. ": fresh after a digest")
end
local h384 = H.new("sha384")
check_eq(hexof(h384:process("abc")), PUBLISHED[2][3], "sha384 first")
check_eq(hexof(h384:process("abc")), PUBLISHED[2][3], "sha384 again: still SHA-384")

-- HMAC: SHA-256 and SHA-512 only, independent of the object's state.
for _, case in ipairs(HMACS) do
  local h = H.new(case.hash)
  check_eq(hexof(h:hmac(X(case.key), X(case.message))), case.tag, "hmac " .. case.hash)
  check_eq(hexof(H.hmac(h, X(case.key), X(case.message))), case.tag, "module hmac " .. case.hash)
end
local long_key = string.rep("\170", 131)
local rfc_message = "Test Using Larger Than Block-Size Key - Hash Key First"
check_eq(hexof(H.new("sha256"):hmac(long_key, rfc_message)), "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54", "RFC 4231 case 6, SHA-256")
check_eq(hexof(H.new("sha512"):hmac(long_key, rfc_message)), "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598", "RFC 4231 case 6, SHA-512")
local sha256 = H.new("sha256")
check(sha256:hmac(string.rep("k", 65), "m") == sha256:hmac(sha256:process(string.rep("k", 65)), "m"), "a key past the block is hashed first")
sha256:feed("a")
sha256:hmac("key", "message")
check_eq(hexof(sha256:yeld()), hexof(H.new():process("a")), "hmac leaves the fed message alone")
for _, name in ipairs({"sha384", "sha3_256", "sha3_512", "keccak256", "ripemd160"}) do
  check_fails(function() H.new(name):hmac("k", "m") end, "HMAC is only supported for hash SHA256 or SHA512", "hmac on " .. name)
end

-- KDF2: one block of SHA-x(secret || 00000001), SHA-x chosen by the digest length.
for _, case in ipairs(KDF2S) do
  local h = H.new(case.hash)
  check_eq(hexof(h:kdf2(X(case.secret))), case.key, "kdf2 " .. case.hash)
  check_eq(hexof(H.kdf(h, X(case.secret))), case.key, "kdf " .. case.hash)
end
check(H.new("sha3_256"):kdf2("z") == H.new("sha256"):kdf2("z"), "sha3_256 derives with SHA-256")
check(H.new("keccak256"):kdf("z") == H.new("sha256"):kdf("z"), "keccak256 derives with SHA-256")
check(H.new("sha3_512"):kdf2("z") == H.new("sha512"):kdf2("z"), "sha3_512 derives with SHA-512")
check(H.new("sha256"):kdf2("z") == H.new():process(O.from_string("z") .. X("00000001")), "kdf2 is the hash of secret and counter")

-- PBKDF2, positional arguments and the options table.
for _, case in ipairs(PBKDF2S) do
  local h = H.new(case.hash)
  local what = "pbkdf2 " .. case.hash .. " " .. case.iterations .. "x" .. case.length
  check_eq(hexof(h:pbkdf2(X(case.password), X(case.salt), case.iterations, case.length)), case.key, what)
  check_eq(hexof(H.pbkdf(h, X(case.password), {salt = X(case.salt), iterations = case.iterations, length = case.length})), case.key, what .. " (table)")
end
local sha512 = H.new("sha512")
check_eq(hexof(H.new("sha256"):pbkdf2("passwd", "salt", 1, 64)), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783", "RFC 7914 section 11")
check(sha512:pbkdf2("password", "salt") == sha512:pbkdf2("password", "salt", 5000, 8), "defaults: 5000 iterations, the password's length")
check(sha512:pbkdf2("password", {salt = "salt"}) == sha512:pbkdf2("password", "salt", 5000, 8), "table defaults")
check(sha512:pbkdf2("pw", "salt", 0, 16) == sha512:pbkdf2("pw", "salt", 1, 16), "0 iterations count as 1")
check(sha512:pbkdf2("pw", nil, 1, 16) == sha512:pbkdf2("pw", O.new(), 1, 16), "nil salt is empty")
check(sha512:pbkdf2("pw", {salt = "s", iterations = 1, length = 64}) == sha512:hmac("pw", O.from_string("s") .. X("00000001")), "one HMAC per 64-byte block")
check(H.new("sha3_512"):pbkdf2("pw", "s", 2, 20) == sha512:pbkdf2("pw", "s", 2, 20), "sha3_512 derives with SHA-512")
check_eq(#sha512:pbkdf2("pw", "s", 1, 0), 0, "empty output")
check_fails(function() sha512:pbkdf2("pw", "s", 1, -1) end, "invalid length", "negative length")
check_fails(function() sha512:pbkdf2("pw", {salt = "s", iterations = "many"}) end, "iterations must be an integer", "non-integer iterations")

-- RIPEMD-160's 20 bytes name no SHA-2 function: both derivations refuse.
local rmd = H.new("ripemd160")
check_fails(function() rmd:kdf2("z") end, "KDF2 is not supported for hash RIPEMD160", "kdf2 on ripemd160")
check_fails(function() rmd:pbkdf2("pw", "salt") end, "PBKDF2 is not supported for hash RIPEMD160", "pbkdf2 on ripemd160")

-- BIP39 seeds (the published vectors use the passphrase "TREZOR"; no passphrase is the salt "mnemonic").
local abandon = string.rep("abandon ", 11) .. "about"
local SEEDS = {
  {abandon, "TREZOR", "c55257c360c07c72029aebc1b53c05ed0362ada38ead3e3e9efa3708e53495531f09a6987599d18264c1e1c92f2cf141630c7a3c4ab7c81b2f001698e7463b04"},
  {abandon, "", "5eb00bbddcf069084889a8ab9155568165f5c453ccb85e70811aaed6f6da5fc19a5ac40b389cd370d086206dec8aa6c43daea6690f20ad3d8d48b2d2ce9e38e4"},
  {"legal winner thank year wave sausage worth useful legal winner thank yellow", "TREZOR", "2e8905819b8723fe2c1d161860e5ee1830318dbf49a83bd451cfb8440c28bd6fa457fe1296106559a3c80937a1c1069be3a3a5bd381ee6260e8d9739fce1f607"},
}
for _, case in ipairs(SEEDS) do
  local seed = H.mnemonic_seed(case[1], case[2])
  check_eq(#seed, 64, "seed length")
  check_eq(hexof(seed), case[3], "seed of " .. case[1]:sub(1, 12) .. " / " .. case[2])
end
check(H.mnemonic_seed(abandon, "") == sha512:pbkdf2(abandon, "mnemonic", 2048, 64), "seed is PBKDF2-HMAC-SHA512")
check_fails(function() H.mnemonic_seed(abandon) end, "string expected", "missing passphrase")
check_fails(function() H.mnemonic_seed(O.new(), "") end, "string expected", "OCTET mnemonic")
