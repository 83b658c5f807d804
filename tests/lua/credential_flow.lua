-- conf: rngseed=hex:0a0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- The credential library: request, blind signature, credential, proofs, and what is refused.
local C = require_once('crypto_credential')
local G1, G2 = ECP.generator(), ECP2.generator()
local r = ECP.order()

-- Points outside their prime-order subgroups (on the curve, but of large cofactor order).
local OFF_G1 = ECP.new(O.from_hex("02" .. string.rep("00", 47) .. "04"))
local OFF_G2 = ECP2.new(O.from_hex("000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001" ..
  "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000006" ..
  "08ecdbda1ae9c4a412c490cf582be497b3152966c1c65cf3ed34b56b5de268b2030461f89daf0ac331327fe63123fe6d" ..
  "05200e8fa9e09da74ae3400d304323468c2f906a42a8b022820a22a9805e5449e52adb6a758c968d697d1f0397f9950e"))

local function issuer()
  local isk = C.issuer_keygen()
  return isk, C.issuer_public_key(isk)
end

local sk = INT.random()
local isk, vk = issuer()
check(vk.alpha == G2 * isk.x and vk.beta == G2 * isk.y, "public key")
local L = C.prepare_blind_sign(sk)
check(C.verify_pi_s(L), "request proof")
check(L.public == G1 * sk, "request public")
local sigma = C.aggregate_creds(sk, { C.blind_sign(isk, L) })
local m = INT.new(sha256(sk)) % r
check(sigma.s == sigma.h * ((isk.x + m * isk.y) % r), "s = h·(x + m·y)")

-- Two proofs of one credential differ in every member, and both verify.
local T1 = C.prove_cred(vk, sigma, sk)
local T2 = C.prove_cred(vk, sigma, sk)
check(C.verify_cred(vk, T1) and C.verify_cred(vk, T2), "both proofs verify")
for _, path in ipairs({ { "kappa" }, { "nu" }, { "sigma_prime", "h_prime" }, { "sigma_prime", "s_prime" },
                        { "pi_v", "c" }, { "pi_v", "rm" }, { "pi_v", "rr" } }) do
  local a, b = T1, T2
  for _, k in ipairs(path) do a, b = a[k], b[k] end
  check(a ~= b, "re-randomised " .. table.concat(path, "."))
end

-- Every shape of issuer keys gives the same key for one issuer; two issuers aggregate.
for i, shape in ipairs({ vk, { vk }, { Issuer = vk } }) do
  check(C.verify_cred(shape, T1), "issuer key shape " .. i)
end
local isk2, vk2 = issuer()
local both = C.aggregate_creds(sk, { C.blind_sign(isk, L), C.blind_sign(isk2, L) })
local agg = C.aggregated_issuer_key({ B = vk2, A = vk })
check(agg.alpha == vk.alpha + vk2.alpha and agg.beta == vk.beta + vk2.beta, "aggregated key")
check(C.verify_cred({ A = vk, B = vk2 }, C.prove_cred({ vk, vk2 }, both, sk)), "two issuers")
check_fails(function() C.verify_cred(vk, C.prove_cred(agg, both, sk)) end,
            "credential verification: invalid challenge", "two issuers' credential against one key")
for i, bad in ipairs({ "key", {}, { alpha = vk.alpha }, { alpha = vk.alpha, beta = vk.beta, x = 1 },
                       { A = vk, B = "key" }, { vk, A = vk }, { alpha = G1, beta = vk.beta } }) do
  check_fails(function() C.aggregated_issuer_key(bad) end, "Invalid issuer public key: ", "bad key shape " .. i)
end

-- Changing one member of a proof fails with the message of the check it breaks.
local other_sk = INT.random()
local other = C.aggregate_creds(other_sk, { C.blind_sign(isk, C.prepare_blind_sign(other_sk)) })
local T_other = C.prove_cred(vk, other, other_sk)
local function tampered(change)
  local T = deepcopy(T1)
  change(T)
  return T
