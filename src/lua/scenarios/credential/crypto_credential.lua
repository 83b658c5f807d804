-- Blind-signed credentials on BLS12-381 for one private attribute, the
-- holder's credential key, with zero-knowledge proofs of possession (after
-- the Coconut scheme). The holder commits to the attribute in a request, an
-- issuer blind-signs it, the holder unblinds the signature into a credential
-- and shows re-randomised proofs of it. Every random draw is made in the order
-- written here, so seeded runs repeat byte for byte.
--
-- Shapes: issuer key {x, y} (BIGs); issuer public key {alpha, beta} (ECP2);
-- request Lambda {commit, public, sign = {a, b}, pi_s = {commit, rk, rm, rr}}
-- (pi_s.commit is the challenge); blind signature {h, a_tilde, b_tilde};
-- credential {h, s}; proof Theta {kappa, nu, sigma_prime = {h_prime,
-- s_prime}, pi_v = {c, rm, rr}}.

local lua_type = luatype or type

local CRED = {}

local G1 = ECP.generator()
local G2 = ECP2.generator()
local ONE = INT.new(1)
local R_MINUS_ONE = ECP.order() - ONE

local function random()
  return INT.random()
end

-- The attribute signed for a credential key: its SHA-256 read as a number.
local function attribute(sk)
  return INT.new(sha256(sk)) % ECP.order()
end

-- Issuer public keys ----------------------------------------------------------

local function is_ecp2(v)
  return type(v) == "quillon.ecp2"
end

local function invalid_key(detail)
  error("Invalid issuer public key: " .. detail, 3)
end

-- A single key {alpha, beta}, recognised by its members.
local function single_key(t)
  if t.alpha == nil and t.beta == nil then return nil end
  if not is_ecp2(t.alpha) or not is_ecp2(t.beta) then
    invalid_key("alpha and beta must be ECP2 points")
  end
  for k in pairs(t) do
    if k ~= "alpha" and k ~= "beta" then invalid_key("unexpected member " .. tostring(k)) end
  end
  return t
end

