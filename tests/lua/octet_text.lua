-- OCTET text conversions: readers, encoders and predicates.
local O = require'octet'
local sample = O.from_hex("00010203fefdfcff7f80")

-- Round trips of every encoder with its reader.
local round = {
  {"hex", "to_hex", "from_hex", "hex"},
  {"base64", "to_base64", "from_base64", "base64"},
  {"url64", "to_url64", "from_url64", "url64"},
  {"base58", "to_base58", "from_base58", "base58"},
  {"bin", "to_bin", "from_bin", "bin"},
  {"string", "to_string", "from_rawlen", nil},
}
for _, r in ipairs(round) do
  local text = O[r[2]](sample)
  check_eq(sample[r[1]](sample), text, r[1] .. ": method and module function agree")
  local back = r[3] == "from_rawlen" and O.from_rawlen(text, #text) or O[r[3]](text)
  check(back == sample, r[1] .. " round trip")
  if r[4] then check(O[r[4]](text) == sample, r[1] .. " module reader name") end
end
check(O.from_base45(sample:base45()) == sample, "base45 round trip")

-- Known texts.
local known = {
  {"hex", O.from_hex("DeadBEEF"), "deadbeef"},
  {"base64", O.from_string("abcd"), "YWJjZA=="},
  {"url64", O.from_hex("fbff"), "-_8"},
  {"base58", O.from_hex("0000ff"), "115Q"},
  {"base45", O.from_string("AB"), "BB8"},
  {"bin", O.from_hex("a5"), "10100101"},
  {"string", O.from_rawlen("a\0b", 3), "a\0b"},
}
for _, k in ipairs(known) do check_eq(k[2][k[1]](k[2]), k[3], k[1] .. " text") end
check_eq(O.to_hex("abc"), "616263", "encoders convert their argument")
local arr = O.from_hex("00ff10"):array()
check_eq(#arr, 3, "array length") check_eq(arr[1], 0, "array 1") check_eq(arr[2], 255, "array 2") check_eq(arr[3], 16, "array 3")
check_eq(math.type(arr[2]), "integer", "array holds integers")

-- Readers' specific results.
local reads = {
  {"from_base58 leading ones", O.from_base58("1111"), "00000000"},
  {"from_base58 many ones", O.from_base58(string.rep("1", 40) .. "2"), string.rep("00", 40) .. "01"},
  {"from_url64 two letters", O.from_url64("QQ"), "41"},
  {"from_url64 slash", O.from_url64("//8"), "ffff"},
  {"from_base64 pad only", O.from_base64("===="), nil},
  {"from_base64 inner pad", O.from_base64("QQ==QUJD"), "41414243"},
  {"from_bin spaces", O.from_bin(" 1111 0000\n1 "), "f0"},
  {"from_bin partial", O.from_bin("111100001"), "f0"},
  {"from_bin blank", O.from_bin("   "), nil},
  {"from_base45 empty", O.from_base45(""), nil},
  {"from_hex number", O.from_hex(1234), "1234"},
}
for _, r in ipairs(reads) do check_eq(O.to_hex(r[2]), r[3], r[1]) end
check_eq(O.from_bin("0101"):max(), 8, "from_bin capacity is the character count + 4")
check_eq(O.from_base64("YWJj"):max(), 3, "from_base64 capacity is what the text decodes to")
check_eq(O.from_base64("YWI="):max(), 2, "from_base64 capacity without the pad's byte")
-- The largest OCTET reads back from its base64 text (the reservation is not 3 bytes a character).
local largest = O.random(4096000)
check_eq(O.from_base64(largest:base64()) == largest, true, "from_base64 of 4096000 bytes")
check_eq(O.from_url64("YWJj"):max(), 3, "from_url64 capacity")
-- Base58 up to its bound of 1024 bytes: the longest texts round trip.
local widest = O.from_hex(string.rep("ff", 1024))
check_eq(#widest:base58(), 1399, "base58 of 1024 bytes of ff")
check_eq(O.from_base58(widest:base58()) == widest, true, "base58 round trip at the bound")

-- Readers that raise.
local long_b64 = string.rep("A", 5461336)  -- 4096002 bytes, over the OCTET bound
local raises = {
  {function() O.from_base64({}) end, "base64 string expected"},
  {function() O.from_base64("abc") end, "base64 string contains invalid characters"},
  {function() O.from_base64("ab-c") end, "base64 string contains invalid characters"},
  {function() O.from_base64("") end, "base64 string contains invalid characters"},
  {function() O.from_base64("YW\0j") end, "base64 string contains invalid characters"},
  {function() O.from_base64(long_b64) end, "execution aborted"},
  {function() O.url64(nil) end, "url64 string expected"},
  {function() O.from_url64("") end, "url64 string contains invalid characters"},
  {function() O.from_url64("a+b") end, "url64 string contains invalid characters"},
  {function() O.from_base58(true) end, "base58 string expected"},
  {function() O.from_base58("") end, "base58 string contains invalid characters"},
  {function() O.from_base58("10") end, "base58 string contains invalid characters"},
  {function() O.from_base58("ab\200") end, "base58 string contains invalid characters"},
  {function() O.from_base58("1\0" .. "2") end, "base58 string contains invalid characters"},
  {function() O.from_base45({}) end, "base45 string expected"},
  {function() O.from_base45("A") end, "base45 string contains invalid characters"},
  {function() O.from_base45("ab") end, "base45 string contains invalid characters"},
  {function() O.from_base45(":::") end, "base45 invalid string"},
  {function() O.from_bin({}) end, "binary string sequence expected"},
  {function() O.from_bin("") end, "operation aborted"},
  {function() O.from_bin("0102") end, "operation aborted"},
  {function() O.bin(string.rep("0", 2048001)) end, "operation aborted"},
  {function() O.from_bin("01\0" .. "1") end, "operation aborted"},
  {function() O.from_hex("ab"):base58() end, "base58 cannot encode octets smaller than 3 bytes"},
  {function() O.zero(1025):base58() end, "base58 cannot encode octets larger than 1024 bytes"},
  {function() O.from_base58(string.rep("2", 1401)) end, "base58 string too long: 1401 characters (max 1400)"},
  {function() O.to_segwit(O.from_hex("0102"), 0.5, "bc") end, "O.from_number input is not a number"},
}
for i, r in ipairs(raises) do check_fails(r[1], r[2], "reader raise " .. i) end
check_eq(#O.from_bin(string.rep("0", 2048000)), 256000, "from_bin at its limit")
check_eq(#O.from_hex(string.rep("ab", 2048000)), 2048000, "from_hex at its limit")

-- Soft failures: false, no error.
local soft = {
  {"from_hex odd", function() return O.from_hex("abc") end},
  {"from_hex bad digit", function() return O.from_hex("zz") end},
  {"from_hex empty", function() return O.hex("") end},
  {"from_hex table", function() return O.from_hex({}) end},
  {"from_hex zero byte", function() return O.from_hex("ab\0c") end},
  {"from_hex too long", function() return O.from_hex(string.rep("ab", 2048001)) end},
  {"from_mnemonic table", function() return O.from_mnemonic({}) end},
  {"from_mnemonic bad word", function() return O.from_mnemonic("abandon abandon zzz") end},
  {"from_segwit table", function() return O.from_segwit({}) end},
  {"from_segwit base58", function() return O.from_segwit("1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2") end},
  {"to_mnemonic 17", function() return O.zero(17):mnemonic() end},
  {"to_mnemonic 33", function() return O.to_mnemonic(O.zero(33)) end},
  {"to_segwit version 17", function() return O.zero(20):segwit(17, "bc") end},
  {"to_segwit bad prefix", function() return O.zero(20):segwit(0, "bcd") end},
  {"to_segwit no prefix", function() return O.zero(20):segwit(0) end},
  {"to_segwit short program", function() return O.zero(1):segwit(1, "bc") end},
  {"to_segwit v0 needs 20 or 32", function() return O.zero(21):segwit(0, "bc") end},
}
for _, s in ipairs(soft) do check_eq(s[2](), false, s[1]) end

-- Empty values: nil from every encoder but base45.
local empty = O.new()
for _, m in ipairs({"hex", "base64", "url64", "base58", "string", "str", "array", "bin", "mnemonic"}) do
  check_eq(empty[m](empty), nil, "empty " .. m)
end
check_eq(empty:segwit(0, "bc"), nil, "empty segwit")
check_eq(empty:base45(), "", "empty base45")

-- Mnemonic and segwit round trips.
local entropy = O.from_hex("00000000000000000000000000000000")
check_eq(entropy:mnemonic(), string.rep("abandon ", 11) .. "about", "mnemonic of zero entropy")
check(O.from_mnemonic(entropy:mnemonic()) == entropy, "mnemonic round trip")
check_eq(#O.from_mnemonic(O.random(32):mnemonic()), 32, "24 words")
local program = O.from_hex("751e76e8199196d454941c45d1b3a323f1433bd6")
check_eq(program:segwit(0, "BC"), "bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t4", "segwit upper-case prefix")
local tb = O.to_segwit(program, 1, "tb")
local back, version = O.from_segwit(tb)
check(back == program, "from_segwit program") check_eq(version, 1, "from_segwit version")
check_eq(math.type(version), "integer", "version is an integer")

-- Predicates.
local preds = {
  {"is_base64", "abc", false}, {"is_base64", "abcd", true}, {"is_base64", "ab-_", false},
  {"is_base64", "ab==", true}, {"is_base64", "", false}, {"is_base64", 1234, true},
  {"is_url64", "ab", false}, {"is_url64", "ab_", true}, {"is_url64", "a/-", true}, {"is_url64", "ab=", false},
  {"is_base58", "", false}, {"is_base58", "1z", true}, {"is_base58", "0", false}, {"is_base58", "\200", false},
  {"is_hex", "", false}, {"is_hex", "aB", true}, {"is_hex", "abc", false}, {"is_hex", "ag", false},
  {"is_hex", "ab\0c", false},
  {"is_bin", "", false}, {"is_bin", " \t", true}, {"is_bin", "0110", true}, {"is_bin", "012", false},
}
for _, p in ipairs(preds) do check_eq(O[p[1]](p[2]), p[3], p[1] .. "(" .. tostring(p[2]) .. ")") end
for _, name in ipairs({"is_base64", "is_url64", "is_base58", "is_hex", "is_bin"}) do
  check_fails(function() O[name]({}) end, "string expected", name .. " of a table")
end
