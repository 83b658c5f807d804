-- The common key store ACK.keys: one secret key per key type, read from the
-- input and written out through the "keys" schema, created and found by the
-- scenario statements through initkeys and havekey.

local lua_type = luatype or type

local KEYS_CODEC = { name = "keys", quilltype = "schema", luatype = "table", encoding = "complex" }

local check_secret_key = require_once('secret_key_check').check

local function output(v)
  return CONF.output.encoding.fun(v)
end

local function big(v)
  return BIG.new(v)
end

-- The WIF functions come with the Bitcoin scenario.
local function bitcoin()
  local btc = rawget(_G, "BTC")
  if lua_type(btc) ~= "table" or not btc.wif_to_sk then
    error("Bitcoin keys need the Bitcoin support, which is not loaded", 4)
  end
  return btc
end

local function wif_key(network)
  return {
    import = function(obj)
      return QUILL.get(obj, network, function(wif) return bitcoin().wif_to_sk(wif) end,
                       OCTET.from_base58)
    end,
    export = function(sk) return OCTET.to_base58(bitcoin().sk_to_wif(sk, network)) end,
  }
end

local function big_key(kind)
  return {
    import = function(obj) return QUILL.get(obj, kind, big) end,
    export = output,
  }
end

-- Key type -> how it is read from an input key store and written back; the
-- secp256k1 ones are checked after import.
local KEY_TYPES = {
  ecdh = {
    import = function(obj) return QUILL.get(obj, "ecdh") end,
    export = output,
  },
  credential = big_key("credential"),
  issuer = {
    import = function(obj)
      local issuer = QUILL.get(obj, "issuer")
      return { x = QUILL.get(issuer, "x", big), y = QUILL.get(issuer, "y", big) }
    end,
    export = function(key) return { x = output(key.x), y = output(key.y) } end,
  },
  bls = big_key("bls"),
  reflow = big_key("reflow"),
  bitcoin = wif_key("bitcoin"),
  testnet = wif_key("testnet"),
  ethereum = {
    -- Ethereum tools write hex with a 0x prefix.
    import = function(obj)
      return QUILL.get(obj, "ethereum", nil, function(hex) return OCTET.from_hex((hex:gsub("^0[xX]", ""))) end)
    end,
    export = OCTET.to_hex,
  },
}
for _, kind in ipairs({ "ecdh", "bitcoin", "testnet", "ethereum" }) do
  local import = KEY_TYPES[kind].import
  KEY_TYPES[kind].import = function(obj) return check_secret_key(import(obj), kind) end
end

function initkeys(kind)
  local keys = ACK.keys
  if keys == nil then
    ACK.keys = {}
    QUILL.CODEC.keys = deepcopy(KEYS_CODEC)
  elseif lua_type(keys) ~= "table" then
    error("Keys table is corrupted", 2)
  end
  if kind ~= nil then
    kind = uscore(kind)
    if ACK.keys[kind] ~= nil then error("Cannot overwrite existing key: " .. kind, 2) end
  end
end

function havekey(kind)
  kind = uscore(kind)
  if not KEY_TYPES[kind] then error("Unknown key type: " .. kind, 2) end
  initkeys()
  local key = ACK.keys[kind]
  if key == nil then error("Key not found: " .. kind, 2) end
  return key
end

local function import_keys(obj)
  if lua_type(obj) ~= "table" then error("Keys are not a dictionary", 2) end
  local keys = {}
  for kind, key_type in pairs(KEY_TYPES) do
    if obj[kind] ~= nil then keys[kind] = key_type.import(obj) end
  end
  return keys
end

-- Keys a scenario stored under a type of its own go out with the output
-- conversion.
local function export_keys(keys)
  local res = {}
  for kind, key in pairs(keys) do
    local key_type = KEY_TYPES[kind]
    if key_type then
      res[kind] = key_type.export(key)
    elseif lua_type(key) == "table" then
      res[kind] = deepmap(function(v) return output(v) end, key)
    else
      res[kind] = output(key)
    end
  end
  return res
end

QUILL.add_schema({ keys = { import = import_keys, export = export_keys } })

When("create the keys", function()
  if ACK.keys ~= nil then
    QUILL.assert(false, "Cannot overwrite existing object: keys")
    return
  end
  initkeys()
end)

return true
