-- Bitcoin segwit transactions: built from unspent outputs, signed for version 0
-- key-hash inputs (BIP 143), written and parsed in raw form. Part of the global
-- BTC (crypto_bitcoin).

local lua_type = luatype or type

local B = require_once("bitcoin_bytes")
local E = require_once("bitcoin_encoding")
local bytes, byte, first_byte, join = B.bytes, B.byte, B.first_byte, B.join
local as_big, small = B.as_big, B.small
local to_uint, compact_size = E.to_uint, E.encode_compact_size

local MAX_SCRIPT = 10000

local BTC = {}

-- Addresses and scripts -------------------------------------------------------------------

-- The witness version and program of an address: a table {raw, version [, network]},
-- or a bare program, which is version 0.
function BTC.witness_program(address)
  local raw, version = address, 0
  if lua_type(address) == "table" then raw, version = address.raw, address.version or 0 end
  if type(raw) ~= "quillon.octet" then
    error("Unsupported address type: " .. type(raw), 2)
  end
  if lua_type(version) ~= "number" then version = as_big(version):int() end
  local n = #raw
  local valid = (version == 0 and (n == 20 or n == 32))
                or (version >= 1 and version <= 16 and n >= 2 and n <= 40)
  if not valid then
    error("Unsupported address type: witness version " .. tostring(version) .. " with a program of "
          .. n .. " bytes", 2)
  end
  return version, raw
end

