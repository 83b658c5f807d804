-- Reflow statements: a seal on a document's identity point that several
-- participants sign with their reflow keys (BLS signatures on BLS12-381,
-- added together), each signature carrying a proof that its signer holds a
-- credential; and the material passport, which seals an object in one step
-- for one agent together with the identities ("fingerprints") of the agents
-- that handled it. Every point read from outside that enters an equation is
-- checked to lie in its prime-order subgroup.

local lua_type = luatype or type

load_scenario('quillscript_credential')
local CRED = require_once('crypto_credential')
local G2_BASE = ECP2.generator()
ABC = CRED
G2 = G2_BASE

local free = QUILL.free

-- Member names in a fixed order (numbers first, then strings), so that sums
-- and the trace of a run do not depend on the table's order.
local function sorted_keys(t)
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = k end
  table.sort(keys, function(x, y)
    local tx, ty = lua_type(x), lua_type(y)
    if tx ~= ty then return tx < ty end
    return x < y
  end)
  return keys
end

-- The identity of a value: the G1 point of the SHA-512 of its serialisation
-- (a table) or of its bytes (anything else).
local function identity_of(value)
  return ECP.hashtopoint(QUILL.serialize(value))
end

-- A point held by a working object: a point of that type as it is, bytes
-- decoded and checked like an input point; nil for anything else.
local function point_of(v, new, kind, name)
  local t = type(v)
  if t == kind then return v end
  if t == "quillon.octet" then return CRED.subgroup_point(new(v), name) end
  return nil
end

-- The sum of an array of G1 points, in element order.
local function point_sum(points)
  if lua_type(points) ~= "table" or #points == 0 or not isarray(points) then
    error("Cannot aggregate invalid array", 3)
  end
  local sum
  for i = 1, #points do
    local p = points[i]
    if type(p) ~= "quillon.ecp" then error("Cannot aggregate invalid array", 3) end
    sum = sum and sum + p or p
  end
  return sum
end

local function has_fingerprints(seal)
  return lua_type(seal.fingerprints) == "table" and #seal.fingerprints > 0
end

-- The seal equation e(identity, verifier) = e(SM, G2), however many signatures
-- the seal holds, as one product e(identity, verifier)·e(-SM, G2) = 1 (one final
-- exponentiation; the product of no pairs is 1). Pairing values are invertible
-- and e(-SM, G2) is the inverse of e(SM, G2) for every point, so the product
-- decides exactly what comparing the two pairings does. An identity at infinity
-- would make any verifier pass, and no hash gives it, so it never validates.
local function seal_holds(identity, verifier, SM)
  if identity:isinf() then return false end
  return ECP2.pair_product(verifier, identity, G2_BASE, SM:negative()) == ECP2.pair_product()
end

-- Working objects --------------------------------------------------------------------

local function is_seal(s)
  return lua_type(s) == "table" and type(s.identity) == "quillon.ecp" and type(s.SM) == "quillon.ecp"
    and type(s.verifier) == "quillon.ecp2"
    and (s.fingerprints == nil or lua_type(s.fingerprints) == "table")
end

local function seal_object(name)
  local seal = have(name)
  if not is_seal(seal) then error("Object is not a reflow seal: " .. name, 2) end
  return seal
end

local function signature_object()
  local sig = have("reflow signature")
  if lua_type(sig) ~= "table" or type(sig.signature) ~= "quillon.ecp" or type(sig.zeta) ~= "quillon.ecp"
      or lua_type(sig.proof) ~= "table" then
    error("Object is not a reflow signature: reflow_signature", 2)
  end
  return sig
end

local function passport_object(name)
  local passport = have(name)
  if lua_type(passport) ~= "table" or not is_seal(passport.seal) or lua_type(passport.proof) ~= "table"
      or type(passport.zeta) ~= "quillon.ecp" then
    error("Object is not a material passport: " .. name, 2)
  end
  return passport
end

local function issuer_key(name)
  return CRED.aggregated_issuer_key(have(name))
end

-- Imports ------------------------------------------------------------------------------

