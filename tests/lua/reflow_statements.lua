-- conf: rngseed=hex:0b0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- Reflow statements on a heap set up by hand: identities and their sums, public keys,
-- seals and what never validates, seal aggregation, passports, and refused imports.
load_scenario('quillscript_reflow')
local C = require_once('crypto_credential')
local G1 = ECP.generator()
check(G2 == ECP2.generator() and ABC == C, "the scenario's globals")

local function when(pattern, ...)
  local hook = QUILL.when_steps[pattern]
  check(hook, "statement registered: " .. pattern)
  return hook(...)
end

local function fresh(objects)
  QUILL:begin()
  for k, v in pairs(objects) do ACK[k] = v end
end

local function id(v) return ECP.hashtopoint(QUILL.serialize(v)) end

-- Identities: of one value, and of a collection as the sum of its members' identities,
-- a member's own reflow identity taking its place.
local a, b = { title = O.from_string("invoice 7") }, O.from_string("receipt 9")
local P = G1 * INT.new(5)
for i, docs in ipairs({ { a, b }, { b, a }, { x = a, y = b }, { a, { reflow_identity = id(b) } },
                        { a, { reflow_identity = id(b):octet() } } }) do
  fresh({ docs = docs })
  when("create the reflow identity of objects in ''", "docs")
  check(ACK.reflow_identity == id(a) + id(b), "sum of identities " .. i)
end
for i, case in ipairs({
  { { a, { reflow_identity = ECP.infinity() } }, "Object docs[2] has an invalid reflow identity" },
  { { a, { reflow_identity = 7 } }, "Object docs[2] has an invalid reflow identity" },
  { b, "Object is not an array or dictionary: docs" },
  { {}, "No objects to identify in: docs" },
}) do
  fresh({ docs = case[1] })
  check_fails(function() when("create the reflow identity of objects in ''", "docs") end, case[2], "identity refused " .. i)
end

-- Public keys: members that hold one under reflow_public_key, as points or bytes.
local PA, PB = G2 * INT.new(11), G2 * INT.new(13)
for i, list in ipairs({ { { reflow_public_key = PA }, { reflow_public_key = PB } },
                        { { reflow_public_key = PB:octet() }, { reflow_public_key = PA } } }) do
  fresh({ pks = list })
  when("aggregate the reflow public key from array ''", "pks")
  check(ACK.reflow_public_key == PA + PB, "aggregated public key " .. i)
end
for i, case in ipairs({
  { { { reflow_public_key = PA }, { other = PB } }, "Reflow public key not found in array: pks[2] at key 2" },
  { { { reflow_public_key = G1 } }, "Reflow public key not found in array: pks[1] at key 1" },
  { { x = { reflow_public_key = PA } }, "Empty array: pks" },
  { { { reflow_public_key = O.from_hex("00") } }, "Octet doesn't contains a valid ECP2" },
}) do
  fresh({ pks = case[1] })
  check_fails(function() when("aggregate the reflow public key from array ''", "pks") end, case[2], "public keys refused " .. i)
end

-- A seal needs an identity point other than infinity; with one at infinity no seal
-- validates, since any verifier would pair to one with it.
for i, case in ipairs({ { b, "Invalid reflow identity: uid (quillon.octet)" },
                        { ECP.infinity(), "Invalid reflow identity: uid (point at infinity)" } }) do
  fresh({ uid = case[1], reflow_public_key = PA })
  check_fails(function() when("create the reflow seal with identity ''", "uid") end, case[2], "seal refused " .. i)
end
local inf_seal = { identity = ECP.infinity(), SM = ECP.infinity(), verifier = PA }
fresh({ reflow_seal = inf_seal })
check_fails(function() QUILL.if_steps["verify the reflow seal is valid"]() end, "reflow seal doesn't validates", "seal at infinity")
-- As a condition the same check only makes the branch false.
fresh({ reflow_seal = inf_seal })
QUILL.branch, QUILL.branch_valid = true, true
QUILL.if_steps["verify the reflow seal is valid"]()
check(QUILL.branch_valid == false and QUILL.OK, "seal check in a branch")
QUILL.branch = false

