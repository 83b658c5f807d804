-- conf: rngseed=hex:000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- Bitcoin transactions: the BIP 143 native P2WPKH example, BIP 173 addresses, building,
-- signing, verifying, raw serialisation and parsing.
local function X(text) if text == "" then return OCTET.new() end return OCTET.from_hex(text) end
local function B(text) return BIG.from_decimal(text) end

-- BIP 143, native P2WPKH: the second input's preimage and signature hash.
local UNSIGNED = "0100000002fff7f7881a8099afa6940d42d1e7f6362bec38171ea3edf433541db4e4ad969f0000000000eeffffffef51e1b804cc89d182d279655c3aa89e815b1b309fe287d9b2b55d57b90ec68a0100000000ffffffff02202cb206000000001976a9148280b37df378db99f66f85c95a783a76ac7a6d5988ac9093510d000000001976a9143bde42dbee7e4dbe6a21b2d50ce2f0167faa815988ac11000000"
local SIGNED = "01000000000102fff7f7881a8099afa6940d42d1e7f6362bec38171ea3edf433541db4e4ad969f00000000494830450221008b9d1dc26ba6a9cb62127b02742fa9d754cd3bebf337f7a55d114c8e5cdd30be022040529b194ba3f9281a99f2b1c0a19c0489bc22ede944ccf4ecbab4cc618ef3ed01eeffffffef51e1b804cc89d182d279655c3aa89e815b1b309fe287d9b2b55d57b90ec68a0100000000ffffffff02202cb206000000001976a9148280b37df378db99f66f85c95a783a76ac7a6d5988ac9093510d000000001976a9143bde42dbee7e4dbe6a21b2d50ce2f0167faa815988ac000247304402203609e17b84f6a7d30c80bfa610b5b4542f32a8a0d5447a12fb1366d7f01cc44a0220573a954c4518331561406f90300e8f3358f51928d43c212a8caed02de67eebee0121025476c2e83188368da1ff3e292e7acafcdb3566bb0ad253f62fc70f07aeee635711000000"
local KEY = X("619c335025c7f4012e556c2a58b2506e30b8511b53ade95ea316fd8c3286feb9")
local PROGRAM = X("1d0f172a0ecb48aee1be1f2687d2963ae33f71a1")
local AMOUNTS = { B("625000000"), B("600000000") }

local tx = BTC.decode_raw_transaction(X(UNSIGNED), PROGRAM, AMOUNTS)
check_eq(tx.version, 1, "version")
check_eq(tx.nLockTime, 17, "lock time")
check_eq(tx.txIn[1].sequence:hex(), "ffffffee", "first sequence, as its hex text reads")
check_eq(tx.txOut[1].script:hex(), "76a9148280b37df378db99f66f85c95a783a76ac7a6d5988ac", "a P2PKH output keeps its script")
local hashes = BTC.transaction_hashes(tx)
check_eq(hashes.prevouts:hex(), "96b827c8483d4e9b96712b6713a7b68d6e8003a781feba36c31143470b4efd37", "hashPrevouts")
check_eq(hashes.sequences:hex(), "52b0a642eea2fb7ae638c36f6252b6750293dbe574a806984b8e4d8548339a3b", "hashSequence")
check_eq(hashes.outputs:hex(), "863ef3e1a92afbfdb97f31ad0fc7683ee943e9abcf2501590ff8f6551f47e5e5", "hashOutputs")
check_eq(BTC.bip143_preimage(tx, 2):hex(), "0100000096b827c8483d4e9b96712b6713a7b68d6e8003a781feba36c31143470b4efd3752b0a642eea2fb7ae638c36f6252b6750293dbe574a806984b8e4d8548339a3bef51e1b804cc89d182d279655c3aa89e815b1b309fe287d9b2b55d57b90ec68a010000001976a9141d0f172a0ecb48aee1be1f2687d2963ae33f71a188ac0046c32300000000ffffffff863ef3e1a92afbfdb97f31ad0fc7683ee943e9abcf2501590ff8f6551f47e5e51100000001000000", "preimage")
check_eq(BTC.signature_hash(tx, 2):hex(), "c37af31116d1b27caf68aae9e3ac82f1477929014d5b917657d0eb49478cb670", "sigHash")
check_eq(ECDH.sk_to_pubc(KEY):hex(), "025476c2e83188368da1ff3e292e7acafcdb3566bb0ad253f62fc70f07aeee6357", "the input's public key")
check(BTC.address_from_public_key(ECDH.sk_to_pubc(KEY)) == PROGRAM, "its key hash")
-- Version, sequences and lock time are written back as the table holds them.
check_eq(BTC.build_raw_transaction(tx):hex(), UNSIGNED, "unsigned transaction written back")

