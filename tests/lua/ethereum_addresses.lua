-- Ethereum addresses: from public keys (either form), EIP-55 checksums, and refused inputs.
local ETH = require("crypto_ethereum")
local function X(text) return OCTET.from_hex(text) end
local function secret(hex) return X(string.rep("0", 64 - #hex) .. hex) end

-- secret key, its address as published (EIP-55)
local KEYS = {
  { "1", "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf" },
  { string.rep("46", 32), "0x9d8A62f656a8d1615C1294fd71e9CFb3E4855A4F" },
}
for _, case in ipairs(KEYS) do
  local pk = ECDH.pubgen(secret(case[1]))
  local address = ETH.address_from_public_key(pk)
  check_eq(#address, 20, "address length")
  check_eq(ETH.checksum_address(address), case[2], "address of secret " .. case[1])
  local compressed = ETH.address_from_public_key(ECDH.compress_public_key(pk))
  check_eq(compressed:hex(), address:hex(), "the compressed key gives the same address")
  check(ETH.parse_address(case[2]) == address, "parsing " .. case[2])
end

-- The EIP-55 examples: mixed case carries the checksum, one case needs none.
local CHECKSUMMED = {
  "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed",
  "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359",
  "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB",
  "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb",
}
for _, text in ipairs(CHECKSUMMED) do
  local address = ETH.parse_address(text)
  check_eq(ETH.checksum_address(address), text, "checksum of " .. text)
  check(ETH.parse_address(text:lower()) == address, "all lower case " .. text)
  check(ETH.parse_address(text:sub(3):upper()) == address, "all upper case without 0x " .. text)
  local at = text:find("%a", 3)
  local letter = text:sub(at, at)
  local other = letter:lower() == letter and letter:upper() or letter:lower()
  local flipped = text:sub(1, at - 1) .. other .. text:sub(at + 1)
  check_fails(function() ETH.parse_address(flipped) end, "Invalid ethereum address checksum: " .. flipped, flipped)
end
for _, text in ipairs({ "0x52908400098527886E0F7030069857D2E4169EE7", "0xde709f2102306220921060314715629080e2fb77" }) do
  check_eq(ETH.parse_address(text):hex(), text:sub(3):lower(), "single case " .. text)
end

for _, text in ipairs({ "0x3535", string.rep("35", 21), "0x" .. string.rep("3g", 20), "" }) do
  check_fails(function() ETH.parse_address(text) end, "Invalid ethereum address: " .. text, "address " .. text)
end
check_fails(function() ETH.parse_address(42) end, "Invalid ethereum address: not a text", "a number")

local G = ECDH.pubgen(secret("1"))
local x = G:sub(2, 33)
local NOT_KEYS = {
  { G:sub(2, 65), "Invalid ethereum public key length: 64" },
  { X("02") .. G:sub(2, 65), "Invalid ethereum public key length: 65" },
  { X("04") .. x, "Invalid ethereum public key length: 33" },
  { X("02") .. X(string.rep("00", 31) .. "05"), "Invalid ethereum public key: not a point of secp256k1" },
  { G:sub(1, 64) .. X("00"), "Invalid ethereum public key: not a point of secp256k1" },
  { OCTET.new(), "Invalid ethereum public key length: 0" },
  { BIG.new(1), "Invalid ethereum public key: quillon.big" },
}
for _, case in ipairs(NOT_KEYS) do
  check_fails(function() ETH.address_from_public_key(case[1]) end, case[2], case[2])
end

-- A fresh key pair: the address of its public key.
local kp = ETH.keygen()
check(ETH.address_from_public_key(ECDH.pubgen(kp.private)) == kp.address, "keygen's address")
