-- The Bitcoin statements, one function for both networks each: keys, public
-- keys, addresses, transactions, signatures and raw transactions. Loaded by
-- quillscript_bitcoin on first use.

local lua_type = luatype or type

local BTC = rawget(_G, "BTC") or require_once("crypto_bitcoin")
local PREFIX = require_once("bitcoin_schemas").PREFIX

local S = {}

-- Statements --------------------------------------------------------------------

function S.create_key(network)
  initkeys(network)
  ACK.keys[network] = ECDH.keygen().private
end

-- A 38-byte object is WIF bytes, a 32-byte one the secret itself.
function S.import_key(network, name)
  local obj = have(name)
  if type(obj) ~= "quillon.octet" then
    error("invalid bitcoin key type, not an octet: " .. type(obj), 2)
  end
  local sk
  if #obj == 38 then
    sk = BTC.wif_to_sk(obj)
  elseif #obj == 32 then
    sk = BTC.check_secret(obj, 2)
  else
    error("Invalid " .. network .. " key size for " .. name .. ": " .. #obj, 2)
  end
  initkeys(network)
  ACK.keys[network] = sk
end

function S.create_public_key(network)
  local name = network .. " public key"
  if not QUILL.free(name) then return end
  ACK[uscore(name)] = ECDH.sk_to_pubc(havekey(network))
  new_codec(name, { quilltype = "schema" })
end

function S.create_address(network)
  local name = network .. " address"
  if not QUILL.free(name) then return end
  local pk = ACK[network .. "_public_key"] or ECDH.sk_to_pubc(havekey(network))
  ACK[uscore(name)] = {
    raw = BTC.address_from_public_key(pk), version = 0,
    network = OCTET.from_string(PREFIX[network]),
  }
  new_codec(name, { quilltype = "schema", encoding = "complex" })
end

-- An address table of the other network is a mistake: refuse it.
local function check_network(address, network)
  if lua_type(address) ~= "table" or not address.network then return end
  local found = address.network:string()
  if found ~= PREFIX[network] then
    error("Invalid " .. network .. " address network " .. found .. " (expected "
          .. PREFIX[network] .. ")", 3)
  end
end

function S.create_transaction(network, recipient)
  local name = network .. " transaction"
  local to = have(recipient or "recipient")
  local amount = have("satoshi amount")
  local fee = have("satoshi fee")
  local unspent = have(network .. " unspent")
  local sender = ACK.sender
  check_network(to, network)
  check_network(sender, network)
  if not QUILL.free(name) then return end
  local tx = BTC.build_tx_from_unspent(unspent, to, amount, fee, sender)
  if not QUILL.assert(tx, "Not enough " .. network .. " in the unspent list") then return end
  ACK[uscore(name)] = tx
  new_codec(name, { quilltype = "dictionary" })
end

function S.sign_transaction(network)
  local sk = havekey(network)
  local tx = have(network .. " transaction")
  if tx.witness then error("The " .. network .. " transaction is already signed", 2) end
  tx.witness = BTC.build_witness(tx, sk)
end

function S.create_raw_transaction(network)
  local name = network .. " raw transaction"
  local tx = have(network .. " transaction")
  if not QUILL.free(name) then return end
  ACK[uscore(name)] = BTC.build_raw_transaction(tx)
  new_codec(name, { quilltype = "element" })
end

return S
