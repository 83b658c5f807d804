-- Bitcoin statements and schemas, for the main network ("bitcoin", addresses
-- "bc") and the test network ("testnet", addresses "tb"). Every run loads this
-- module, few use it: it only registers, and the statements (bitcoin_statements)
-- and schemas (bitcoin_schemas) load when a contract first needs them.

local BTC = rawget(_G, "BTC") or require_once("crypto_bitcoin")

local function statements()
  return require_once("bitcoin_statements")
end

local function schemas()
  return require_once("bitcoin_schemas")
end

local function statement(name, network)
  return function(...) return statements()[name](network, ...) end
end

local function complex(name, list)
  return {
    import = function(obj) return schemas()[name].import(obj) end,
    export = function(value) return schemas()[name].export(value) end,
    list = list,
  }
end

local function satoshi(obj)
  return BTC.satoshi_value(obj)
end

QUILL.add_schema({
  bitcoin_key = complex("bitcoin_key"),
  testnet_key = complex("testnet_key"),
  satoshi_amount = satoshi,
  satoshi_fee = satoshi,
  satoshi_unspent = complex("satoshi_unspent", true),
  bitcoin_unspent = complex("bitcoin_unspent", true),
  testnet_unspent = complex("testnet_unspent", true),
  bitcoin_address = complex("bitcoin_address"),
  testnet_address = complex("testnet_address"),
})

When("create the bitcoin key", statement("create_key", "bitcoin"))
When("create the testnet key", statement("create_key", "testnet"))
When("create the bitcoin key with secret key ''", statement("import_key", "bitcoin"))
When("create the testnet key with secret key ''", statement("import_key", "testnet"))
When("create the bitcoin public key", statement("create_public_key", "bitcoin"))
When("create the testnet public key", statement("create_public_key", "testnet"))
When("create the bitcoin address", statement("create_address", "bitcoin"))
When("create the testnet address", statement("create_address", "testnet"))
When("create the bitcoin transaction", statement("create_transaction", "bitcoin"))
When("create the testnet transaction", statement("create_transaction", "testnet"))
When("create the bitcoin transaction to ''", statement("create_transaction", "bitcoin"))
When("create the testnet transaction to ''", statement("create_transaction", "testnet"))
When("sign the bitcoin transaction", statement("sign_transaction", "bitcoin"))
When("sign the testnet transaction", statement("sign_transaction", "testnet"))
When("create the bitcoin raw transaction", statement("create_raw_transaction", "bitcoin"))
When("create the testnet raw transaction", statement("create_raw_transaction", "testnet"))

return true
