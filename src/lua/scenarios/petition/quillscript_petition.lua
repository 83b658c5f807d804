-- Petition statements: the owner opens a petition, holders of a credential
-- sign it anonymously and at most once, an aggregator checks each signature
-- and adds its encrypted vote, and the owner tallies with a proof that anyone
-- checks before counting.

local lua_type = luatype or type

-- The identifier-bound credential proofs, and the credential statements and
-- import functions that petition contracts use alongside ours.
load_scenario('quillscript_credential')
local CRED = require_once('crypto_credential')
local PET = require_once('crypto_petition')

local G1 = ECP.generator()

-- Imports -------------------------------------------------------------------------

local function dictionary(v, name)
  if lua_type(v) ~= "table" then error("Petition object is not a dictionary: " .. name, 3) end
  return v
end

local function member(obj, key)
  local v = obj[key]
  if v == nil then error("Key not found in object conversion: " .. key, 3) end
  return dictionary(v, key)
end

local function point(obj, key)
  return QUILL.get(obj, key, ECP.new)
end

local function number(obj, key)
  return QUILL.get(obj, key, INT.new)
end

local function halves(scores)
  local res = {}
  for _, half in ipairs({ "pos", "neg" }) do
    local pair = member(scores, half)
    res[half] = { left = point(pair, "left"), right = point(pair, "right") }
  end
  return res
end

function petition_scores_f(obj)
  dictionary(obj, "petition scores")
  return halves(deepmap(CONF.input.encoding.fun, obj))
end

-- The identifier tags of the accepted signatures: an array of points.
local function tag_list(obj)
  member(obj, "list")
  local list = QUILL.get(obj, "list", ECP.new)
  for k, tag in pairs(list) do
    if lua_type(k) ~= "number" or type(tag) ~= "quillon.ecp" then
      error("Petition list is not an array of points", 3)
    end
  end
  return list
end

local function petition_f(obj)
  dictionary(obj, "petition")
  local petition = {
    uid = QUILL.get(obj, "uid"),
    scores = petition_scores_f(member(obj, "scores")),
  }
  if obj.owner ~= nil then petition.owner = point(obj, "owner") end
  if obj.issuer_public_key ~= nil then
    petition.issuer_public_key = key_import_issuer_verifier_f(obj.issuer_public_key)
  end
  if obj.list ~= nil then petition.list = tag_list(obj) end
  if obj.signature ~= nil then
    local sig = member(obj, "signature")
    petition.signature = { r = QUILL.get(sig, "r"), s = QUILL.get(sig, "s") }
  end
  return petition
end

-- The tag decides what a duplicate is: a point outside the prime-order
-- subgroup could pass the proof for some challenges and dodge the check.
local function petition_signature_f(obj)
  dictionary(obj, "petition signature")
  return {
    proof = import_credential_proof_f(member(obj, "proof")),
    uid_signature = CRED.subgroup_point(point(obj, "uid_signature"), "uid_signature"),
    uid_petition = QUILL.get(obj, "uid_petition"),
  }
end

local function petition_tally_f(obj)
  dictionary(obj, "petition tally")
  local dec = member(obj, "dec")
  return {
    uid = QUILL.get(obj, "uid"),
    c = number(obj, "c"),
    dec = { neg = point(dec, "neg"), pos = point(dec, "pos") },
    rx = number(obj, "rx"),
  }
end

QUILL.add_schema({
  petition_scores = petition_scores_f,
  petition = petition_f,
  petition_signature = petition_signature_f,
  petition_tally = petition_tally_f,
})

-- The petition --------------------------------------------------------------------

local function infinite_scores()
  return {
    pos = { left = ECP.infinity(), right = ECP.infinity() },
    neg = { left = ECP.infinity(), right = ECP.infinity() },
  }
end

When("create the petition ''", function(uid)
  local sk = havekey("credential")
  ACK.petition = { uid = OCTET.from_string(uid), owner = G1 * sk, scores = infinite_scores() }
  QUILL.CODEC.petition = nil
  new_codec("petition", { encoding = check_codec("petition"), quilltype = "schema" })
end)

When("verify the new petition to be empty", function()
  local scores = have("petition").scores
  for _, check in ipairs({
    { scores.pos.left, "Invalid new petition: positive left score is not zero" },
    { scores.pos.right, "Invalid new petition: positive right score is not zero" },
    { scores.neg.left, "Invalid new petition: negative left score is not zero" },
    { scores.neg.right, "Invalid new petition: negative right score is not zero" },
  }) do
    if not QUILL.assert(check[1]:isinf(), check[2]) then return end
  end
end)

-- Signatures ----------------------------------------------------------------------

When("create the petition signature ''", function(uid)
  local sigma = have("credentials")
  local vk = have("issuer public key")
  local sk = havekey("credential")
  local petition_uid = OCTET.from_string(uid)
  local proof, zeta = CRED.prove_cred_uid(vk, sigma, sk, petition_uid)
  ACK.petition_signature = { proof = proof, uid_signature = zeta, uid_petition = petition_uid }
end)

-- An invalid proof fails the run with its own message, or makes a branch false.
IfWhen("verify the signature proof is correct", function()
  local sig = have("petition signature")
  local vk = CRED.aggregated_issuer_key(have("issuer public key"))
  local ok, err = pcall(CRED.verify_cred_uid, vk, sig.proof, sig.uid_signature, sig.uid_petition)
  if not QUILL.assert(ok, err) then return end
  if ACK.petition then
    QUILL.assert(sig.uid_petition == ACK.petition.uid, "Petition signature is invalid")
  end
end)

-- The tag joins the list only when it is new and no earlier condition of the
-- branch has refused the signature: the list holds the accepted tags alone.
IfWhen("the petition signature is not a duplicate", function()
  local petition = have("petition")
  local tag = have("petition signature").uid_signature
  local list = petition.list or {}
  local new = QUILL.assert(not array_contains(list, tag), "Duplicate petition signature detected")
  if new and (not QUILL.branch or QUILL.branch_valid) then
    list[#list + 1] = tag
    petition.list = list
  end
end)

-- A fresh encryption of the vote one under the owner's point, by whoever runs it.
IfWhen("the petition signature is just one more", function()
  local owner = have({ "petition", "owner" })
  local sig = have("petition signature")
  local one = PET.prove_sign_petition(owner, INT.new(1))
  if PET.verify_sign_petition(owner, one) then sig.one = one end
end)

When("add the signature to the petition", function()
  local scores = have("petition").scores
  local vote = have({ "petition signature", "one" }).scores
  for _, half in ipairs({ "pos", "neg" }) do
    scores[half].left = scores[half].left + vote[half].left
    scores[half].right = scores[half].right + vote[half].right
  end
end)

-- Tally and count -----------------------------------------------------------------

When("create a petition tally", function()
  local sk = havekey("credential")
  local petition = ACK.petition
  if not QUILL.assert(petition, "Petition not found") then return end
  local tally = PET.prove_tally_petition(sk, petition.scores)
  tally.uid = petition.uid
  ACK.petition_tally = tally
end)

-- The tally's proof is checked first: a forged decryption would name any count.
When("count the petition results", function()
  local petition, tally = ACK.petition, ACK.petition_tally
  if not QUILL.assert(petition, "Petition not found") then return end
  if not QUILL.assert(tally, "Tally not found") then return end
  if not QUILL.assert(tally.uid == petition.uid, "Tally does not correspond to petition") then return end
  if not PET.verify_tally_petition(petition.scores, tally) then return end
  ACK.petition_results = PET.count_signatures_petition(petition.scores, tally).pos
end)

return true