-- The output script paying to a witness program: OP_n, then the program pushed.
local function witness_script(address)
  local version, raw = BTC.witness_program(address)
  return byte(version == 0 and 0 or 0x50 + version) .. byte(#raw) .. raw
end

-- An output pays to its address, or carries a script of its own (kept from a parsed
-- transaction).
local function output_script(out, i)
  if out.script then return out.script end
  if not out.address then error("Address not found in txout[" .. i .. "]", 3) end
  return witness_script(out.address)
end

-- The address of a witness program script, or nil for any other script.
local function script_address(script)
  local n = #script
  if n < 4 or n > 42 then return nil end
  local a = script:sub(1, 2):array()
  local op, len = a[1], a[2]
  if len ~= n - 2 or len < 2 or len > 40 then return nil end
  local raw = script:sub(3, n)
  if op == 0 then
    if len ~= 20 and len ~= 32 then return nil end
    return raw
  end
  if op < 0x51 or op > 0x60 then return nil end
  return { raw = raw, version = op - 0x50 }
end

-- Signature hashes (BIP 143) ----------------------------------------------------------------

local SIGHASH_ALL = "00000001"

local function sequence_of(input)
  return input.sequence or bytes("ffffffff")
end

-- The three hashes every input's preimage shares (SIGHASH_ALL): computed once
-- per transaction, so that signing grows linearly with the inputs.
function BTC.transaction_hashes(tx)
  local prevouts, sequences, outputs = {}, {}, {}
  for i, input in ipairs(tx.txIn) do
    prevouts[#prevouts + 1] = input.txid:reverse()
    prevouts[#prevouts + 1] = to_uint(input.vout, 4)
    sequences[i] = sequence_of(input):reverse()
  end
  for i, out in ipairs(tx.txOut) do
    local script = output_script(out, i)
    outputs[#outputs + 1] = to_uint(out.amount, 8)
    outputs[#outputs + 1] = compact_size(#script)
    outputs[#outputs + 1] = script
  end
  return {
    prevouts = HASH.dsha256(join(prevouts)),
    sequences = HASH.dsha256(join(sequences)),
    outputs = HASH.dsha256(join(outputs)),
  }
end

-- The 20-byte key hash of a P2WPKH input.
local function key_hash_of(input, i)
  if not input.address then error("Cannot sign or verify transaction: no address provided", 3) end
  local version, program = BTC.witness_program(input.address)
  if version ~= 0 or #program ~= 20 then
    error("Cannot sign or verify input " .. i .. ": it does not pay to a key hash", 3)
  end
  return program
end

local function hash_type(tx)
  local t = tx.nHashType or bytes(SIGHASH_ALL)
  if t:hex() ~= SIGHASH_ALL then error("Unsupported signature hash type: " .. t:hex(), 3) end
  return t
end

-- The BIP 143 preimage of input i; `hashes` (from transaction_hashes) may be given.
function BTC.bip143_preimage(tx, i, hashes)
  local input = tx.txIn[i]
  if not input then error("No input " .. tostring(i) .. " in the transaction", 2) end
  local program = key_hash_of(input, i)
  if not input.amountSpent then
    error("Cannot sign or verify input " .. i .. ": the amount it spends is unknown", 2)
  end
  hashes = hashes or BTC.transaction_hashes(tx)
  return join({
    to_uint(tx.version, 4), hashes.prevouts, hashes.sequences,
    input.txid:reverse(), to_uint(input.vout, 4),
    bytes("1976a914"), program, bytes("88ac"),
    to_uint(input.amountSpent, 8), sequence_of(input):reverse(),
    hashes.outputs, to_uint(tx.nLockTime, 4), hash_type(tx):reverse(),
  })
end

function BTC.signature_hash(tx, i, hashes)
  return HASH.dsha256(BTC.bip143_preimage(tx, i, hashes))
end

-- Signing and verifying --------------------------------------------------------------

-- Every segwit input must pay to the key's hash: a signature by another key
-- would make the whole transaction invalid.
local function check_ownership(tx, owner)
  for i, input in ipairs(tx.txIn) do
    if input.sigwit then
      if not input.address then error("Cannot sign or verify transaction: no address provided", 3) end
      local version, program = BTC.witness_program(input.address)
      if version ~= 0 or program ~= owner then
        error("Cannot sign input " .. i .. ": the key does not own it", 3)
      end
    end
  end
end

function BTC.build_witness(tx, sk)
  local pk = ECDH.sk_to_pubc(sk)
  check_ownership(tx, HASH.hash160(pk))
  local hashes = BTC.transaction_hashes(tx)
  local witness = {}
  for i, input in ipairs(tx.txIn) do
    if input.sigwit then
      local sig = ECDH.sign_ecdh(sk, BTC.signature_hash(tx, i, hashes))
      witness[i] = { E.encode_der_signature(sig) .. bytes("01"), pk }
    else
      witness[i] = bytes("00")
    end
  end
  return witness
end

-- One witness entry of a segwit input: a SIGHASH_ALL signature by the key whose
-- hash the input pays to.
local function entry_verifies(tx, i, entry, hashes)
  if lua_type(entry) ~= "table" or #entry ~= 2 then return false end
  local sig, pk = entry[1], entry[2]
  if #pk ~= 33 or #sig < 9 or sig:sub(#sig, #sig):hex() ~= "01" then return false end
  if HASH.hash160(pk) ~= key_hash_of(tx.txIn[i], i) then return false end
  local ok, decoded = pcall(E.decode_der_signature, sig:sub(1, #sig - 1))
  if not ok then return false end
  local uncompressed_ok, full = pcall(ECDH.uncompress_public_key, pk)
  if not uncompressed_ok then return false end
  local h = BTC.signature_hash(tx, i, hashes)
  return ECDH.verify_hashed(full, h, decoded, #h)
end

function BTC.verify_witness(tx)
  tx.nHashType = bytes(SIGHASH_ALL)
  local witness = tx.witness
  if lua_type(witness) ~= "table" or #witness == 0 then return false end
  local hashes = BTC.transaction_hashes(tx)
  for i, input in ipairs(tx.txIn) do
    if input.sigwit and not entry_verifies(tx, i, witness[i], hashes) then return false end
  end
  return true
end

-- Building a transaction ----------------------------------------------------------------

local function zero()
  return BIG.new(0)
end

function BTC.build_tx_from_unspent(unspent, to, amount, fee, from)
  if not isquill(type(amount)) then amount = E.satoshi_value(amount) end
  if not isquill(type(fee)) then fee = E.satoshi_value(fee) end
  local needed = amount + fee
  local tx = {
    version = 2, txIn = {}, txOut = {}, nLockTime = 0, nHashType = bytes(SIGHASH_ALL),
  }
  local total = zero()
  for _, entry in ipairs(unspent) do
    if not (total < needed) then break end
    local address = entry.address or from
    if not address then error("No sender address specified", 2) end
    local value = entry.amount
    if not isquill(type(value)) then value = E.satoshi_value(value) end
    tx.txIn[#tx.txIn + 1] = {
      txid = entry.txid, vout = entry.vout, sigwit = bytes("01"), address = address,
      amountSpent = value, sequence = bytes("ffffffff"),
    }
    total = total + value
  end
  if #tx.txIn == 0 or total < needed then return nil end
  tx.txOut[1] = { amount = amount, address = to }
  if needed < total then
    tx.txOut[2] = { amount = total - needed, address = tx.txIn[1].address }
  end
  return tx
end

-- Raw transactions ------------------------------------------------------------------------

-- A witness stack: a list of items, or the one byte 00 for none.
local function witness_stack(entry)
  if lua_type(entry) ~= "table" then return { bytes("00") } end
  local parts = { compact_size(#entry) }
  for _, item in ipairs(entry) do
    parts[#parts + 1] = compact_size(#item)
    parts[#parts + 1] = item
  end
  return parts
end

-- Nodes refuse a witness section whose stacks are all empty.
local function has_witness(tx)
  if lua_type(tx.witness) ~= "table" then return false end
  for _, entry in ipairs(tx.witness) do
    if lua_type(entry) == "table" and #entry > 0 then return true end
  end
  return false
end

function BTC.build_raw_transaction(tx)
  local segwit = has_witness(tx)
  local parts = { to_uint(tx.version, 4) }
  if segwit then parts[#parts + 1] = bytes("0001") end
  parts[#parts + 1] = compact_size(#tx.txIn)
  for _, input in ipairs(tx.txIn) do
    local script = input.script or OCTET.new()
    parts[#parts + 1] = input.txid:reverse()
    parts[#parts + 1] = to_uint(input.vout, 4)
    parts[#parts + 1] = compact_size(#script)
    if #script > 0 then parts[#parts + 1] = script end
    parts[#parts + 1] = sequence_of(input):reverse()
  end
  parts[#parts + 1] = compact_size(#tx.txOut)
  for i, out in ipairs(tx.txOut) do
    local script = output_script(out, i)
    parts[#parts + 1] = to_uint(out.amount, 8)
    parts[#parts + 1] = compact_size(#script)
    parts[#parts + 1] = script
  end
  if segwit then
    for i = 1, #tx.txIn do
      for _, part in ipairs(witness_stack(tx.witness[i])) do parts[#parts + 1] = part end
    end
  end
  parts[#parts + 1] = to_uint(tx.nLockTime, 4)
  return join(parts)
end

-- A reader over the bytes of a raw transaction: every length is checked against
-- what remains.
local function reader(raw)
  local r = { raw = raw, pos = 1, size = #raw }
  function r.take(n)
    if n > r.size - r.pos + 1 then error("Invalid raw transaction: truncated", 4) end
    if n == 0 then return OCTET.new() end
    local part = raw:sub(r.pos, r.pos + n - 1)
    r.pos = r.pos + n
    return part
  end
  function r.uint(n)
    return small(BIG.new(r.take(n):reverse()))
  end
  function r.peek()
    if r.pos > r.size then error("Invalid raw transaction: truncated", 4) end
    return first_byte(raw:sub(r.pos, r.pos))
  end
  -- CompactSize, canonical only; what it counts is checked as it is read.
  function r.count()
    local first = first_byte(r.take(1))
    local n, least
    if first < 253 then return first end
    if first == 253 then n, least = r.uint(2), 253
    elseif first == 254 then n, least = r.uint(4), 65536
    else n, least = r.uint(8), nil end
    if lua_type(n) ~= "number" or least == nil then
      error("Invalid raw transaction: count too large", 4)
    end
    if n < least then error("Invalid raw transaction: non-canonical CompactSize", 4) end
    return n
  end
  return r
end

local function read_script(r)
  local len = r.count()
  if len >= MAX_SCRIPT then error("Invalid raw transaction: script too long", 3) end
  return r.take(len)
end

local function read_input(r, sender, amount)
  local input = { txid = r.take(32):reverse(), vout = r.uint(4) }
  local script = read_script(r)
  input.sequence = r.take(4):reverse()
  input.address = sender
  input.amountSpent = amount
  if #script > 0 then input.script = script else input.sigwit = bytes("01") end
  return input
end

local function read_output(r)
  local out = { amount = BIG.new(r.take(8):reverse()) }
  local script = read_script(r)
  local address = script_address(script)
  if address then out.address = address else out.script = script end
  return out
end

local function read_stack(r)
  local n = r.count()
  if n == 0 then return bytes("00") end
  local items = {}
  for k = 1, n do items[k] = r.take(r.count()) end
  return items
end

function BTC.decode_raw_transaction(raw, sender, amounts)
  if type(raw) ~= "quillon.octet" then error("Invalid raw transaction: not an octet", 2) end
  local r = reader(raw)
  local tx = { txIn = {}, txOut = {} }
  tx.version = r.uint(4)
  if tx.version ~= 1 and tx.version ~= 2 then
    error("Invalid raw transaction version: " .. tostring(tx.version), 2)
  end
  local segwit = r.peek() == 0
  if segwit then
    if r.take(2):hex() ~= "0001" then error("Invalid raw transaction: bad segwit marker", 2) end
  end
  local inputs = r.count()
  if inputs == 0 then error("Invalid raw transaction: no inputs", 2) end
  for i = 1, inputs do
    tx.txIn[i] = read_input(r, sender, amounts and amounts[i])
  end
  for i = 1, r.count() do tx.txOut[i] = read_output(r) end
  if segwit then
    tx.witness = {}
    for i = 1, inputs do tx.witness[i] = read_stack(r) end
    -- Nodes refuse the marker when every stack is empty, and it would not be written back.
    if not has_witness(tx) then error("Invalid raw transaction: superfluous witness record", 2) end
  end
  tx.nLockTime = r.uint(4)
  if r.pos ~= r.size + 1 then error("Invalid raw transaction: trailing bytes", 2) end
  return tx
end

return BTC