end
local cases = {
  { function(T) T.pi_v.rm = T.pi_v.rm + INT.new(1) end, "credential verification: invalid challenge" },
  { function(T) T.pi_v.c = T.pi_v.c + INT.new(1) end, "credential verification: invalid challenge" },
  { function(T) T.kappa = T.kappa + G2 end, "credential verification: invalid challenge" },
  { function(T) T.nu = T.nu + G1 end, "credential verification: invalid challenge" },
  -- h_prime is in the challenge, s_prime only in the pairing
  { function(T) T.sigma_prime = T_other.sigma_prime end, "credential verification: invalid challenge" },
  { function(T) T.sigma_prime.s_prime = T_other.sigma_prime.s_prime end,
    "credential verification: invalid signature (miller loop)" },
}
for i, case in ipairs(cases) do
  check_fails(function() C.verify_cred(vk, tampered(case[1])) end, case[2], "tampered proof " .. i)
end
-- A credential of infinite h passes the challenge and is refused after it.
local T_inf = C.prove_cred(vk, { h = ECP.infinity(), s = ECP.infinity() }, sk)
check_fails(function() C.verify_cred(vk, T_inf) end, "credential verification: invalid signature (infinite sigma)", "infinite h")
check_fails(function() C.verify_cred(vk2, T1) end, "credential verification: invalid challenge", "another issuer")

-- A request with a changed member is refused, and so is its blind signature.
for _, k in ipairs({ "rk", "rm", "rr", "commit" }) do
  local bad = deepcopy(L)
  bad.pi_s[k] = bad.pi_s[k] + INT.new(1)
  check(not C.verify_pi_s(bad), "tampered pi_s." .. k)
  check_fails(function() C.blind_sign(isk, bad) end, "Zero knowledge proof does not verify (Lambda.pi_s)", "signing pi_s." .. k)
end

-- Identifier-bound proofs: the same zeta for one identifier, another for another.
local uid = O.from_string("petition 1")
local U1, z1 = C.prove_cred_uid(vk, sigma, sk, uid)
local U2, z2 = C.prove_cred_uid({ I = vk }, sigma, sk, uid)
local _, z3 = C.prove_cred_uid(vk, sigma, sk, O.from_string("petition 2"))
check(z1 == z2 and z1 ~= z3 and U1.kappa ~= U2.kappa, "zeta per identifier")
check(C.verify_cred_uid(vk, U1, z1, uid) and C.verify_cred_uid(vk, U2, z2, uid), "uid proofs verify")
check_fails(function() C.verify_cred_uid(vk, U1, z3, uid) end, "invalid challenge for UID", "another zeta")
check_fails(function() C.verify_cred_uid(vk, U1, z1, O.from_string("petition 2")) end, "invalid challenge for UID", "another uid")
local U3 = deepcopy(U1)
U3.sigma_prime.s_prime = T_other.sigma_prime.s_prime
check_fails(function() C.verify_cred_uid(vk, U3, z1, uid) end, "invalid signature (miller loop) for UID", "uid pairing")

-- Subgroup membership of imported points.
for i, case in ipairs({ { OFF_G1, false }, { OFF_G2, false }, { G1 * INT.random(), true }, { G2 * INT.random(), true },
                         { ECP.infinity(), true }, { OFF_G1 * r, false } }) do
  check_eq(pcall(C.subgroup_point, case[1], "p"), case[2], "subgroup case " .. i)
end
check_fails(function() C.subgroup_point(OFF_G2, "kappa") end, "Point is not in its prime-order subgroup: kappa", "message")
check_fails(function() C.subgroup_point(INT.new(1), "kappa") end, "Not a point: kappa", "not a point")

-- The import functions other scenarios call read what the output writes, and check subgroups.
load_scenario('quillscript_credential')
local function as_input(v) return JSON.decode(JSON.encode(v)) end
local imported = import_credential_proof_f(as_input(T1))
check(C.verify_cred(key_import_issuer_verifier_f(as_input(vk)), imported), "imported proof verifies")
check(imported.kappa == T1.kappa and imported.pi_v.rm == T1.pi_v.rm, "imported members")
local forged = as_input(T1)
forged.kappa = OFF_G2:octet():base64()
check_fails(function() import_credential_proof_f(forged) end, "Point is not in its prime-order subgroup: kappa", "forged import")

print("credential_flow: ok")
