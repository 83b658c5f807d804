-- Ethereum primitives over OCTET, BIG, ECDH and HASH: RLP, legacy
-- transactions signed with EIP-155 replay protection, addresses with their
-- EIP-55 checksum, contract call data and return values, units of ether.

local lua_type = luatype or type
local byte, char, format, rep = string.byte, string.char, string.format, string.rep
local concat = table.concat

local ETH = {}

-- secp256k1 group order; EIP-2 admits only s up to its half.
local ORDER = BIG.new(OCTET.from_hex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"))
local HALF_ORDER = ORDER / BIG.new(2)
-- BIG `*` and `-` work modulo the pairing curve's order, which is below
-- 2^256: exact products and differences use this modulus instead.
local EXACT = BIG.max()
-- Lists nest this deep at most, so hostile input fails clearly.
local MAX_DEPTH = 1024
local UINT256_BITS = 256

-- Raw bytes ------------------------------------------------------------------

local function bytes_of(o)
  return o:string() or ""
end

local function octet_of(s)
  if #s == 0 then return OCTET.new() end
  return OCTET.from_rawlen(s, #s)
end

local function big_decimal(n)
  return BIG.from_decimal(format("%d", n))
end

-- A 32-byte big-endian word of a small non-negative integer.
local function integer_word(n)
  return rep("\0", 28) .. string.pack(">I4", n)
end

-- The integer of a 32-byte word at pos, or nil when it is 2^24 or more
-- (larger than any OCTET).
local function word_integer(s, pos)
  for i = pos, pos + 28 do
    if byte(s, i) ~= 0 then return nil end
  end
  return string.unpack(">I3", s, pos + 29)
end

function ETH.keccak256(data)
  return HASH.new("keccak256"):process(data)
end

-- Text readers ------------------------------------------------------------------

-- Hex text with an optional 0x prefix. The text itself is never shown: it
-- may be a secret key.
function ETH.from_hex(text, what)
  if lua_type(text) ~= "string" then error("Invalid " .. what .. ": not a hex text", 2) end
  local digits = text:gsub("^0[xX]", "")
  if digits == "" then return OCTET.new() end
  if #digits % 2 == 1 or digits:find("[^%x]") then
    error("Invalid " .. what .. ": not a hex text", 2)
  end
  return OCTET.from_hex(digits)
end

-- A whole number below 2^256, from decimal text or from an input integer
-- that the interpreter holds exactly (JSON numbers beyond 32 bits arrive as
-- rounded floats).
function ETH.decimal(value, what)
  local value_type = math.type(value)
  local n
  if value_type == "integer" and value >= 0 then
    n = big_decimal(value)
  elseif lua_type(value) == "string" and value:find("^%d+$") and #value <= 78 then
    n = BIG.from_decimal(value)
  end
  if n == nil or n:bits() > UINT256_BITS then
    local shown = (value_type or lua_type(value) == "string") and tostring(value) or type(value)
    error("Invalid " .. what .. ": " .. shown, 2)
  end
  return n
end

-- A chain id: decimal digits, not zero, small enough that v = 2 * id + 36
-- stays a 256-bit number.
function ETH.chain_id(text)
  local ok, id = pcall(ETH.decimal, text, "chain id")
  if not ok or #id == 0 or id:bits() > UINT256_BITS - 2 then
    error("Invalid chain id: " .. tostring(text), 2)
  end
  return id
end

-- Units -------------------------------------------------------------------------

local UNIT_DIGITS = { wei = 0, gwei = 9, ether = 18 }

local function unit_multiplier(unit)
  local digits = UNIT_DIGITS[unit]
  if not digits then error("Unknown ethereum unit: " .. tostring(unit), 3) end
  return BIG.from_decimal("1" .. rep("0", digits))
end

-- An amount in a unit, as wei; the product must stay below 2^256.
function ETH.to_wei(amount, unit)
  local multiplier = unit_multiplier(unit)
  local wei = amount:bits() <= UINT256_BITS and amount:modmul(multiplier, EXACT)
  if not wei or wei:bits() > UINT256_BITS then
    error("Amount too large: " .. amount:decimal() .. " " .. unit .. " is 2^256 wei or more", 2)
  end
  return wei
end

-- Wei in a unit, rounded down.
function ETH.from_wei(wei, unit)
  return wei / unit_multiplier(unit)
end

-- RLP -----------------------------------------------------------------------------

function ETH.n2o(n)
  if #n == 0 then return OCTET.new() end
  return n:octet()
end

function ETH.o2n(o)
  if #o == 0 then return BIG.new(0) end
  if #o > 32 then error("Invalid ethereum number: longer than 32 bytes", 2) end
  return BIG.new(o)
end

-- The prefix of a payload: offset + length when short, else offset + 55 +
-- the count of length bytes, then the length big-endian.
local function length_prefix(offset, len)
  if len < 56 then return char(offset + len) end
  local digits = {}
  while len > 0 do
    table.insert(digits, 1, char(len % 256))
    len = len // 256
  end
  return char(offset + 55 + #digits) .. concat(digits)
end

local encode_item

-- Members in array order, so the encoding never depends on table traversal.
local function encode_list(list, depth)
  local n, count = #list, 0
  for _ in pairs(list) do count = count + 1 end
  if count ~= n then error("Invalid RLP list: not an array", 0) end
  local parts = {}
  for i = 1, n do parts[i] = encode_item(list[i], depth + 1) end
  local payload = concat(parts)
  return length_prefix(0xc0, #payload) .. payload
end

function encode_item(data, depth)
  if depth > MAX_DEPTH then error("Invalid RLP list: nested too deep", 0) end
  local t = type(data)
  if t == "table" then return encode_list(data, depth) end
  if t == "quillon.big" then
    data = ETH.n2o(data)
  elseif not isquill(t) then
    error("Invalid data type for ETH RLP encoder: " .. t, 0)
  elseif t ~= "quillon.octet" then
    data = data:octet()
  end
  local s = bytes_of(data)
  if #s == 1 and byte(s) < 0x80 then return s end
  return length_prefix(0x80, #s) .. s
end

function ETH.encodeRLP(data)
  return octet_of(encode_item(data, 0))
end

-- The length written in count bytes at pos, which must fit in the limit
-- bytes that follow them and need the long form.
local function long_length(s, pos, count, limit)
  if byte(s, pos) == 0 then error("Invalid RLP: non-canonical length", 0) end
  local len = 0
  for i = pos, pos + count - 1 do
    len = len * 256 + byte(s, i)
    if len > limit then error("Invalid RLP: truncated", 0) end
  end
  if len < 56 then error("Invalid RLP: non-canonical length", 0) end
  return len
end

-- The item at pos, which must end by last: its value and the position after it.
local function decode_item(s, pos, last, depth)
  if depth > MAX_DEPTH then error("Invalid RLP: nested too deep", 0) end
  local first = byte(s, pos)
  if first < 0x80 then return octet_of(char(first)), pos + 1 end
  local is_list = first >= 0xc0
  local short = is_list and first - 0xc0 or first - 0x80
  local start, len = pos + 1, short
  if short > 55 then
    local count = short - 55
    if pos + count > last then error("Invalid RLP: truncated", 0) end
    len = long_length(s, pos + 1, count, last - pos - count)
    start = pos + 1 + count
  end
  local stop = start + len - 1
  if stop > last then error("Invalid RLP: truncated", 0) end
  if not is_list then
    if len == 1 and byte(s, start) < 0x80 then error("Invalid RLP: non-canonical single byte", 0) end
    return octet_of(s:sub(start, stop)), stop + 1
  end
  local items, n, at = {}, 0, start
  while at <= stop do
    local item
    item, at = decode_item(s, at, stop, depth + 1)
    n = n + 1
    items[n] = item
  end
  return items, stop + 1
end

-- Exactly one item: truncation, trailing bytes and lengths not written in
-- their shortest form are refused.
function ETH.decodeRLP(o)
  if type(o) ~= "quillon.octet" then error("Invalid RLP: not an octet", 2) end
  local s = bytes_of(o)
  if #s == 0 then error("Invalid RLP: empty", 2) end
  local item, after = decode_item(s, 1, #s, 0)
  if after <= #s then error("Invalid RLP: trailing bytes", 2) end
  return item
end

-- Transactions ------------------------------------------------------------------

local FIELDS = { "nonce", "gas_price", "gas_limit", "to", "value", "data", "v", "r", "s" }
local NUMBER_FIELDS = { nonce = true, gas_price = true, gas_limit = true, value = true, v = true }

function ETH.encodeTransaction(tx)
  local list = {}
  for _, field in ipairs(FIELDS) do
    if tx[field] ~= nil then list[#list + 1] = tx[field] end
  end
  return ETH.encodeRLP(list)
end

-- An unsigned transaction has 6 fields, a signed one 9.
function ETH.decodeTransaction(o)
  local list = ETH.decodeRLP(o)
  if lua_type(list) ~= "table" or (#list ~= 6 and #list ~= 9) then
    error("Invalid ethereum transaction: not a list of 6 or 9 fields", 2)
  end
  local tx = {}
  for i, field in ipairs(FIELDS) do
    local item = list[i]
    if item == nil then break end
    if lua_type(item) == "table" then
      error("Invalid ethereum transaction: field " .. field .. " is a list", 2)
    end
    tx[field] = NUMBER_FIELDS[field] and ETH.o2n(item) or item
  end
  if #tx.to ~= 0 and #tx.to ~= 20 then
    error("Invalid ethereum transaction: destination is not 20 bytes", 2)
  end
  return tx
end

-- The EIP-155 signing form: the chain id in v, and empty r and s.
local function unsigned_form(tx, chain_id)
  return {
    nonce = tx.nonce, gas_price = tx.gas_price, gas_limit = tx.gas_limit, to = tx.to,
    value = tx.value or OCTET.new(), data = tx.data or OCTET.new(),
    v = chain_id, r = OCTET.new(), s = OCTET.new(),
  }
end

local function signing_hash(tx, chain_id)
  return ETH.keccak256(ETH.encodeTransaction(unsigned_form(tx, chain_id)))
end

-- Signs tx, whose v holds the chain id, and writes v, r and s into it.
function ETH.encodeSignedTransaction(sk, tx)
  local chain_id = tx.v
  if type(chain_id) ~= "quillon.big" or #chain_id == 0 or chain_id:bits() > UINT256_BITS - 2 then
    error("Invalid chain id: " .. (type(chain_id) == "quillon.big" and chain_id:decimal() or type(chain_id)), 2)
  end
  local sig, y = ECDH.sign_ecdh(sk, signing_hash(tx, chain_id))
  local parity = BIG.new(y):parity() and 1 or 0
  tx.value = tx.value or OCTET.new()
  tx.data = tx.data or OCTET.new()
  tx.v = chain_id + chain_id + BIG.new(35 + parity)
  tx.r = BIG.new(sig.r)
  tx.s = BIG.new(sig.s)
  return ETH.encodeTransaction(tx)
end

-- Whether the signature point R, whose x is r, has the Y parity that v
-- claims. A valid signature has R = u1*G + u2*Q (u1 = e/s, u2 = r/s); the
-- candidate with x = r and that parity is R exactly when candidate - u1*G
-- and u2*Q share their x.
local function parity_matches(pk, hash, r, s, y_odd)
  local w = s:modinv(ORDER)
  local u1 = (BIG.new(hash) % ORDER):modmul(w, ORDER)
  local u2 = r:modmul(w, ORDER)
  if #u1 == 0 then return false end
  -- The candidate in compressed form: the native addition decompresses it, or refuses an x
  -- that is not on the curve.
  local candidate = OCTET.from_hex(y_odd and "03" or "02") .. r:fixed(32)
  local sum_ok, rest = pcall(ECDH.add, candidate, ECDH.pubgen(u1:modneg(ORDER):fixed(32)))
  if not sum_ok then return false end
  local _, x2 = ECDH.session(u2:fixed(32), pk)
  return ECDH.pubxy(rest) == x2
end

-- True when the signature of a decoded signed transaction is pk's; else
-- false and the reason.
function ETH.verifySignatureTransaction(pk, tx)
  if not (tx.v and tx.r and tx.s) then return false, "the transaction is not signed" end
  local v = tx.v
  if v < BIG.new(35) then return false, "v below 35 is not an EIP-155 signature" end
  local y_odd = not v:parity()
  local chain_id = v:modsub(BIG.new(35), EXACT) / BIG.new(2)
  local r, s = ETH.o2n(tx.r), ETH.o2n(tx.s)
  if HALF_ORDER < s then return false, "s above half the group order (EIP-2)" end
  local hash = signing_hash(tx, chain_id)
  local sig = { r = r:fixed(32), s = s:fixed(32) }
  if not ECDH.verify_hashed(pk, hash, sig, #hash) then
    return false, "the signature does not verify"
  end
  if not parity_matches(pk, hash, r, s, y_odd) then
    return false, "the parity of v does not match the signature point"
  end
  return true
end

-- Addresses --------------------------------------------------------------------------

-- The uncompressed form of a valid secp256k1 public key of 33 or 65 bytes.
function ETH.uncompressed_public_key(pk)
  if type(pk) ~= "quillon.octet" then error("Invalid ethereum public key: " .. type(pk), 2) end
  local n = #pk
  local prefix = n ~= 0 and pk:sub(1, 1):hex()
  local shaped = (n == 65 and prefix == "04") or (n == 33 and (prefix == "02" or prefix == "03"))
  if not shaped then error("Invalid ethereum public key length: " .. n, 2) end
  if not ECDH.pubcheck(pk) then error("Invalid ethereum public key: not a point of secp256k1", 2) end
  if n == 33 then return ECDH.uncompress_public_key(pk) end
  return pk
end

function ETH.address_from_public_key(pk)
  return ETH.keccak256(ETH.uncompressed_public_key(pk):sub(2, 65)):sub(13, 32)
end

function ETH.keygen()
  local kp = ECDH.keygen()
  return { address = ETH.address_from_public_key(kp.public), private = kp.private }
end

-- EIP-55: a hex letter is upper case where the Keccak-256 of the lower-case
-- hex text has a nibble of 8 or more.
function ETH.checksum_address(address)
  local lower = address:hex()
  local hash = bytes_of(ETH.keccak256(OCTET.from_string(lower)))
  local out = {}
  for i = 1, #lower do
    local b = byte(hash, (i + 1) // 2)
    local nibble = i % 2 == 1 and b >> 4 or b & 15
    local c = lower:sub(i, i)
    out[i] = nibble >= 8 and c:upper() or c
  end
  return "0x" .. concat(out)
end

-- A 20-byte address from hex text, 0x optional; a text in mixed case must
-- carry its EIP-55 checksum.
function ETH.parse_address(text)
  if lua_type(text) ~= "string" then error("Invalid ethereum address: not a text", 2) end
  local digits = text:gsub("^0[xX]", "")
  if #digits ~= 40 or digits:find("[^%x]") then error("Invalid ethereum address: " .. text, 2) end
  local address = OCTET.from_hex(digits)
  if digits:find("%l") and digits:find("%u") and ETH.checksum_address(address):sub(3) ~= digits then
    error("Invalid ethereum address checksum: " .. text, 2)
  end
  return address
end

-- Contract call data ---------------------------------------------------------------------

local STORE_SELECTOR = "b374012b" -- store(bytes)

local function content_bytes(content)
  local t = type(content)
  if t == "quillon.octet" then return bytes_of(content) end
  if isquill(t) then return bytes_of(content:octet()) end
  error("Invalid data type for ethereum call data: " .. t, 3)
end

-- One dynamic argument: its offset, its length, its bytes padded to a
-- multiple of 32.
local function dynamic_bytes(s)
  return integer_word(32) .. integer_word(#s) .. s .. rep("\0", (32 - #s % 32) % 32)
end

function ETH.make_storage_data(content)
  return octet_of(bytes_of(OCTET.from_hex(STORE_SELECTOR)) .. dynamic_bytes(content_bytes(content)))
end

-- The width N of a type uintN, for N a multiple of 8 up to 256.
local function uint_bits(data_type)
  local bits = tonumber(data_type:match("^uint(%d+)$"))
  if bits and bits >= 8 and bits <= 256 and bits % 8 == 0 then return bits end
  return nil
end

local function unsigned_argument(arg)
  local t = type(arg)
  if t == "quillon.big" then return arg end
  if math.type(arg) == "integer" and arg >= 0 then return big_decimal(arg) end
  if t == "quillon.octet" and #arg <= 32 then return ETH.o2n(arg) end
  if t == "string" and arg:find("^%d+$") and #arg <= 78 then return BIG.from_decimal(arg) end
  return nil
end

local function address_argument(arg)
  local address = arg
  if lua_type(arg) == "string" then address = ETH.parse_address(arg) end
  if type(address) ~= "quillon.octet" or #address ~= 20 then
    error("Invalid address argument: not 20 bytes", 3)
  end
  return rep("\0", 12) .. bytes_of(address)
end

local function bool_argument(arg)
  if lua_type(arg) ~= "boolean" then error("Invalid bool argument: " .. type(arg), 3) end
  return integer_word(arg and 1 or 0)
end

local function argument_encoder(data_type)
  if data_type == "address" then return address_argument end
  if data_type == "bool" then return bool_argument end
  local bits = uint_bits(data_type)
  if not bits then error("Unknown data type", 3) end
  return function(arg)
    local n = unsigned_argument(arg)
    if not n then error("Invalid " .. data_type .. " argument: " .. type(arg), 3) end
    if n:bits() > bits then error("Value out of range for " .. data_type .. ": " .. n:decimal(), 3) end
    return bytes_of(n:fixed(32))
  end
end

function ETH.data_contract_builder(name, types)
  local encoders = {}
  for i, data_type in ipairs(types) do encoders[i] = argument_encoder(data_type) end
  local signature = name .. "(" .. concat(types, ",") .. ")"
  local selector = bytes_of(ETH.keccak256(OCTET.from_string(signature)):sub(1, 4))
  return function(...)
    local count = select("#", ...)
    if count ~= #encoders then
      error("Wrong number of arguments for " .. signature .. ": " .. count, 2)
    end
    local parts, args = { selector }, { ... }
    for i, encode in ipairs(encoders) do parts[i + 1] = encode(args[i]) end
    return octet_of(concat(parts))
  end
end

-- Contract return data -------------------------------------------------------------------

local function too_short()
  error("Invalid return data: too short", 4)
end

local function word_at(s, i)
  local pos = (i - 1) * 32 + 1
  if pos + 31 > #s then too_short() end
  return s:sub(pos, pos + 31)
end

local function unsigned_result(s, i)
  return BIG.new(octet_of(word_at(s, i)))
end

local function bool_result(s, i)
  return word_at(s, i):find("[^\0]") ~= nil
end

-- A dynamic string: the word is the offset of its length word, then its bytes.
local function string_result(s, i)
  local offset = word_integer(word_at(s, i), 1)
  if not offset or offset + 32 > #s then too_short() end
  local len = word_integer(s, offset + 1)
  if not len or offset + 32 + len > #s then too_short() end
  return octet_of(s:sub(offset + 33, offset + 32 + len))
end

local function result_decoder(data_type)
  if data_type == "address" or data_type:find("^uint%d+$") then return unsigned_result end
  if data_type == "bool" then return bool_result end
  if data_type == "string" then return string_result end
  error("Unknown data type", 3)
end

function ETH.contract_return_builder(types)
  local decoders = {}
  for i, data_type in ipairs(types) do decoders[i] = result_decoder(data_type) end
  return function(data)
    if lua_type(data) == "string" then data = ETH.from_hex(data, "return data") end
    if type(data) ~= "quillon.octet" then error("Invalid return data: " .. type(data), 2) end
    local s, res = bytes_of(data), {}
    for i, decode in ipairs(decoders) do res[i] = decode(s, i) end
    return res
  end
end

-- ERC-20 -----------------------------------------------------------------------------------

local ERC20 = {
  { "balanceOf", { "address" }, { "uint256" } },
  { "transfer", { "address", "uint256" }, { "bool" } },
  { "approve", { "address", "uint256" }, { "bool" } },
  { "allowance", { "address", "address" }, { "uint256" } },
  { "transferFrom", { "address", "address", "uint256" }, { "bool" } },
  { "decimals", {}, { "uint8" } },
  { "name", {}, { "string" } },
  { "symbol", {}, { "string" } },
  { "totalSupply", {}, { "uint256" } },
}

ETH.erc20, ETH.erc20return = {}, {}
for _, f in ipairs(ERC20) do
  ETH.erc20[f[1]] = ETH.data_contract_builder(f[1], f[2])
  ETH.erc20return[f[1]] = ETH.contract_return_builder(f[3])
end

ETH.faucet = { transfer = ETH.data_contract_builder("transfer", { "address" }) }

return ETH