-- The published signed transaction: read, written back byte for byte, and its witness verifies.
local signed = BTC.decode_raw_transaction(X(SIGNED), PROGRAM, AMOUNTS)
check(signed.txIn[1].script and not signed.txIn[1].sigwit, "the P2PK input keeps its script")
check_eq(BTC.build_raw_transaction(signed):hex(), SIGNED, "signed transaction written back")
check(BTC.verify_witness(signed), "published witness verifies")
signed.txIn[2].amountSpent = B("600000001")
check(not BTC.verify_witness(signed), "another spent amount does not verify")

-- BIP 173: the addresses of the generator's compressed public key.
local G = X("0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798")
local program = BTC.address_from_public_key(G)
check_eq(O.to_segwit(program, 0, "bc"), "bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t4", "main network address")
check_eq(O.to_segwit(program, 0, "tb"), "tb1qw508d6qejxtdg4y5r3zarvary0c5xw7kxpjzsx", "test network address")

-- Building from unspent outputs: exact cover, change, not enough.
local sk = OCTET.random(32)
local own = BTC.address_from_public_key(ECDH.sk_to_pubc(sk))
local to = { raw = X("751e76e8199196d454941c45d1b3a323f1433bd6"), version = 0, network = O.from_string("tb") }
local function utxo(amount, n)
  return { amount = B(amount), txid = X(string.rep(string.format("%02x", n), 32)), vout = n, address = own }
