-- Hierarchical deterministic keys (BIP 32) on secp256k1, and the default account
-- layout m / wallet' / 0 / i. A library for scripts: require('hdwallet').
--
-- An extended key is a table: secret (32 bytes, absent for a public key),
-- public (33-byte compressed key, filled on demand), chain_code (32 bytes),
-- level (depth), fingerprint_parent (4 bytes), child_number (BIG or 4 bytes).

local lua_type = luatype or type

local HDW = {}

HDW.MAINPK = OCTET.from_hex("0488b21e")
HDW.MAINSK = OCTET.from_hex("0488ade4")
HDW.TESTPK = OCTET.from_hex("043587cf")
HDW.TESTSK = OCTET.from_hex("04358394")

local ORDER = BIG.new(OCTET.from_hex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"))
local HARDENED = BIG.new(OCTET.from_hex("80000000"))
local ZERO = BIG.new(0)
local ONE = BIG.new(1)

local function hmac512(key, data)
  return HASH.new("sha512"):hmac(key, data)
end

local function byte(n)
  return OCTET.from_hex(string.format("%02x", n))
end

local function fingerprint(public)
  return HASH.hash160(public):sub(1, 4)
end

-- A valid secret scalar: 1 .. n - 1.
local function in_range(k)
  return not (k == ZERO) and k < ORDER
end

-- A child index as a BIG of at most 32 bits.
local function index(i)
  local big
  if type(i) == "quillon.big" then
    big = i
  elseif math.type(i) == "integer" and i >= 0 then
    big = BIG.from_decimal(string.format("%d", i))
  end
  if not big or #big:octet() > 4 then error("Invalid index", 3) end
  return big
end

local function hardened(i)
  return not (i < HARDENED)
end

local function next_index(i)
  local n = i + ONE
  if #n:octet() > 4 then error("Invalid index", 3) end
  return n
end

local function version_of(version)
  if lua_type(version) == "string" then version = OCTET.from_hex(version) end
  if type(version) == "quillon.octet" then
    for _, known in ipairs({ HDW.MAINPK, HDW.MAINSK, HDW.TESTPK, HDW.TESTSK }) do
      if version == known then return version, known == HDW.MAINSK or known == HDW.TESTSK end
    end
  end
  error("Unknown version", 3)
end

function HDW.isPublic(key)
  return key.secret == nil
end

function HDW.getPublic(key)
  if not key.public then key.public = ECDH.sk_to_pubc(key.secret) end
  return key.public
end

function HDW.neutered(key)
  return {
    public = HDW.getPublic(key), chain_code = key.chain_code, level = key.level,
    fingerprint_parent = key.fingerprint_parent, child_number = key.child_number,
  }
end

function HDW.master_key_generation(seed)
  seed = seed or OCTET.random(32)
  local l = hmac512("Bitcoin seed", seed)
  if not in_range(BIG.new(l:sub(1, 32))) then
    error("Invalid seed: the master secret is out of range", 2)
  end
  return {
    secret = l:sub(1, 32), chain_code = l:sub(33, 64), level = 0,
    fingerprint_parent = OCTET.from_hex("00000000"), child_number = OCTET.from_hex("00000000"),
  }
end

function HDW.mnemonic_master_key(mnemonic, password)
  return HDW.master_key_generation(HASH.mnemonic_seed(mnemonic, password or ""))
end

-- An index whose left half is not below n, or whose child key is zero, gives no
-- key: derivation moves on to the next index.
function HDW.ckd_priv(parent, i)
  i = index(i)
  if not parent.secret then error("Cannot derive a private key from a public key", 2) end
  local public = HDW.getPublic(parent)
  local parent_secret = BIG.new(parent.secret)
  while true do
    local data
    if hardened(i) then
      data = OCTET.from_hex("00") .. parent.secret .. i:fixed(4)
    else
      data = public .. i:fixed(4)
    end
    local l = hmac512(parent.chain_code, data)
    local left = BIG.new(l:sub(1, 32))
    if left < ORDER then
      local k = (left + parent_secret) % ORDER
      if not (k == ZERO) then
        return {
          secret = k:fixed(32), chain_code = l:sub(33, 64), level = parent.level + 1,
          fingerprint_parent = fingerprint(public), child_number = i,
        }
      end
    end
    i = next_index(i)
  end
end

function HDW.ckd_pub(parent, i)
  i = index(i)
  if hardened(i) then
    error("Public key derivation is only defined for non-hardened child keys", 2)
  end
  if parent.secret then return HDW.neutered(HDW.ckd_priv(parent, i)) end
  while true do
    local l = hmac512(parent.chain_code, parent.public .. i:fixed(4))
    local left = l:sub(1, 32)
    if BIG.new(left) < ORDER then
      local point = ECDH.add(ECDH.pubgen(left), parent.public)
      return {
        public = ECDH.compress_public_key(point), chain_code = l:sub(33, 64),
        level = parent.level + 1, fingerprint_parent = fingerprint(parent.public),
        child_number = i,
      }
    end
    i = next_index(i)
  end
end

local function below_hardened(v, what)
  if v == nil or v == "" then return 0 end
  local n = math.tointeger(tonumber(v))
  if not n or n < 0 then error("Invalid " .. what, 3) end
  return n
end

-- The key at wallet' / 0 / i (i hardened unless nohardened) under the parent.
function HDW.standard_child(parent, i, wallet, nohardened)
  local child = index(below_hardened(i, "index"))
  local account = index(below_hardened(wallet, "wallet"))
  if not nohardened then child = child + HARDENED end
  local chain = HDW.ckd_priv(HDW.ckd_priv(parent, account + HARDENED), 0)
  return HDW.ckd_priv(chain, child)
end

-- Checks --------------------------------------------------------------------------

local function invalid(what)
  error("Invalid extended key: " .. what, 3)
end

local function read_key_data(key, data, private)
  local prefix = data:sub(1, 1):array()[1]
  if private then
    if prefix ~= 0 then invalid("private version with public key data") end
    local secret = data:sub(2, 33)
    if not in_range(BIG.new(secret)) then invalid("secret key out of range") end
    key.secret = secret
  else
    if prefix == 0 then invalid("public version with private key data") end
    if (prefix ~= 2 and prefix ~= 3) or not ECDH.pubcheck(data) then
      invalid("public key is not on the curve")
    end
    key.public = data
  end
end

function HDW.parse_extkey(text)
  local ok, raw = pcall(OCTET.from_base58, text)
  if not ok or #raw ~= 82 or HASH.dsha256(raw:sub(1, 78)):sub(1, 4) ~= raw:sub(79, 82) then
    error("Wrong input key", 2)
  end
  local _, private = version_of(raw:sub(1, 4))
  local key = {
    level = raw:sub(5, 5):array()[1], fingerprint_parent = raw:sub(6, 9),
    child_number = raw:sub(10, 13), chain_code = raw:sub(14, 45),
  }
  read_key_data(key, raw:sub(46, 78), private)
  if key.level == 0 then
    if key.fingerprint_parent:hex() ~= "00000000" then invalid("zero depth with a parent fingerprint") end
    if key.child_number:hex() ~= "00000000" then invalid("zero depth with a child number") end
  end
  return key
end

function HDW.format_extkey(key, version)
  local v, private = version_of(version)
  if private and not key.secret then
    error("From a public key it is not possible to print a private key", 2)
  end
  if key.level > 255 then error("Invalid extended key: depth above 255", 2) end
  local child = key.child_number
  if type(child) == "quillon.big" then child = child:fixed(4) end
  local data
  if private then data = OCTET.from_hex("00") .. key.secret else data = HDW.getPublic(key) end
  local raw = v .. byte(key.level) .. key.fingerprint_parent .. child .. key.chain_code .. data
  return OCTET.to_base58(raw .. HASH.dsha256(raw):sub(1, 4))
end

return HDW
