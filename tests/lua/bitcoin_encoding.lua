-- Bitcoin encodings: CompactSize, little-endian integers, amounts both ways, WIF and strict DER.
local function X(text) if text == "" then return OCTET.new() end return OCTET.from_hex(text) end
local function B(text) return BIG.from_decimal(text) end

local COMPACT = {
  {0, "00"}, {252, "fc"}, {253, "fdfd00"}, {65535, "fdffff"}, {65536, "fe00000100"},
  {B("4294967295"), "feffffffff"}, {B("4294967296"), "ff0000000001000000"}, {B("252"), "fc"},
}
for _, c in ipairs(COMPACT) do
  check_eq(BTC.encode_compact_size(c[1]):hex(), c[2], "CompactSize of " .. tostring(c[1]))
end

local UINT = {
  {1, 4, "01000000"}, {0, 4, "00000000"}, {B("258"), 2, "0201"}, {2147483647, 4, "ffffff7f"},
  {B("4294967295"), 4, "ffffffff"}, {B("600000000"), 8, "0046c32300000000"},
}
for _, c in ipairs(UINT) do
  check_eq(BTC.to_uint(c[1], c[2]):hex(), c[3], "to_uint " .. tostring(c[1]))
end
check_fails(function() BTC.to_uint(65536, 2) end, "Value too large for an unsigned integer of 2 bytes", "wider than its width")
check_fails(function() BTC.to_uint(B("4294967296"), 4) end, "Value too large", "2^32 in 4 bytes")
check_fails(function() BTC.to_uint(-1, 4) end, "Invalid unsigned integer", "negative")

-- Amounts: bitcoin text to satoshi, and back.
local TO_SATOSHI = {
  {"0.1", "10000000"}, {"1", "100000000"}, {"1.5", "150000000"}, {"0.00000001", "1"},
  {"21000000", "2100000000000000"}, {".5", "50000000"}, {"7.", "700000000"},
  {"0.12345678", "12345678"}, {2, "200000000"}, {"00.10", "10000000"},
}
for _, c in ipairs(TO_SATOSHI) do
  check_eq(BTC.value_btc_to_satoshi(c[1]):decimal(), c[2], "satoshi of " .. tostring(c[1]))
end
local BAD_BITCOIN = {
  {"1.123456789", "Satoshi is the smallest unit of measure"}, {"abc", "Invalid bitcoin amount: abc"},
  {"-1", "Invalid bitcoin amount: -1"}, {".", "Invalid bitcoin amount"}, {"1.2.3", "Invalid bitcoin amount"},
  {"", "Invalid bitcoin amount"}, {0.5, "the number 0.5 loses digits, write amounts as decimal text"}, {-2, "Invalid bitcoin amount: -2"},
}
for _, c in ipairs(BAD_BITCOIN) do
  check_fails(function() BTC.value_btc_to_satoshi(c[1]) end, c[2], "bitcoin amount " .. tostring(c[1]))
end
local TO_BITCOIN = {
  {"100000000", "1"}, {"1", "0.00000001"}, {"0", "0"}, {"123456789", "1.23456789"},
  {"150000000", "1.5"}, {"2100000000000000", "21000000"}, {"10", "0.0000001"}, {"1000000000", "10"},
}
for _, c in ipairs(TO_BITCOIN) do
  check_eq(BTC.value_satoshi_to_btc(B(c[1])), c[2], "bitcoin of " .. c[1])
end
check_eq(BTC.satoshi_value("2100000000000000"):decimal(), "2100000000000000", "satoshi text")
check_eq(BTC.satoshi_value(2147483647):decimal(), "2147483647", "satoshi integer number")
check_fails(function() BTC.satoshi_value(0.1234568) end, "Invalid satoshi amount: the number 0.1234568 loses digits", "satoshi float")
check_fails(function() BTC.satoshi_value(3000000000.0) end, "loses digits", "satoshi beyond the integers")
check_fails(function() BTC.satoshi_value("12.5") end, "Invalid satoshi amount: 12.5", "satoshi fraction")

-- WIF: the published key of secret 1, compressed, on both networks.
local ONE = X("0000000000000000000000000000000000000000000000000000000000000001")
check_eq(BTC.sk_to_wif(ONE, "bitcoin"):base58(), "KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sVHnoWn", "main network WIF")
check_eq(BTC.sk_to_wif(ONE, "testnet"):base58(), "cMahea7zqjxrtgAbB7LSGbcQUr1uX1ojuat9jZodMN87JcbXMTcA", "test network WIF")
check(BTC.wif_to_sk(OCTET.from_base58("cMahea7zqjxrtgAbB7LSGbcQUr1uX1ojuat9jZodMN87JcbXMTcA")) == ONE, "test network WIF read")
local sk = OCTET.random(32)
check(BTC.wif_to_sk(BTC.sk_to_wif(sk, "bitcoin")) == sk, "WIF round trip")
local first = BTC.sk_to_wif(sk, "bitcoin"):base58():sub(1, 1)
check(first == "K" or first == "L", "main network WIF starts with K or L")

local BAD_WIF = {
  {"KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sVHnoWo", "Invalid bitcoin key: checksum mismatch"},
  {"KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73sMvhksF", "Invalid bitcoin key compression byte: 00"},
  {"L5oLkpV3aqBjhki6LmvChTCq73v9gyymzzMpBbhDLjDpLCfkwaDM", "Invalid bitcoin key version: 81"},
  {"KwDiBf89QgGbjEhKnhXJuH7LrciVrZi3qYjgd9M7rFU73Nd2Mcv1", "Invalid bitcoin key: secret out of range"},
  {"L5oLkpV3aqBjhki6LmvChTCV6odsp4SXM6FfU2Gppt5kFqRzExJJ", "Invalid bitcoin key: secret out of range"},
  {"5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ", "Invalid bitcoin key, wrong WIF size: 37 bytes"},
}
for _, c in ipairs(BAD_WIF) do
  check_fails(function() BTC.wif_to_sk(OCTET.from_base58(c[1])) end, c[2], c[1])
end
check_fails(function() BTC.wif_to_sk("text") end, "invalid bitcoin key type, not an octet: string", "not an octet")

-- DER: minimal, positive integers; the reader is strict.
local R32 = "00000000000000000000000000000000000000000000000000000000000000"
local DER = {
  {R32 .. "01", R32 .. "01", "3006020101020101"},
  {"80" .. R32, "7f" .. R32, "3045022100" .. "80" .. R32 .. "0220" .. "7f" .. R32},
  {"0080" .. R32:sub(3), "00007f" .. R32:sub(5), "30420220" .. "0080" .. R32:sub(3) .. "021e" .. "7f" .. R32:sub(5)},
}
for _, c in ipairs(DER) do
  local der = BTC.encode_der_signature({ r = X(c[1]), s = X(c[2]) })
  check_eq(der:hex(), c[3], "DER of " .. c[1])
  local back = BTC.decode_der_signature(der)
  check_eq(back.r:hex(), c[1], "r read back")
  check_eq(back.s:hex(), c[2], "s read back")
end
local BAD_DER = {
  "300602020001020101",        -- the length of the whole is wrong
  "3006020181020101",          -- negative r
  "300702020001020101",        -- non-minimal r (00 01)
  "3006020101030101",          -- s is not an INTEGER
  "3106020101020101",          -- not a SEQUENCE
  "3006020101020201",          -- s runs past the end
  "30070201010201010000",      -- bytes after s
}
for _, h in ipairs(BAD_DER) do
  check_fails(function() BTC.decode_der_signature(X(h)) end, "Invalid DER signature", h)
end