-- Seals of one identity, in a dictionary: summed in sorted key order, fingerprints joined.
local U = id(a)
local function seal(k, r, fp) return { identity = U, SM = U * (k + r), verifier = G2 * k + G2 * r, fingerprints = { fp } } end
local F1, F2 = G1 * INT.new(3), G1 * INT.new(4)
fresh({ seals = { zz = seal(INT.new(7), INT.new(8), F2), aa = seal(INT.new(9), INT.new(10), F1) } })
when("aggregate the reflow seal array in ''", "seals")
check(ACK.reflow_seal.fingerprints[1] == F1 and ACK.reflow_seal.fingerprints[2] == F2, "fingerprints in key order")
check(ACK.reflow_seal.identity == U, "aggregated seal keeps the identity")
QUILL.if_steps["verify the reflow seal is valid"]()
fresh({ seals = { seal(INT.new(7), INT.new(8), F1), { identity = U } } })
check_fails(function() when("aggregate the reflow seal array in ''", "seals") end, "Object is not a reflow seal: seals[2]", "not a seal")

-- Passports: the agent joins the fingerprints, and the passport keeps its own copy.
local isk = C.issuer_keygen()
local vk = C.issuer_public_key(isk)
local sk = INT.random()
local sigma = C.aggregate_creds(sk, { C.blind_sign(isk, C.prepare_blind_sign(sk)) })
local agent = id(O.from_string("agent 2"))
fresh({ keys = { reflow = INT.random(), credential = sk }, credentials = sigma, issuer_public_key = { Issuer = vk },
        reflow_identity = agent, fingerprints = { F1 }, product = a })
when("create the material passport of ''", "product")
local kept = ACK.material_passport.seal.fingerprints
check(#ACK.fingerprints == 2 and ACK.fingerprints[2] == agent, "agent appended")
check(kept ~= ACK.fingerprints and #kept == 2 and kept[1] == F1 and kept[2] == agent, "passport's own fingerprints")
ACK.fingerprints[3] = F2
check(#kept == 2, "a later change leaves the passport")
QUILL.if_steps["verify the material passport of ''"]("product")
QUILL.if_steps["verify the material passport of '' is valid"]("material_passport")

-- A fingerprint that cancels the identity would seal nothing: SID at infinity never validates.
local forged = { seal = { identity = U, fingerprints = { U:negative() }, SM = ECP.infinity(), verifier = PA },
                 proof = ACK.material_passport.proof, zeta = ACK.material_passport.zeta }
ACK.forged = forged
check_fails(function() QUILL.if_steps["verify the material passport of '' is valid"]("forged") end,
            "Object matches, but seal is invalid: forged", "SID at infinity")

-- Imported points must lie in their prime-order subgroup; fingerprints must be an array.
fresh({})
local OFF_G1 = ECP.new(O.from_hex("02" .. string.rep("00", 47) .. "04"))
local function b64(p) return p:octet():base64() end
local good = { identity = b64(U), SM = b64(U), verifier = b64(PA), fingerprints = { b64(F1) } }
check(QUILL.schemas.reflow_seal(good).fingerprints[1] == F1, "seal import")
for i, case in ipairs({
  { { identity = b64(OFF_G1), SM = b64(U), verifier = b64(PA) }, "Point is not in its prime-order subgroup: identity" },
  { { identity = b64(U), SM = b64(U), verifier = b64(PA), fingerprints = { { b64(F1) } } }, "Not a point: fingerprints (table)" },
  { { identity = b64(U), SM = b64(U), verifier = b64(PA), fingerprints = { x = b64(F1) } }, "Reflow seal fingerprints are not an array" },
  { { identity = b64(U), SM = b64(U) }, "Key not found in object conversion: verifier" },
  { "seal", "Reflow object is not a dictionary: reflow seal" },
}) do
  check_fails(function() QUILL.schemas.reflow_seal(case[1]) end, case[2], "seal import refused " .. i)
end
check_fails(function() QUILL.schemas.reflow_identity(b64(OFF_G1)) end, "Point is not in its prime-order subgroup", "identity import")
-- A seal's fingerprints are only compared, a passport's enter its equation and are tested.
local off_fp = { identity = b64(U), SM = b64(U), verifier = b64(PA), fingerprints = { b64(OFF_G1) } }
check(QUILL.schemas.reflow_seal(off_fp).fingerprints[1] == OFF_G1, "seal fingerprints are curve points")
local passport = { seal = off_fp, proof = {}, zeta = b64(F1) }
check_fails(function() QUILL.schemas.material_passport(passport) end,
            "Point is not in its prime-order subgroup: fingerprints", "passport fingerprints")
exitcode(0)
