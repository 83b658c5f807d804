-- Ethereum statements: a secp256k1 key in the keyring and its address, a
-- legacy transaction that may carry a store(bytes) call, its EIP-155
-- signature for a chain, and the check of a signed transaction.

ETH = require_once('crypto_ethereum')

local lua_type = luatype or type

local DEFAULT_CHAIN_ID = "1337"

local free = QUILL.free

local function as_text(v) return v end

local function hex_text(o) return o:hex() end

local function decimal_text(n) return n:decimal() end

-- Schemas --------------------------------------------------------------------

local function hex_schema(what, check)
  return {
    import = function(obj)
      local o = ETH.from_hex(obj, what)
      if check then check(o) end
      return o
    end,
    export = hex_text,
  }
end

local function decimal_schema(what)
  return {
    import = function(obj) return ETH.decimal(obj, what) end,
    export = decimal_text,
  }
end

local function unit_schema(what, unit)
  return {
    import = function(obj) return ETH.to_wei(ETH.decimal(obj, what), unit) end,
    export = function(wei) return ETH.from_wei(wei, unit):decimal() end,
  }
end

local function decimal_member(obj, key, what)
  return ETH.decimal(QUILL.get(obj, key, nil, as_text), what)
end

-- v, r and s are numbers, written as hex.
local function import_transaction(obj)
  if lua_type(obj) ~= "table" then error("Invalid ethereum transaction: not a dictionary", 2) end
  local tx = {
    nonce = decimal_member(obj, "nonce", "ethereum nonce"),
    gas_price = decimal_member(obj, "gas_price", "gas price"),
    gas_limit = decimal_member(obj, "gas_limit", "gas limit"),
    value = decimal_member(obj, "value", "wei value"),
    to = ETH.parse_address(QUILL.get(obj, "to", nil, as_text)),
    data = OCTET.new(),
  }
  if obj.data ~= nil then tx.data = ETH.from_hex(obj.data, "transaction data") end
  for _, field in ipairs({ "v", "r", "s" }) do
    if obj[field] ~= nil then tx[field] = ETH.o2n(ETH.from_hex(obj[field], "transaction " .. field)) end
  end
  return tx
end

local function export_value(value)
  if #value == 0 then return "0" end
  if type(value) == "quillon.big" then return value:decimal() end
  error("invalid value type: " .. type(value), 2)
end

local function export_transaction(tx)
  local out = {
    nonce = tx.nonce:decimal(),
    gas_price = tx.gas_price:decimal(),
    gas_limit = tx.gas_limit:decimal(),
    to = tx.to:hex(),
    value = export_value(tx.value),
  }
  if tx.data and #tx.data > 0 then out.data = tx.data:hex() end
  for _, field in ipairs({ "v", "r", "s" }) do
    if tx[field] ~= nil and #tx[field] > 0 then out[field] = tx[field]:octet():hex() end
  end
  return out
end

QUILL.add_schema({
  ethereum_public_key = hex_schema("ethereum public key", ETH.uncompressed_public_key),
  ethereum_address = { import = ETH.parse_address, export = hex_text },
  ethereum_nonce = function(obj) return ETH.decimal(obj, "ethereum nonce") end,
  ethereum_transaction = { import = import_transaction, export = export_transaction },
  signed_ethereum_transaction = hex_schema("signed ethereum transaction"),
  gas_price = decimal_schema("gas price"),
  gas_limit = decimal_schema("gas limit"),
  ethereum_value = unit_schema("ethereum value", "ether"),
  gwei_value = unit_schema("gwei value", "gwei"),
  wei_value = decimal_schema("wei value"),
})

-- Transaction parts ------------------------------------------------------------

local UINT256_BITS = 256

-- Gas values and the nonce are BIGs, as their schemas read them.
local function number_object(name)
  local n = have(name)
  if type(n) ~= "quillon.big" or n:bits() > UINT256_BITS then
    error("Invalid " .. name .. ": not a number below 2^256 (" .. type(n) .. ")", 3)
  end
  return n
end

local function transfer_value(name)
  local value = have(name)
  local t = type(value)
  if t == "quillon.octet" and #value == 0 then return value end
  if t ~= "quillon.big" then error("invalid value type: " .. t, 3) end
  if value:bits() > UINT256_BITS then error("Invalid value: 2^256 wei or more", 3) end
  return value
end

local function destination(name)
  local to = have(name)
  if type(to) ~= "quillon.octet" or #to ~= 20 then
    error("Invalid ethereum address: " .. name .. " is not 20 bytes", 3)
  end
  return to
end

local function new_transaction(value_of, to_name)
  if not free("ethereum transaction") then return end
  local tx = {
    gas_price = number_object("gas price"),
    gas_limit = number_object("gas limit"),
    nonce = number_object("ethereum nonce"),
  }
  tx.value = value_of()
  tx.to = destination(to_name)
  tx.data = OCTET.new()
  ACK.ethereum_transaction = tx
  new_codec("ethereum transaction", { quilltype = "schema", encoding = "complex" })
end

local function sign_transaction(chain_text)
  local chain_id = ETH.chain_id(chain_text)
  local tx = have("ethereum transaction")
  local sk = havekey("ethereum")
  if not free("signed ethereum transaction") then return end
  tx.v = chain_id
  ACK.signed_ethereum_transaction = ETH.encodeSignedTransaction(sk, tx)
  new_codec("signed ethereum transaction", { quilltype = "schema", encoding = "complex" })
end

-- Statements ----------------------------------------------------------------------

When("create the ethereum key", function()
  initkeys("ethereum")
  ACK.keys.ethereum = ECDH.keygen().private
end)

When("create the ethereum public key", function()
  local sk = havekey("ethereum")
  if not free("ethereum public key") then return end
  ACK.ethereum_public_key = ECDH.pubgen(sk)
  new_codec("ethereum public key", { quilltype = "schema", encoding = "complex" })
end)

When("create the ethereum address", function()
  if not free("ethereum address") then return end
  local pk = ACK.ethereum_public_key
  if pk == nil then pk = ECDH.pubgen(havekey("ethereum")) end
  ACK.ethereum_address = ETH.address_from_public_key(pk)
  new_codec("ethereum address", { encoding = "hex", quilltype = "element" })
end)

When("create the ethereum transaction of '' to ''", function(value, to)
  new_transaction(function() return transfer_value(value) end, to)
end)

When("create the ethereum transaction to ''", function(to)
  new_transaction(function() return OCTET.new() end, to)
end)

When("use the ethereum transaction to store ''", function(name)
  local tx = have("ethereum transaction")
  local content = have(name)
  if tx.data ~= nil and #tx.data > 0 then error("Cannot overwrite transaction data", 2) end
  tx.data = ETH.make_storage_data(content)
end)

When("create the signed ethereum transaction", function()
  sign_transaction(DEFAULT_CHAIN_ID)
end)

When("create the signed ethereum transaction for chain ''", function(chain)
  sign_transaction(chain)
end)

When("verify the signed ethereum transaction from ''", function(name)
  local pk = have(name)
  local tx = ETH.decodeTransaction(have("signed ethereum transaction"))
  local ok, why = ETH.verifySignatureTransaction(pk, tx)
  QUILL.assert(ok, "The ethereum transaction signature by " .. name .. " is not valid: " .. tostring(why))
end)

return true
