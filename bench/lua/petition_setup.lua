-- Inputs of the petition benchmark, made directly with the libraries (the host prepends
-- `local HOLDERS, TAGS = n, {sizes}`): one line "owner JSON" (the owner's keys), HOLDERS
-- lines "holder JSON" (a credential key, its credential and the issuer public key), and for
-- each size n of TAGS a line "petition n JSON": a petition already holding n votes and tags.
local CRED = require_once('crypto_credential')
local G1 = ECP.generator()
local UID = OCTET.from_string("bench")

local isk = CRED.issuer_keygen()
local vk = CRED.issuer_public_key(isk)
local owner_sk = INT.random()
local owner = G1 * owner_sk
print("owner " .. JSON.encode({ keys = { credential = owner_sk } }))

-- A credential as an issuer makes it: s = h·(x + m·y), m the key's attribute.
for _ = 1, HOLDERS do
  local sk = INT.random()
  local m = INT.new(sha256(sk)) % ECP.order()
  local h = G1 * INT.random()
  local sigma = { h = h, s = h * (isk.x + m * isk.y) }
  print("holder " .. JSON.encode({ keys = { credential = sk }, credentials = sigma, issuer_public_key = vk }))
end

-- n votes of one sum to (G1·K, owner·K + SALT·n) and (−G1·K, −owner·K); the tags are points of
-- holders that are not among ours.
for _, n in ipairs(TAGS) do
  local K = INT.random()
  local list = {}
  for i = 1, n do list[i] = G1 * INT.random() end
  local petition = {
    uid = UID,
    owner = owner,
    scores = {
      pos = { left = G1 * K, right = owner * K + SALT * INT.new(n) },
      neg = { left = (G1 * K):negative(), right = (owner * K):negative() },
    },
  }
  if n > 0 then petition.list = list end
  print("petition " .. n .. " " .. JSON.encode({ petition = petition }))
end