local function dictionary(v, name)
  if lua_type(v) ~= "table" then error("Reflow object is not a dictionary: " .. name, 3) end
  return v
end

local function member(obj, key)
  local v = obj[key]
  if v == nil then error("Key not found in object conversion: " .. key, 3) end
  return v
end

local function g1(obj, key)
  return CRED.subgroup_point(QUILL.get(obj, key, ECP.new), key)
end

local function g2(obj, key)
  return CRED.subgroup_point(QUILL.get(obj, key, ECP2.new), key)
end

-- A seal's fingerprints are only compared with the signers' zetas, so they
-- need only be curve points: the subgroup test of each (a scalar
-- multiplication) would make a seal of many signers slow to read. A
-- passport's fingerprints enter its seal equation and are tested.
local function fingerprints_f(obj, in_subgroup)
  local list = QUILL.get(obj, "fingerprints", ECP.new)
  if lua_type(list) ~= "table" or not isarray(list) then
    error("Reflow seal fingerprints are not an array", 3)
  end
  for i = 1, #list do
    if in_subgroup then
      CRED.subgroup_point(list[i], "fingerprints")
    elseif type(list[i]) ~= "quillon.ecp" then
      error("Not a point: fingerprints (" .. type(list[i]) .. ")", 3)
    end
  end
  return list
end

local function seal_f(obj, in_subgroup)
  dictionary(obj, "reflow seal")
  local seal = { identity = g1(obj, "identity"), SM = g1(obj, "SM"), verifier = g2(obj, "verifier") }
  if obj.fingerprints ~= nil then seal.fingerprints = fingerprints_f(obj, in_subgroup) end
  return seal
end

local function reflow_seal_f(obj)
  return seal_f(obj, false)
end

local function reflow_signature_f(obj)
  dictionary(obj, "reflow signature")
  return {
    identity = g1(obj, "identity"),
    signature = g1(obj, "signature"),
    proof = import_credential_proof_f(member(obj, "proof")),
    zeta = g1(obj, "zeta"),
  }
end

local function material_passport_f(obj)
  dictionary(obj, "material passport")
  return {
    seal = seal_f(member(obj, "seal"), true),
    proof = import_credential_proof_f(member(obj, "proof")),
    zeta = g1(obj, "zeta"),
  }
end

QUILL.add_schema({
  reflow_public_key = function(obj) return g2(obj, ".") end,
  reflow_seal = reflow_seal_f,
  reflow_signature = reflow_signature_f,
  reflow_identity = function(obj) return g1(obj, ".") end,
  material_passport = material_passport_f,
})

-- Keys ----------------------------------------------------------------------------------

When("create the reflow key", function()
  initkeys("reflow")
  ACK.keys.reflow = INT.random()
end)

When("create the reflow public key", function()
  if not free("reflow public key") then return end
  ACK.reflow_public_key = G2_BASE * havekey("reflow")
end)