end
local exact = BTC.build_tx_from_unspent({ utxo("6000", 1), utxo("4000", 2) }, to, B("9000"), B("1000"))
check_eq(#exact.txIn, 2, "both inputs")
check_eq(#exact.txOut, 1, "no change when the inputs cover amount and fee exactly")
local change = BTC.build_tx_from_unspent({ utxo("6000", 1), utxo("4001", 2), utxo("5", 3) }, to, B("9000"), B("1000"))
check_eq(#change.txIn, 2, "inputs only while short")
check_eq(change.txOut[2].amount:decimal(), "1", "change of one satoshi")
check(change.txOut[2].address == own, "change goes to the first input's address")
check(BTC.build_tx_from_unspent({ utxo("6000", 1) }, to, B("9000"), B("1000")) == nil, "not enough")
check(BTC.build_tx_from_unspent({}, to, B("1"), B("0")) == nil, "empty list")
check_fails(function() BTC.build_tx_from_unspent({ { amount = B("5"), txid = X(string.rep("00", 32)), vout = 0 } }, to, B("1"), B("1")) end,
            "No sender address specified", "no address and no sender")

-- Signing: every input, a witness that verifies, a raw form nodes parse.
change.witness = BTC.build_witness(change, sk)
check(BTC.verify_witness(change), "fresh witness verifies")
local raw = BTC.build_raw_transaction(change)
check_eq(raw:sub(1, 6):hex(), "020000000001", "version 2, segwit marker")
check_eq(raw:sub(#raw - 3, #raw):hex(), "00000000", "lock time 0")
local back = BTC.decode_raw_transaction(raw, own, { B("6000"), B("4001") })
check(BTC.build_raw_transaction(back) == raw, "raw transaction parsed and written back")
check(BTC.verify_witness(back), "parsed witness verifies")
for i = 1, 2 do
  local der = back.witness[i][1]
  local sig = BTC.decode_der_signature(der:sub(1, #der - 1))
  check(BIG.new(sig.s) < BIG.new(X("7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0")), "low s")
end
back.txOut[1].amount = B("9001")
check(not BTC.verify_witness(back), "a changed output does not verify")

-- Only inputs of the key are signed.
local mixed = BTC.build_tx_from_unspent({ utxo("6000", 1), { amount = B("5000"), txid = X(string.rep("07", 32)), vout = 0, address = program } }, to, B("9000"), B("1000"))
check_fails(function() BTC.build_witness(mixed, sk) end, "Cannot sign input 2: the key does not own it", "foreign input")

-- Outputs pay to any witness program; other programs are refused.
local OUTPUTS = {
  { { raw = X(string.rep("11", 32)), version = 0 }, "0020" .. string.rep("11", 32) },
  { { raw = X(string.rep("22", 32)), version = 1 }, "5120" .. string.rep("22", 32) },
  { { raw = X("3344"), version = 16 }, "60023344" },
  { X(string.rep("55", 20)), "0014" .. string.rep("55", 20) },
}
for _, c in ipairs(OUTPUTS) do
  local t = { version = 2, nLockTime = 0, txIn = { { txid = X(string.rep("00", 32)), vout = 0 } }, txOut = { { amount = B("1"), address = c[1] } } }
  local hexraw = BTC.build_raw_transaction(t):hex()
  check(hexraw:find("0100000000000000" .. string.format("%02x", #c[2] // 2) .. c[2], 1, true), "output script " .. c[2])
  check(BTC.build_raw_transaction(BTC.decode_raw_transaction(X(hexraw))):hex() == hexraw, "read back " .. c[2])
end
for _, address in ipairs({ X(string.rep("66", 25)), { raw = X(string.rep("77", 20)), version = 17 }, { raw = X("01"), version = 1 } }) do
  local t = { version = 2, nLockTime = 0, txIn = { { txid = X(string.rep("00", 32)), vout = 0 } }, txOut = { { amount = B("1"), address = address } } }
  check_fails(function() BTC.build_raw_transaction(t) end, "Unsupported address type", "refused program")
end
local no_address = { version = 2, nLockTime = 0, txIn = { { txid = X(string.rep("00", 32)), vout = 0 } }, txOut = { { amount = B("1") } } }
check_fails(function() BTC.build_raw_transaction(no_address) end, "Address not found in txout[1]", "output without address")

-- Parsing checks every length against the bytes left.
local BAD_RAW = {
  { UNSIGNED .. "00", "Invalid raw transaction: trailing bytes" },
  { UNSIGNED:sub(1, #UNSIGNED - 2), "Invalid raw transaction: truncated" },
  { UNSIGNED:sub(1, 100), "Invalid raw transaction: truncated" },
  { "03000000" .. UNSIGNED:sub(9), "Invalid raw transaction version: 3" },
  { "0100000001" .. string.rep("00", 36) .. "200000", "Invalid raw transaction: truncated" },
  { "0100000001" .. string.rep("00", 36) .. "fe00000001", "Invalid raw transaction: script too long" },
  { "0100000002" .. string.rep("00", 36) .. "fd0100", "non-canonical CompactSize" },
  { "0100000002" .. string.rep("00", 36) .. "fdff7f", "Invalid raw transaction: script too long" },
  { "01000000" .. "0002", "Invalid raw transaction: bad segwit marker" },
  { "01000000" .. "00", "Invalid raw transaction: truncated" },
  { "01000000" .. "0001" .. UNSIGNED:sub(9, #UNSIGNED - 8) .. "0000" .. "11000000", "superfluous witness record" },
}
for _, c in ipairs(BAD_RAW) do
  check_fails(function() BTC.decode_raw_transaction(X(c[1])) end, c[2], c[2])
end
