-- Secret sharing statements: split a secret into shares of which a quorum
-- recomposes it, and recompose it from such shares.

local lua_type = luatype or type

LAG = require_once("crypto_lagrange_interpolation")

local free = QUILL.free

-- Schemas -------------------------------------------------------------------

local function share_member(obj, key)
  local v = QUILL.get(obj, key, BIG.new)
  if type(v) ~= "quillon.big" then error("Share member is not an encoded big integer: " .. key, 3) end
  return v
end

local function single_share_f(obj)
  if lua_type(obj) ~= "table" then error("Share is not a dictionary of x and y", 2) end
  obj = deepmap(CONF.input.encoding.fun, obj)
  return { x = share_member(obj, "x"), y = share_member(obj, "y") }
end

local function secret_shares_f(obj)
  if lua_type(obj) ~= "table" then error("Secret shares are not a table", 2) end
  local res = {}
  for k, share in pairs(obj) do res[k] = single_share_f(share) end
  return res
end

QUILL.add_schema({
  single_share = single_share_f,
  secret_shares = secret_shares_f,
})

-- Statements ------------------------------------------------------------------

When("create the secret shares of '' with '' quorum ''", function(name, total_text, quorum_text)
  local secret = have(name)
  local total = tonumber(total_text)
  if not QUILL.assert(total, "Total shares is not a number: " .. total_text) then return end
  local quorum = tonumber(quorum_text)
  if not QUILL.assert(quorum, "Quorum shares is not a number: " .. quorum_text) then return end
  if not free("secret shares") then return end
  ACK.secret_shares = LAG.create_shared_secret(total, quorum, secret)
  new_codec("secret shares", { schema = "secret_shares" })
end)

When("compose the secret using ''", function(name)
  local shares = have(name)
  if not free("secret") then return end
  ACK.secret = LAG.compose_shared_secret(shares)
  new_codec("secret", { luatype = "string", quilltype = "big" })
end)

return true
