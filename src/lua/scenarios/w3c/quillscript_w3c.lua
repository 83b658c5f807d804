-- Verifiable credentials: a JSON document signed with the own secp256k1 key
-- and carrying its proof, a detached JWS-like text over the document's JSON
-- text, checked by a verifier with the signer's public key.
--
-- The proof format is fixed (credentials signed elsewhere rely on it):
-- url64 of the header text below, two dots, url64 of the 64 bytes r || s of
-- the ECDH signature (ECDSA on secp256k1 over SHA-512) of the JSON text of
-- the credential without its proof, as JSON.encode writes it.

-- The keys and their schemas are the ECDH scenario's.
load_scenario("quillscript_ecdh")

local lua_type = luatype or type

local HEADER = '{"alg":"ES256K","b64":true,"crit":"b64"}'
local HEADER_URL64 = OCTET.from_string(HEADER):url64()
local SIGNATURE_BYTES = 64
local PROOF_TYPE = "Quillon"
local PROOF_PURPOSE = "authenticate"

local function warn_keypair()
  warn("Use of 'keypair' is deprecated in favor of 'keyring'")
  warn("Examples: I have my 'keyring' or I create the keyring")
end

local free = QUILL.free

local function text_of(value)
  local t = type(value)
  if t == "quillon.octet" then return value:string() end
  if isquill(t) then return value:octet():string() end
  if t == "string" or t == "number" or t == "boolean" then return tostring(value) end
  return nil
end

-- Schema ------------------------------------------------------------------------

-- Every leaf becomes the OCTET of its text, so numbers and booleans too.
local function leaf_octet(v)
  if lua_type(v) == "string" then return OCTET.from_string(v) end
  return OCTET.from_string(tostring(v))
end

local function import_credential(obj)
  if lua_type(obj) ~= "table" then error("Invalid verifiable credential: not a dictionary", 2) end
  return deepmap(leaf_octet, obj)
end

-- Written back as text, the form it was read in, so a printed credential is
-- the input of its verifier.
local as_text = guess_outcast("string")

local function export_credential(cred)
  if lua_type(cred) ~= "table" then return as_text(cred) end
  return deepmap(as_text, cred)
end

QUILL.add_schema({
  verifiable_credential = { import = import_credential, export = export_credential },
})

-- Keys ----------------------------------------------------------------------------

-- The own secret key: the keyring's, else the deprecated keypair's.
local function own_secret_key()
  initkeys()
  local sk = ACK.keys.ecdh
  if sk then return sk end
  local kp = have("keypair")
  warn_keypair()
  sk = kp.private_key
  QUILL.assert(sk, "ECDH Private key not found anywhere in keyring or keypair")
  return sk
end

local function member_count(t)
  local n, last = 0, nil
  for _, v in pairs(t) do n = n + 1; last = v end
  return n, last
end

-- The verifier's public key: a single one, or in a table of several the one
-- the proof's verification method names. Table order never chooses.
local function verification_key(pk, proof)
  if lua_type(pk) ~= "table" then return pk end
  local method = proof.verificationMethod and text_of(proof.verificationMethod)
  if method then
    local named = pk[method] or pk[uscore(method)]
    if named then return named end
  end
  local n, only = member_count(pk)
  if n == 1 then return only end
  QUILL.assert(false, "Ambiguous public key for verification")
  return nil
end

-- The proof ---------------------------------------------------------------------------

local function credential(name)
  local cred = have(name)
  if lua_type(cred) ~= "table" or not isdictionary(cred) then
    error("The object is not a verifiable credential: " .. name, 3)
  end
  return cred
end

local function jws_of(signature)
  return HEADER_URL64 .. ".." .. (signature.r .. signature.s):url64()
end

-- The signature of a JWS text, or nil and why not. Only the exact form this
-- scenario writes is read: any other header, an attached payload or a
-- signature of another length (or another spelling of the same bytes) would
-- let one credential carry many proofs.
local function read_jws(text)
  if not text then return nil, "not a text" end
  local header, payload, signature = string.match(text, "^([^.]*)%.([^.]*)%.([^.]*)$")
  if not header then return nil, "not three parts separated by dots" end
  if header ~= HEADER_URL64 then return nil, "unknown header" end
  if payload ~= "" then return nil, "payload not detached" end
  if not string.find(signature, "^[%w%-_]+$") then return nil, "signature is not url64" end
  local bytes = OCTET.from_url64(signature)
  if #bytes ~= SIGNATURE_BYTES or bytes:url64() ~= signature then
    return nil, "signature is not " .. SIGNATURE_BYTES .. " bytes"
  end
  return { r = bytes:sub(1, 32), s = bytes:sub(33, 64) }
end

-- The signed text: the credential's JSON without its proof.
local function signed_text(cred)
  local unsigned = {}
  for k, v in pairs(cred) do
    if k ~= "proof" then unsigned[k] = v end
  end
  return OCTET.from_string(JSON.encode(unsigned))
end

When("sign the verifiable credential named ''", function(name)
  local cred = credential(name)
  local sk = own_secret_key()
  if not sk then return end
  if not QUILL.assert(cred.proof == nil, "The object is already signed: " .. name) then return end
  local signature = ECDH.sign(sk, signed_text(cred))
  cred.proof = {
    type = OCTET.from_string(PROOF_TYPE),
    proofPurpose = OCTET.from_string(PROOF_PURPOSE),
    jws = OCTET.from_string(jws_of(signature)),
  }
end)

IfWhen("verify the verifiable credential named ''", function(name)
  local cred = credential(name)
  local public_key = have("public_key")
  local proof = cred.proof
  if not QUILL.assert(lua_type(proof) == "table" and proof.jws ~= nil,
                      "The object has no signature: " .. name) then
    return
  end
  local signature, why = read_jws(text_of(proof.jws))
  if not QUILL.assert(signature, "Invalid JWS in " .. name .. ": " .. tostring(why)) then return end
  local pk = verification_key(public_key, proof)
  if not pk then return end
  QUILL.assert(ECDH.verify(pk, signed_text(cred), signature),
               "The signature does not validate: " .. name)
end)

local function signed_proof(name)
  local cred = credential(name)
  local proof = cred.proof
  if not QUILL.assert(lua_type(proof) == "table", "The object is not signed: " .. name) then
    return nil
  end
  return proof
end

When("set the verification method in '' to ''", function(name, method)
  local proof = signed_proof(name)
  if not proof then return end
  proof.verificationMethod = have(method)
end)

When("get the verification method in ''", function(name)
  if not free("verification method") then return end
  local proof = signed_proof(name)
  if not proof then return end
  if not QUILL.assert(proof.verificationMethod ~= nil,
                      "The proof has no verification method: " .. name) then
    return
  end
  ACK.verification_method = proof.verificationMethod
  new_codec("verification method", { encoding = "string" })
end)

return true
