-- conf: rngseed=hex:000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- Ethereum transactions: the EIP-155 example, signing and verification, chain ids, decoding.
local ETH = require("crypto_ethereum")
local function X(text) if text == "" then return OCTET.new() end return OCTET.from_hex(text) end
local function D(text) return BIG.from_decimal(text) end

-- The example of EIP-155: nonce 9, 20 gwei, 21000 gas, to 0x3535..35, 1 ether, chain 1.
local function example()
  return {
    nonce = BIG.new(9), gas_price = D("20000000000"), gas_limit = BIG.new(21000),
    to = X(string.rep("35", 20)), value = D("1000000000000000000"), data = OCTET.new(),
  }
end
local SECRET = X(string.rep("46", 32))
local PUBLIC = ECDH.pubgen(X(string.rep("46", 32)))
local UNSIGNED = "ec098504a817c800825208943535353535353535353535353535353535353535880de0b6b3a764000080018080"
local SIGNED = "f86c098504a817c800825208943535353535353535353535353535353535353535880de0b6b3a76400008025"
  .. "a028ef61340bd939bc2195fe537567866003e1a15d3c71ff63e1590620aa636276"
  .. "a067cbe9d8997f761aecb703304b3800ccf555c9f3dc64214b297fb1966a3b6d83"

local tx = example()
tx.v, tx.r, tx.s = BIG.new(1), OCTET.new(), OCTET.new()
local unsigned = ETH.encodeTransaction(tx)
check_eq(unsigned:hex(), UNSIGNED, "EIP-155 signing data")
check_eq(ETH.keccak256(unsigned):hex(), "daf5a779ae972f972197303d7b574746c7ef83eadac0f2791ad23db92e4c8e53", "EIP-155 signing hash")

-- The published signed transaction: its fields, and its check.
local published = ETH.decodeTransaction(X(SIGNED))
check_eq(published.nonce:decimal(), "9", "nonce")
check_eq(published.gas_price:decimal(), "20000000000", "gas price")
check_eq(published.value:decimal(), "1000000000000000000", "value")
check_eq(published.to:hex(), string.rep("35", 20), "destination")
check_eq(published.v:decimal(), "37", "v")
check_eq(#published.data, 0, "no data")
check(ETH.verifySignatureTransaction(PUBLIC, published), "the published signature verifies")
check(ETH.verifySignatureTransaction(ECDH.compress_public_key(PUBLIC), published), "also with the compressed key")
check_eq(ETH.encodeTransaction(published):hex(), SIGNED, "re-encoded unchanged")

-- Changed signatures: each is refused with its reason.
local N = D("115792089237316195423570985008687907852837564279074904382605163141518161494337")
local function changed(field, value)
  local t = ETH.decodeTransaction(X(SIGNED))
  t[field] = value
  return t
end
local REFUSED = {
  { changed("v", BIG.new(38)), "the parity of v does not match the signature point" },
  { changed("v", BIG.new(39)), "the signature does not verify" },
  { changed("v", BIG.new(27)), "v below 35 is not an EIP-155 signature" },
  { changed("v", BIG.new(0)), "v below 35 is not an EIP-155 signature" },
  { changed("s", (N:modsub(BIG.new(ETH.o2n(published.s)), N)):octet()), "s above half the group order (EIP-2)" },
  { changed("nonce", BIG.new(10)), "the signature does not verify" },
  { changed("r", OCTET.new()), "the signature does not verify" },
  { { nonce = BIG.new(9) }, "the transaction is not signed" },
}
for _, case in ipairs(REFUSED) do
  local ok, why = ETH.verifySignatureTransaction(PUBLIC, case[1])
  check(not ok, "refused: " .. case[2])
  check_eq(why, case[2], "reason")
end
check(not ETH.verifySignatureTransaction(ECDH.pubgen(X(string.rep("47", 32))), published), "another key")

-- Our own signatures, for a few chains: v carries 2 * chain id + 35 and the parity, and
-- verifies; both parities occur.
local parities = {}
for _, chain in ipairs({ "1", "1337", "1313161554", "11155111", "1337", "4", "1", "1337" }) do
  local t = example()
  t.v = ETH.chain_id(chain)
  local signed = ETH.encodeSignedTransaction(SECRET, t)
  local base = D(chain) + D(chain) + BIG.new(35)
  check(t.v == base or t.v == base + BIG.new(1), "v for chain " .. chain)
  parities[t.v == base] = true
  local back = ETH.decodeTransaction(signed)
  check_eq(back.v:decimal(), t.v:decimal(), "decoded v")
  check(ETH.verifySignatureTransaction(PUBLIC, back), "verifies for chain " .. chain)
  check(BIG.new(t.s:fixed(32)) <= N / BIG.new(2), "low s")
end
check(parities[true] and parities[false], "both parities were drawn")

-- Chain ids are exact decimal numbers.
check_eq(ETH.chain_id("1313161554"):decimal(), "1313161554", "no single-precision rounding")
check_eq(ETH.chain_id("18446744073709551617"):decimal(), "18446744073709551617", "beyond 64 bits")
for _, bad in ipairs({ "mainnet", "0", "", "-1", "1.5", "0x539", "1e3", " 1", string.rep("9", 80) }) do
  check_fails(function() ETH.chain_id(bad) end, "Invalid chain id: " .. bad, "chain id [" .. bad .. "]")
end

-- Decoding refuses what is no transaction.
local function rlp(list) return ETH.encodeRLP(list) end
local E = OCTET.new()
local NOT_TRANSACTIONS = {
  { rlp({ E, E, E, E, E, E, E }), "Invalid ethereum transaction: not a list of 6 or 9 fields" },
  { rlp(E), "Invalid ethereum transaction: not a list of 6 or 9 fields" },
  { rlp({ E, E, E, {}, E, E }), "Invalid ethereum transaction: field to is a list" },
  { rlp({ E, E, E, X(string.rep("35", 19)), E, E }), "Invalid ethereum transaction: destination is not 20 bytes" },
  { rlp({ X(string.rep("01", 33)), E, E, E, E, E }), "Invalid ethereum number: longer than 32 bytes" },
}
for _, case in ipairs(NOT_TRANSACTIONS) do
  check_fails(function() ETH.decodeTransaction(case[1]) end, case[2], case[2])
end
local unsigned_tx = ETH.decodeTransaction(rlp({ E, E, E, E, E, E }))
check(unsigned_tx.v == nil and #unsigned_tx.to == 0, "an unsigned transaction with no destination")