-- Member names of a collection, all numbers or all strings, in sorted order.
local function sorted_names(t)
  local names, kind = {}, nil
  for k in pairs(t) do
    local k_type = lua_type(k)
    if kind and k_type ~= kind then invalid_key("mixed member names") end
    kind = k_type
    names[#names + 1] = k
  end
  table.sort(names)
  return names
end

function CRED.aggregate_keys(list)
  local alpha, beta
  for _, vk in ipairs(list) do
    alpha = alpha and alpha + vk.alpha or vk.alpha
    beta = beta and beta + vk.beta or vk.beta
  end
  return { alpha = alpha, beta = beta }
end

-- The one issuer key a proof is made or checked against, from any of the
-- shapes issuer keys come in: a key {alpha, beta}; a dictionary of keys by
-- issuer name (what "Given I have a 'issuer public key' from ''" builds and
-- "aggregate the issuer public keys" copies); or an array of keys. A
-- collection is aggregated over its members in sorted name order, and a
-- collection of one member gives that member. Anything else is refused.
function CRED.aggregated_issuer_key(keys)
  if lua_type(keys) ~= "table" then invalid_key("not a table but " .. type(keys)) end
  local key = single_key(keys)
  if key then return key end
  local list = {}
  for _, name in ipairs(sorted_names(keys)) do
    local member = keys[name]
    key = lua_type(member) == "table" and single_key(member)
    if not key then invalid_key("member " .. tostring(name) .. " is not {alpha, beta}") end
    list[#list + 1] = key
  end
  if #list == 0 then invalid_key("no keys") end
  if #list == 1 then return list[1] end
  return CRED.aggregate_keys(list)
end

-- Imported points --------------------------------------------------------------

-- A point read from outside must lie in the prime-order subgroup: a point of
-- small order in a proof is a known way to forge one. Infinity belongs to it.
function CRED.subgroup_point(point, name)
  local t = type(point)
  if t ~= "quillon.ecp" and t ~= "quillon.ecp2" then
    error("Not a point: " .. tostring(name) .. " (" .. t .. ")", 2)
  end
  -- (r − 1)·P = −P exactly when r·P is infinity; the multiplication by r
  -- itself costs twice as much on ECP2, whose infinite results are recomputed.
  if point * R_MINUS_ONE ~= point:negative() then
    error("Point is not in its prime-order subgroup: " .. tostring(name), 2)
  end
  return point
end

-- Keys --------------------------------------------------------------------------

function CRED.issuer_keygen()
  local x = random()
  local y = random()
  return { x = x, y = y }
end

function CRED.issuer_public_key(isk)
  return { alpha = G2 * isk.x, beta = G2 * isk.y }
end

-- Request -----------------------------------------------------------------------

-- Proof that sign and commit are made from one attribute m and the key k.
local function make_pi_s(gamma, commit, k, r1, m)
  local wk = random()
  local wm = random()
  local wr = random()
  local Aw = G1 * wk
  local Bw = gamma * wk + commit * wm
  local Cw = G1 * wr + SALT * wm
  local c = ZKP_challenge({ commit, Aw, Bw, Cw })
  return { commit = c, rk = wk - c * k, rm = wm - c * m, rr = wr - c * r1 }
end

function CRED.prepare_blind_sign(sk)
  local gamma = G1 * sk
  local m = attribute(sk)
  local r1 = random()
  local commit = G1 * r1 + SALT * m
  local k = random()
  local sign = { a = G1 * k, b = gamma * k + commit * m }
  local pi_s = make_pi_s(gamma, commit, k, r1, m)
  return { commit = commit, sign = sign, pi_s = pi_s, public = gamma }
end

function CRED.verify_pi_s(L)
  local p = L.pi_s
  local c = p.commit
  local Aw = L.sign.a * c + G1 * p.rk
  local Bw = L.sign.b * c + L.public * p.rk + L.commit * p.rm
  local Cw = L.commit * c + G1 * p.rr + SALT * p.rm
  return c == ZKP_challenge({ L.commit, Aw, Bw, Cw })
end

-- Blind signature and credential ------------------------------------------------

function CRED.blind_sign(isk, L)
  if not CRED.verify_pi_s(L) then error("Zero knowledge proof does not verify (Lambda.pi_s)", 2) end
  local h = L.commit
  return {
    h = h,
    a_tilde = L.sign.a * isk.y,
    b_tilde = h * isk.x + L.sign.b * isk.y,
  }
end

-- Sums the unblinded signatures in list order: s = h·(x + m·y) summed over
-- the issuers.
function CRED.aggregate_creds(sk, list)
  if #list == 0 then error("No credential signature to aggregate", 2) end
  local s
  for _, sig in ipairs(list) do
    local term = sig.b_tilde - sig.a_tilde * sk
    s = s and s + term or term
  end
  return { h = list[1].h, s = s }
end

-- Proofs of possession ----------------------------------------------------------

-- The parts shared by both proofs: the re-randomised credential and the
-- commitment kappa to the attribute, with their draws r1 then r2.
local function randomise(vk, sigma, m)
  local r1 = random()
  local r2 = random()
  local h_prime = sigma.h * r2
  local s_prime = sigma.s * r2
  local kappa = vk.alpha + vk.beta * m + G2 * r1
  local nu = h_prime * r1
  return r1, { kappa = kappa, nu = nu, sigma_prime = { h_prime = h_prime, s_prime = s_prime } }
end

-- Verification failures are results, not faults: their messages carry no
-- source position.
local function fail(message)
  error(message, 0)
end

-- The checks both verifications end with; suffix names the proof's kind.
local function check_proof(vk, T, c, challenge, suffix)
  if c ~= challenge then fail("credential verification: invalid challenge" .. suffix) end
  local sp = T.sigma_prime
  if sp.h_prime:isinf() then fail("credential verification: invalid signature (infinite sigma)" .. suffix) end
  -- e(h', kappa) = e(s' + nu, G2) as one product e(h', kappa)·e(-(s' + nu), G2) = 1 (one
  -- final exponentiation; the product of no pairs is 1). e(-P, G2) is the inverse of
  -- e(P, G2) for every P, so this decides exactly what comparing the two pairings does.
  if ECP2.pair_product(T.kappa, sp.h_prime, G2, (sp.s_prime + T.nu):negative()) ~= ECP2.pair_product() then
    fail("credential verification: invalid signature (miller loop)" .. suffix)
  end
  return true
end

-- Aw of both verifications: kappa·c + G2·rr + alpha·(1 − c) + beta·rm.
local function kappa_witness(vk, T)
  local p = T.pi_v
  return T.kappa * p.c + G2 * p.rr + vk.alpha * (ONE - p.c) + vk.beta * p.rm
end

function CRED.prove_cred(vk, sigma, sk)
  vk = CRED.aggregated_issuer_key(vk)
  local m = attribute(sk)
  local r1, T = randomise(vk, sigma, m)
  local wm = random()
  local wr = random()
  local c = ZKP_challenge({ vk.alpha, vk.beta, vk.alpha + G2 * wr + vk.beta * wm,
                            T.sigma_prime.h_prime * wr })
  T.pi_v = { c = c, rr = wr - r1 * c, rm = wm - m * c }
  return T
end

function CRED.verify_cred(vk, T)
  vk = CRED.aggregated_issuer_key(vk)
  local p = T.pi_v
  local Aw = kappa_witness(vk, T)
  local Bw = T.nu * p.c + T.sigma_prime.h_prime * p.rr
  return check_proof(vk, T, p.c, ZKP_challenge({ vk.alpha, vk.beta, Aw, Bw }), "")
end

-- A proof bound to an identifier: zeta = m·H(uid) is the same for every proof
-- of one credential for one identifier, so a second use shows.
function CRED.prove_cred_uid(vk, sigma, sk, uid)
  vk = CRED.aggregated_issuer_key(vk)
  local m = attribute(sk)
  local r1, T = randomise(vk, sigma, m)
  local uid_point = ECP.hashtopoint(uid)
  local zeta = m * uid_point
  local wm = random()
  local wr = random()
  local Aw = vk.alpha + vk.beta * wm + G2 * wr
  local Bw = T.sigma_prime.h_prime * wr
  local Cw = wm * uid_point
  local c = ZKP_challenge({ vk.alpha, vk.beta, Aw, Bw, Cw })
  T.pi_v = { c = c, rm = wm - m * c, rr = wr - r1 * c }
  return T, zeta
end

function CRED.verify_cred_uid(vk, T, zeta, uid)
  vk = CRED.aggregated_issuer_key(vk)
  local p = T.pi_v
  local Aw = kappa_witness(vk, T)
  local Bw = p.rr * T.sigma_prime.h_prime + T.nu * p.c
  local Cw = p.rm * ECP.hashtopoint(uid) + zeta * p.c
  return check_proof(vk, T, p.c, ZKP_challenge({ vk.alpha, vk.beta, Aw, Bw, Cw }), " for UID")
end

return CRED