-- Each member is a public key under the name reflow_public_key, or a
-- dictionary holding one.
When("aggregate the reflow public key from array ''", function(name)
  if not free("reflow public key") then return end
  local list = have(name)
  if lua_type(list) ~= "table" or #list == 0 then
    QUILL.assert(false, "Empty array: " .. name)
    return
  end
  local sum
  for _, m in ipairs(sorted_keys(list)) do
    local v = list[m]
    if m ~= "reflow_public_key" then v = lua_type(v) == "table" and v.reflow_public_key or nil end
    local pk = point_of(v, ECP2.new, "quillon.ecp2", "reflow public key")
    if not pk then
      QUILL.assert(false, "Reflow public key not found in array: " .. name .. "[" .. #list .. "] at key " .. tostring(m))
      return
    end
    sum = sum and sum + pk or pk
  end
  ACK.reflow_public_key = sum
end)

-- Identities ----------------------------------------------------------------------------

When("create the reflow identity of ''", function(name)
  if not free("reflow identity") then return end
  ACK.reflow_identity = identity_of(have(name))
end)

-- A member that has a reflow identity counts with it, any other with its own
-- identity; the sum does not depend on the members' order.
When("create the reflow identity of objects in ''", function(name)
  if not free("reflow identity") then return end
  local objects = have(name)
  if lua_type(objects) ~= "table" then
    QUILL.assert(false, "Object is not an array or dictionary: " .. name)
    return
  end
  if next(objects) == nil then QUILL.assert(false, "No objects to identify in: " .. name) return end
  local sum
  for _, m in ipairs(sorted_keys(objects)) do
    local v = objects[m]
    local p
    if lua_type(v) == "table" and v.reflow_identity ~= nil then
      p = point_of(v.reflow_identity, ECP.new, "quillon.ecp", "reflow identity")
      if not p or p:isinf() then
        QUILL.assert(false, "Object " .. name .. "[" .. tostring(m) .. "] has an invalid reflow identity")
        return
      end
    else
      p = identity_of(v)
    end
    sum = sum and sum + p or p
  end
  ACK.reflow_identity = sum
end)

-- Seals ---------------------------------------------------------------------------------

-- seal = {identity = UID, SM = UID·r, verifier = P + G2·r} for a fresh r.
local function create_seal(name)
  if not free("reflow seal") then return end
  local uid = have(name)
  local pk = have("reflow public key")
  local t = type(uid)
  if t ~= "quillon.ecp" then
    QUILL.assert(false, "Invalid reflow identity: " .. name .. " (" .. t .. ")")
    return
  end
  if uid:isinf() then
    QUILL.assert(false, "Invalid reflow identity: " .. name .. " (point at infinity)")
    return
  end
  if type(pk) ~= "quillon.ecp2" then
    QUILL.assert(false, "Invalid reflow public key: reflow_public_key (" .. type(pk) .. ")")
    return
  end
  local r = INT.random()
  ACK.reflow_seal = { identity = uid, SM = uid * r, verifier = pk + G2_BASE * r }
end

When("create the reflow seal with identity ''", create_seal)

When("create the reflow seal", function()
  create_seal("reflow_identity")
end)

-- The signature UID·k, with a proof bound to UID that the signer holds a
-- credential; its zeta is the same for every proof of that credential for
-- that seal, which makes it the signer's fingerprint.
When("create the reflow signature", function()
  if not free("reflow signature") then return end
  local seal = seal_object("reflow seal")
  local vk = issuer_key("issuer public key")
  local k = havekey("reflow")
  local sk = havekey("credential")
  local proof, zeta = CRED.prove_cred_uid(vk, have("credentials"), sk, seal.identity)
  ACK.reflow_signature = { identity = seal.identity, signature = seal.identity * k, proof = proof, zeta = zeta }
end)

When("prepare credentials for verification", function()
  ACK.verifiers = issuer_key("issuer public key")
end)

When("add the reflow fingerprint to the reflow seal", function()
  local sig = signature_object()
  local seal = seal_object("reflow seal")
  local list = seal.fingerprints or {}
  list[#list + 1] = sig.zeta
  seal.fingerprints = list
end)

When("add the reflow signature to the reflow seal", function()
  local sig = signature_object()
  local seal = seal_object("reflow seal")
  seal.SM = seal.SM + sig.signature
end)

-- Seals of one identity add up to one seal of it: SM and verifier are summed
-- and the fingerprints joined, members in sorted key order.
When("aggregate the reflow seal array in ''", function(name)
  local seals = have(name)
  if not free("reflow seal") then return end
  if lua_type(seals) ~= "table" or next(seals) == nil then
    QUILL.assert(false, "Object is not an array or dictionary of reflow seals: " .. name)
    return
  end
  local res
  for _, m in ipairs(sorted_keys(seals)) do
    local s = seals[m]
    if not is_seal(s) then
      QUILL.assert(false, "Object is not a reflow seal: " .. name .. "[" .. tostring(m) .. "]")
      return
    end
    if not res then
      res = { identity = s.identity, SM = s.SM, verifier = s.verifier }
    elseif s.identity ~= res.identity then
      QUILL.assert(false, "Reflow seals to aggregate have different identities")
      return
    else
      res.SM = res.SM + s.SM
      res.verifier = res.verifier + s.verifier
    end
    for _, fp in ipairs(s.fingerprints or {}) do
      res.fingerprints = res.fingerprints or {}
      res.fingerprints[#res.fingerprints + 1] = fp
    end
  end
  ACK.reflow_seal = res
end)

-- Conditions on seals --------------------------------------------------------------------

-- A proof that does not verify fails the run with its message, or makes a
-- branch false.
IfWhen("verify the reflow signature credential", function()
  local sig = signature_object()
  local vk = issuer_key("verifiers")
  local seal = seal_object("reflow seal")
  local ok, err = pcall(CRED.verify_cred_uid, vk, sig.proof, sig.zeta, seal.identity)
  QUILL.assert(ok, err)
end)

IfWhen("check the reflow signature fingerprint is new", function()
  local sig = signature_object()
  local seal = seal_object("reflow seal")
  for _, fp in ipairs(seal.fingerprints or {}) do
    if fp == sig.zeta then QUILL.assert(false, "Signature fingerprint is not new") return end
  end
end)

IfWhen("verify the reflow seal is valid", function()
  local seal = seal_object("reflow seal")
  QUILL.assert(seal_holds(seal.identity, seal.verifier, seal.SM), "reflow seal doesn't validates")
end)

-- Material passports ----------------------------------------------------------------------

-- The agent's identity joins the fingerprints; SID = UID + their sum is
-- sealed with the reflow key k and a fresh r, and the credential proof is
-- bound to SID. The passport keeps its own copy of the fingerprints.
When("create the material passport of ''", function(name)
  local k = havekey("reflow")
  local sk = havekey("credential")
  local sigma = have("credentials")
  local agent = have("reflow identity")
  local vk = issuer_key("issuer public key")
  local object = have(name)
  if not free("material passport") then return end
  local t = type(agent)
  if t ~= "quillon.ecp" then
    QUILL.assert(false, "Invalid reflow identity: reflow_identity (" .. t .. ")")
    return
  end
  local list = {}
  if ACK.fingerprints ~= nil then
    point_sum(ACK.fingerprints)
    for i, fp in ipairs(ACK.fingerprints) do list[i] = fp end
  end
  list[#list + 1] = agent
  local uid = identity_of(object)
  local sid = uid + point_sum(list)
  local r = INT.random()
  local proof, zeta = CRED.prove_cred_uid(vk, sigma, sk, sid)
  local kept = {}
  for i, fp in ipairs(list) do kept[i] = fp end
  ACK.fingerprints = list
  ACK.material_passport = {
    seal = { identity = uid, fingerprints = kept, SM = sid * r + sid * k, verifier = G2_BASE * r + G2_BASE * k },
    proof = proof,
    zeta = zeta,
  }
end)

local function passport_has_fingerprints(passport, name)
  return QUILL.assert(has_fingerprints(passport.seal), "No fingerprints found in material passport seal: " .. name)
end

-- The seal over SID = identity + the fingerprints, then the credential proof
-- bound to SID.
local function check_passport_seal(passport, vk, name)
  local seal = passport.seal
  local sid = seal.identity + point_sum(seal.fingerprints)
  if not QUILL.assert(seal_holds(sid, seal.verifier, seal.SM), "Object matches, but seal is invalid: " .. name) then
    return
  end
  local ok, err = pcall(CRED.verify_cred_uid, vk, passport.proof, passport.zeta, sid)
  QUILL.assert(ok, err)
end

IfWhen("verify the material passport of ''", function(name)
  local passport = passport_object("material passport")
  local vk = issuer_key("issuer public key")
  local object = have(name)
  if not passport_has_fingerprints(passport, name) then return end
  if not QUILL.assert(identity_of(object) == passport.seal.identity,
                      "Object does not match material passport identity (needs track and trace?): " .. name) then
    return
  end
  check_passport_seal(passport, vk, name)
end)

-- The same checks on the passport alone, with no object to compare.
IfWhen("verify the material passport of '' is valid", function(name)
  local passport = passport_object(name)
  local vk = issuer_key("issuer public key")
  if not passport_has_fingerprints(passport, name) then return end
  check_passport_seal(passport, vk, name)
end)

return true
