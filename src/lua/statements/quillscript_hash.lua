-- Hash statements: digests, hashing to curve points, HMAC and key
-- derivation of heap objects. A table is hashed through its canonical
-- serialisation, any other object as its bytes.

local lua_type = luatype or type
local lower = string.lower

local bytes = QUILL.serialize

local function configured_hash()
  return HASH.new(CONF.hash or "sha256")
end

-- The result replaces what was there; recording its codec then fails for a
-- name already taken.
local function store(name, value, codec)
  ACK[name] = value
  new_codec(name, codec or { quilltype = "element" })
end

-- A non-empty array by its keys.
local function array_of(name)
  local value = have(name)
  local n = lua_type(value) == "table" and isarray(value)
  if not n or n == 0 then error("Object is not an array: " .. name, 3) end
  return value
end

local POINT_MODULES = { ECP = "ECP", ECP2 = "ECP2", PAIR = "ECP2" }

When("create the hash of ''", function(name)
  store("hash", configured_hash():process(bytes(have(name))))
end)

When("create the hash of '' using ''", function(name, algorithm)
  local which = lower(algorithm)
  if which ~= "sha256" and which ~= "sha512" then error("Invalid hash: " .. algorithm, 2) end
  store("hash", HASH.new(which):process(bytes(have(name))))
end)

When("create the hash to point '' of each object in ''", function(kind, name)
  local module = POINT_MODULES[kind] and rawget(_G, POINT_MODULES[kind])
  if lua_type(module) ~= "table" or lua_type(module.hashtopoint) ~= "function" then
    error("Hash type " .. kind .. " is invalid (no hashtopoint)", 2)
  end
  local source = array_of(name)
  local points = deepmap(function(v) return module.hashtopoint(bytes(v)) end, source)
  store("hash_to_point", points, { luatype = "table", quilltype = "array" })
end)

When("create the hashes of each object in ''", function(name)
  local source = array_of(name)
  local h = HASH.new("sha256")
  local digests = deepmap(function(v) return h:process(bytes(v)) end, source)
  store("hashes", digests, { luatype = "table", quilltype = "array" })
end)

When("create the HMAC of '' with key ''", function(name, key)
  local h = configured_hash()
  store("HMAC", h:hmac(bytes(have(key)), bytes(have(name))))
end)

When("create the key derivation of ''", function(name)
  store("key_derivation", configured_hash():kdf2(bytes(have(name))))
end)

When("create the key derivation of '' with password ''", function(name, salt)
  local h = HASH.new("sha512")
  local derived = h:pbkdf2(bytes(have(name)), { salt = bytes(have(salt)), iterations = 5000, length = 32 })
  store("key_derivation", derived)
end)

return true
