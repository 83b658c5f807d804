-- The schemas of the Bitcoin statements: WIF keys, segwit addresses of one
-- network, and lists of unspent outputs in bitcoin or in satoshi. Loaded by
-- quillscript_bitcoin on first use.

local lua_type = luatype or type
local lower = string.lower

local BTC = rawget(_G, "BTC") or require_once("crypto_bitcoin")

local PREFIX = { bitcoin = "bc", testnet = "tb" }

-- Schemas ----------------------------------------------------------------------

local function wif_schema(network)
  return {
    import = function(obj)
      if lua_type(obj) ~= "string" then
        error("Invalid " .. network .. " key: WIF text expected, found " .. type(obj), 2)
      end
      return BTC.wif_to_sk(OCTET.from_base58(obj))
    end,
    export = function(sk) return OCTET.to_base58(BTC.sk_to_wif(sk, network)) end,
  }
end

-- An address text of the network: its program, witness version and prefix.
local function read_address(text, network)
  if lua_type(text) ~= "string" then
    error("Invalid " .. network .. " address: text expected, found " .. type(text), 3)
  end
  local raw, version = OCTET.from_segwit(text)
  if not raw then error("Invalid " .. network .. " address: " .. text, 3) end
  local found = lower(text:sub(1, 2))
  if found ~= PREFIX[network] then
    error("Invalid " .. network .. " address network " .. found .. " (expected "
          .. PREFIX[network] .. ")", 3)
  end
  return { raw = raw, version = version, network = OCTET.from_string(found) }
end

local function write_address(address)
  local res = OCTET.to_segwit(address.raw, address.version, address.network:string())
  if not res then error("Cannot write the address as segwit text", 2) end
  return res
end

local function address_schema(network)
  return {
    import = function(obj) return read_address(obj, network) end,
    export = write_address,
  }
end

-- The first member present among the names, else the usual missing-key failure.
local function member(entry, ...)
  if lua_type(entry) ~= "table" then error("Unspent entry is not a dictionary", 4) end
  for _, name in ipairs({ ... }) do
    if entry[name] ~= nil then return entry[name] end
  end
  error("Key not found in object conversion: " .. (...), 4)
end

local function read_txid(text)
  local txid = lua_type(text) == "string" and OCTET.from_hex(text)
  if not txid or #txid ~= 32 then error("Invalid transaction id: " .. tostring(text), 4) end
  return txid
end

-- Output indexes are unsigned 32-bit; those past the interpreter's integers stay BIG.
local function read_vout(v)
  if math.type(v) == "integer" and v >= 0 then return v end
  if lua_type(v) == "string" and v:match("^%d+$") and #v <= 10 then
    local n = math.tointeger(tonumber(v))
    if n then return n end
    local big = BIG.from_decimal(v)
    if #big:octet() <= 4 then return big end
  end
  error("Invalid output index: " .. tostring(v), 4)
end

local function write_vout(v)
  if lua_type(v) == "number" then return v end
  return v:decimal()
end

local function read_entries(obj, read_entry)
  if lua_type(obj) ~= "table" then error("Unspent list is not an array", 3) end
  local res = {}
  for i, entry in ipairs(obj) do res[i] = read_entry(entry) end
  return res
end

local function write_entries(list, write_entry)
  local res = {}
  for i, entry in ipairs(list) do res[i] = write_entry(entry) end
  return res
end

local function unspent_schema(network)
  local function import_entry(entry)
    local res = {
      amount = BTC.value_btc_to_satoshi(member(entry, "amount", "value")),
      txid = read_txid(member(entry, "txid", "prevout_hash")),
      vout = read_vout(member(entry, "vout", "prevout_n")),
    }
    if entry.address ~= nil then res.address = read_address(entry.address, network) end
    return res
  end
  local function export_entry(entry)
    local res = {
      amount = BTC.value_satoshi_to_btc(entry.amount),
      txid = entry.txid:hex(),
      vout = write_vout(entry.vout),
    }
    if entry.address then
      local address = entry.address
      if lua_type(address) ~= "table" then address = { raw = address } end
      res.address = write_address({
        raw = address.raw, version = address.version or 0,
        network = OCTET.from_string(PREFIX[network]),
      })
    end
    return res
  end
  return {
    import = function(obj) return read_entries(obj, import_entry) end,
    export = function(list) return write_entries(list, export_entry) end,
  }
end

local satoshi_unspent = {
  import = function(obj)
    return read_entries(obj, function(entry)
      return {
        amount = BTC.satoshi_value(member(entry, "value", "amount")),
        txid = read_txid(member(entry, "txid")),
        vout = read_vout(member(entry, "vout")),
      }
    end)
  end,
  export = function(list)
    return write_entries(list, function(entry)
      return { amount = entry.amount:decimal(), txid = entry.txid:hex(), vout = write_vout(entry.vout) }
    end)
  end,
}

return {
  PREFIX = PREFIX,
  bitcoin_key = wif_schema("bitcoin"),
  testnet_key = wif_schema("testnet"),
  satoshi_unspent = satoshi_unspent,
  bitcoin_unspent = unspent_schema("bitcoin"),
  testnet_unspent = unspent_schema("testnet"),
  bitcoin_address = address_schema("bitcoin"),
  testnet_address = address_schema("testnet"),
}
