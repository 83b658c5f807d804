-- secp256k1 secret keys that enter from KEYS or DATA: exactly 32 bytes with 1 <= k < n, for every
-- secp256k1 type of the key store and for the ECDH scenario's keypair and secret key imports.

local N = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"
local GOOD = "2bd806c97f0e00af1a1fc3328fa763a9269723c8db8fac4f93af71db186d6e90"
local GOOD_PUBLIC = "049997a497d964fc1a62885b05a51166a65a90df00492c8d7cf61d6accf54803be229885d507c0ad853f9f0002564d821be71ced82038b789fad0c71e28a022575"

local LENGTH, RANGE = "length ", "zero or not below the group order"
local SECRETS = {
  {"32 bytes", GOOD},
  {"n - 1", N:sub(1, 63) .. "0"},
  {"1 in 32 bytes", string.rep("00", 31) .. "01"},
  {"one byte", "01", LENGTH .. "1, not 32"},
  {"31 bytes", GOOD:sub(3), LENGTH .. "31, not 32"},
  {"33 bytes, leading zero", "00" .. GOOD, LENGTH .. "33, not 32"},
  {"33 bytes, leading 01", "01" .. GOOD, LENGTH .. "33, not 32"},
  {"64 bytes", GOOD .. GOOD, LENGTH .. "64, not 32"},
  {"zero", string.rep("00", 32), RANGE},
  {"n", N, RANGE},
  {"n + 1", N:sub(1, 63) .. "2", RANGE},
  {"2^256 - 1", string.rep("ff", 32), RANGE},
}

-- A stand-in for the Bitcoin scenario's WIF reader: the WIF text is two bytes 80 80, then the
-- secret, in base58.
local saved_btc = rawget(_G, "BTC")
BTC = {
  wif_to_sk = function(wif) return wif:sub(3, #wif) end,
  sk_to_wif = function(sk) return sk end,
}

-- Each key type with the text its import reads.
local KEY_TYPES = {
  ecdh = function(h) return O.from_hex(h):base64() end,
  ethereum = function(h) return h end,
  bitcoin = function(h) return O.from_hex("8080" .. h):base58() end,
  testnet = function(h) return O.from_hex("8080" .. h):base58() end,
}

local function last_failure()
  for i = #QUILL.traceback, 1, -1 do
    local line = QUILL.traceback[i]
    if line:find("[!]", 1, true) then return line end
  end
  return ""
end

-- Runs a contract; nil on success, else the failed statement's message.
local function run(text, keys, data)
  KEYS, DATA = keys, data
  local saved_print, saved_warn = print, warn
  print, warn = function() end, function() end
  QUILL:begin()
  local ok = pcall(function()
    QUILL:parse(text)
    QUILL:run()
  end)
  print, warn = saved_print, saved_warn
  exitcode(1)
  if ok then return nil end
  return last_failure()
end

local function check_outcome(failure, want, what)
  if want then
    check(failure and failure:find(want, 1, true), what .. ": expected [" .. want .. "], got [" .. tostring(failure) .. "]")
  else
    check(failure == nil, what .. ": refused: " .. tostring(failure))
  end
end

local V200 = "rule check version 2.0.0\n"
for kind, encode in pairs(KEY_TYPES) do
  for _, case in ipairs(SECRETS) do
    local keys = '{"keys": {"' .. kind .. '": "' .. encode(case[2]) .. '"}}'
    local failure = run(V200 .. "Given I have the 'keys'\n", keys, nil)
    local want = case[3] and ("Invalid " .. kind .. " secret key: " .. case[3])
    check_outcome(failure, want, kind .. " key, " .. case[1])
  end
end
BTC = saved_btc

-- The ECDH scenario: a keyring key from another object, and the deprecated keypair.
local ECDH_CONTRACTS = {
  {"ecdh", "Scenario 'ecdh': k\nGiven I have a 'hex' named 'secret'\nWhen I create the ecdh key with secret key 'secret'\n"},
  {"keypair", "Scenario 'ecdh': k\nGiven I have a 'hex' named 'secret'\nWhen I create the keypair with secret key 'secret'\n"},
}
for _, contract in ipairs(ECDH_CONTRACTS) do
  for _, case in ipairs(SECRETS) do
    local failure = run(V200 .. contract[2], nil, '{"secret": "' .. case[2] .. '"}')
    local want = case[3] and ("Invalid " .. contract[1] .. " secret key: " .. case[3])
    check_outcome(failure, want, contract[1] .. " statement, " .. case[1])
  end
end

-- A keypair in DATA: its secret key is checked before the two halves are compared.
local KEYPAIR = V200 .. "Scenario 'ecdh': k\nrule input encoding hex\nGiven I have a 'keypair'\n"
local function keypair_data(secret)
  return '{"keypair": {"public_key": "' .. GOOD_PUBLIC .. '", "private_key": "' .. secret .. '"}}'
end
check_outcome(run(KEYPAIR, nil, keypair_data(GOOD)), nil, "keypair of 32 bytes")
check_outcome(run(KEYPAIR, nil, keypair_data("00" .. GOOD)), "Invalid keypair secret key: length 33, not 32", "keypair of 33 bytes")
check_outcome(run(KEYPAIR, nil, keypair_data(N)), "Invalid keypair secret key: " .. RANGE, "keypair secret n")

-- A number is no secret key.
check_outcome(run(V200 .. "Given I have the 'keys'\n", '{"keys": {"ecdh": 1}}', nil),
              "Invalid ecdh secret key: number, not 32 bytes", "number")
