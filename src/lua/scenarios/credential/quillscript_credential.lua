-- Credential statements: the holder's credential key and request, the
-- issuer's key, public key and blind signature, the holder's credential and
-- its proofs, and the verifier's check. Every point read from outside is
-- checked to lie in its prime-order subgroup.

local lua_type = luatype or type

local CRED = require_once('crypto_credential')

local free = QUILL.free

-- Imports -------------------------------------------------------------------------

local function g1(obj, key)
  return CRED.subgroup_point(QUILL.get(obj, key, ECP.new), key)
end

local function g2(obj, key)
  return CRED.subgroup_point(QUILL.get(obj, key, ECP2.new), key)
end

local function number(obj, key)
  return QUILL.get(obj, key, INT.new)
end

-- An input object, or one of its members, that must be a dictionary.
local function dictionary(v, name)
  if lua_type(v) ~= "table" then error("Credential object is not a dictionary: " .. name, 3) end
  return v
end

local function member(obj, key)
  local v = obj[key]
  if v == nil then error("Key not found in object conversion: " .. key, 3) end
  return dictionary(v, key)
end

-- For other scenarios too: a credential proof, and an issuer public key.
function import_credential_proof_f(obj)
  dictionary(obj, "credential proof")
  local pi_v = member(obj, "pi_v")
  local sigma_prime = member(obj, "sigma_prime")
  return {
    nu = g1(obj, "nu"),
    kappa = g2(obj, "kappa"),
    pi_v = { c = number(pi_v, "c"), rm = number(pi_v, "rm"), rr = number(pi_v, "rr") },
    sigma_prime = { h_prime = g1(sigma_prime, "h_prime"), s_prime = g1(sigma_prime, "s_prime") },
  }
end

function key_import_issuer_verifier_f(obj)
  dictionary(obj, "issuer public key")
  return { alpha = g2(obj, "alpha"), beta = g2(obj, "beta") }
end

local function credential_request_f(obj)
  dictionary(obj, "credential request")
  local sign = member(obj, "sign")
  local pi_s = member(obj, "pi_s")
  local request = {
    sign = { a = g1(sign, "a"), b = g1(sign, "b") },
    pi_s = {
      rr = number(pi_s, "rr"), rm = number(pi_s, "rm"),
      rk = number(pi_s, "rk"), commit = number(pi_s, "commit"),
    },
    commit = g1(obj, "commit"),
    public = g1(obj, "public"),
  }
  QUILL.assert(CRED.verify_pi_s(request), "Error in credential request: proof is invalid (verify_pi_s)")
  return request
end

local function credential_signature_f(obj)
  dictionary(obj, "credential signature")
  return { h = g1(obj, "h"), b_tilde = g1(obj, "b_tilde"), a_tilde = g1(obj, "a_tilde") }
end

local function credentials_f(obj)
  dictionary(obj, "credentials")
  return { h = g1(obj, "h"), s = g1(obj, "s") }
end

QUILL.add_schema({
  issuer_public_key = key_import_issuer_verifier_f,
  credential_request = credential_request_f,
  credential_signature = credential_signature_f,
  credentials = credentials_f,
  credential_proof = import_credential_proof_f,
})

-- Keys ------------------------------------------------------------------------------

When("create the credential key", function()
  initkeys("credential")
  ACK.keys.credential = INT.random()
end)

-- The named object (a BIG, or bytes read as a big-endian number) reduced
-- modulo the group order, as every credential key is; nil when refused.
local function credential_key_of(name)
  local v = have(name)
  local t = type(v)
  if t == "quillon.octet" then
    if not QUILL.assert(#v <= 48, "Invalid credential key, longer than 48 bytes: " .. name) then return nil end
    v = INT.new(v)
  elseif t ~= "quillon.big" then
    QUILL.assert(false, "Invalid credential key, not a big integer or bytes: " .. name .. " (" .. t .. ")")
    return nil
  end
  local sk = v % ECP.order()
  if not QUILL.assert(sk ~= INT.new(0), "Invalid credential key, zero modulo the group order: " .. name) then
    return nil
  end
  return sk
end

When("create the credential key with secret key ''", function(name)
  initkeys("credential")
  local sk = credential_key_of(name)
  if sk then ACK.keys.credential = sk end
end)

When("create the issuer key", function()
  initkeys("issuer")
  ACK.keys.issuer = CRED.issuer_keygen()
end)

When("create the issuer public key", function()
  local isk = havekey("issuer")
  ACK.issuer_public_key = CRED.issuer_public_key(isk)
end)

-- Request, signature, credential --------------------------------------------------------

When("create the credential request", function()
  local sk = havekey("credential")
  ACK.credential_request = CRED.prepare_blind_sign(sk)
end)

When("create the credential signature", function()
  local request = have("credential request")
  local isk = havekey("issuer")
  ACK.credential_signature = CRED.blind_sign(isk, request)
  ACK.verifier = CRED.issuer_public_key(isk)
end)

-- One blind signature {h, a_tilde, b_tilde}, or a dictionary of them by
-- issuer name (one "Given ... from ''" per issuer), in sorted name order.
local function signature_list(sigs)
  if lua_type(sigs) ~= "table" then error("Invalid credential signature: " .. type(sigs), 3) end
  if sigs.h ~= nil then return { sigs } end
  local list = {}
  for _, sig in sort_pairs(sigs) do
    if lua_type(sig) ~= "table" or sig.h == nil then
      error("Invalid credential signature: not {h, a_tilde, b_tilde}", 3)
    end
    list[#list + 1] = sig
  end
  return list
end

When("create the credentials", function()
  local sigs = have("credential signature")
  local sk = havekey("credential")
  ACK.credentials = CRED.aggregate_creds(sk, signature_list(sigs))
end)

-- Proof and verification ----------------------------------------------------------------

When("aggregate the issuer public keys", function()
  local keys = have("issuer public key")
  local verifiers = ACK.verifiers or {}
  for k, v in pairs(keys) do verifiers[k] = v end
  ACK.verifiers = verifiers
end)

When("create the credential proof", function()
  local vk = have("verifiers")
  local sigma = have("credentials")
  if not free("credential proof") then return end
  local sk = havekey("credential")
  ACK.credential_proof = CRED.prove_cred(vk, sigma, sk)
end)

-- An invalid proof fails the run with its own message, or makes a branch false.
IfWhen("verify the credential proof", function()
  local proof = have("credential proof")
  local vk = CRED.aggregated_issuer_key(have("verifiers"))
  local ok, err = pcall(CRED.verify_cred, vk, proof)
  QUILL.assert(ok, err)
end)

return true
