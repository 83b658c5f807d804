-- conf: verbose=0,rngseed=hex:000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- Verifiable credentials: signing, verification, the proof's exact form and
-- what verification refuses, the verifier's choice of key.

-- One contract run: ok, the printed output, and the trace of a failure.
local function run(text, data, keys)
  local ok, _, out = run_contract(text, data, keys)
  return ok, out, table.concat(QUILL.traceback, "\n")
end

local function output(text, data, keys)
  local ok, out, trace = run(text, data, keys)
  check(ok, "run failed:\n" .. trace)
  return JSON.decode(out)
end

local function fails_with(message, text, data, keys)
  local ok, out, trace = run(text, data, keys)
  check(not ok, "run should fail with: " .. message)
  check_eq(out, "", "nothing printed on failure")
  check(string.find(trace, message, 1, true), "trace lacks [" .. message .. "]:\n" .. trace)
end

local HEAD = "rule check version 2.0.0\nScenario 'w3c': credentials\n"
local HEADER_URL64 = "eyJhbGciOiJFUzI1NksiLCJiNjQiOnRydWUsImNyaXQiOiJiNjQifQ"

local CREDENTIAL = {
  ["@context"] = { "https://www.w3.org/2018/credentials/v1" },
  id = "http://example.edu/credentials/1872",
  type = { "VerifiableCredential", "AlumniCredential" },
  issuer = "https://example.edu/issuers/565049",
  credentialSubject = {
    id = "did:example:ebfeb1f712ebc6f1c276e12ec21",
    alumniOf = { name = { { value = "Universit\xc3\xa9 d'Exemple", lang = "fr" } } },
    year = 2010, graduated = true,
  },
}
local ALICE_SK = "K9gGyX8OAK8aH8Myj6djqSaXI8jbj6xPk69x2xhtbpA="
local ALICE_KEYS = JSON.raw_encode({ Alice = { keys = { ecdh = ALICE_SK } } })
local ALICE_PK = ECDH.pubgen(O.from_base64(ALICE_SK)):base64()
local BOB_PK = ECDH.keygen().public:base64()

local SIGN = HEAD .. [[
Given I am 'Alice'
and I have my 'keys'
and I have a 'verifiable credential' named 'vc'
When I sign the verifiable credential named 'vc'
Then print the 'vc'
]]
local VERIFY = HEAD .. [[
Given I have a 'verifiable credential' named 'vc'
and I have a 'public key'
When I verify the verifiable credential named 'vc'
Then print the 'vc'
]]

local signed = output(SIGN, JSON.raw_encode({ vc = CREDENTIAL }), ALICE_KEYS).vc

local function verify_data(vc, pk)
  return JSON.raw_encode({ vc = vc, public_key = pk or ALICE_PK })
end

-- The signed credential prints as text and verifies in another run, unchanged.
check_eq(signed.issuer, CREDENTIAL.issuer, "members kept as text")
check_eq(signed.credentialSubject.year, "2010", "numbers become their text")
check_eq(signed.proof.type, "Quillon", "proof type")
check_eq(signed.proof.proofPurpose, "authenticate", "proof purpose")
check_eq(JSON.raw_encode(output(VERIFY, verify_data(signed)).vc), JSON.raw_encode(signed),
         "verified and printed back unchanged")

-- The proof: the fixed header, two dots, 64 bytes r || s in url64, an ECDH
-- signature over the JSON text of the credential without its proof.
local jws = signed.proof.jws
check_eq(string.sub(jws, 1, #HEADER_URL64 + 2), HEADER_URL64 .. "..", "header and detached payload")
local sig_text = string.sub(jws, #HEADER_URL64 + 3)
check_eq(#sig_text, 86, "86 url64 characters")
check_eq(O.from_url64(HEADER_URL64):string(), '{"alg":"ES256K","b64":true,"crit":"b64"}', "header text")
local rs = O.from_url64(sig_text)
local unsigned = deepmap(function(v) return O.from_string(v) end, signed)
unsigned.proof = nil
check(ECDH.verify(O.from_base64(ALICE_PK), O.from_string(JSON.encode(unsigned)),
                  { r = rs:sub(1, 32), s = rs:sub(33, 64) }), "the signature covers the JSON text")

-- Any member changed, added or removed outside the proof breaks the signature.
local function changed(edit)
  local vc = JSON.decode(JSON.raw_encode(signed))
  edit(vc)
  return vc
end
local TAMPERED = {
  { "top-level text", function(vc) vc.issuer = "https://example.edu/issuers/1" end },
  { "nested text", function(vc) vc.credentialSubject.alumniOf.name[1].lang = "en" end },
  { "array element", function(vc) vc.type[2] = "OtherCredential" end },
  { "array order", function(vc) vc.type = { vc.type[2], vc.type[1] } end },
  { "added member", function(vc) vc.expirationDate = "2030-01-01T00:00:00Z" end },
  { "removed member", function(vc) vc.id = nil end },
  { "text for number", function(vc) vc.credentialSubject.year = "2011" end },
}
for _, case in ipairs(TAMPERED) do
  fails_with("The signature does not validate: vc", VERIFY, verify_data(changed(case[2])))
end
-- Members of the proof other than the signature are not signed.
output(VERIFY, verify_data(changed(function(vc) vc.proof.proofPurpose = "other" end)))
fails_with("The signature does not validate: vc", VERIFY, verify_data(signed, BOB_PK))

-- Only the exact form is read.
local other_header = O.from_string('{"alg":"ES256","b64":true,"crit":"b64"}'):url64()
local function with_jws(text) return changed(function(vc) vc.proof.jws = text end) end
local MALFORMED = {
  { other_header .. ".." .. sig_text, "unknown header" },
  { sig_text .. ".." .. HEADER_URL64, "unknown header" },
  { "." .. HEADER_URL64 .. ".." .. sig_text, "not three parts separated by dots" },
  { jws .. ".", "not three parts separated by dots" },
  { jws .. ".x", "not three parts separated by dots" },
  { HEADER_URL64 .. "." .. sig_text, "not three parts separated by dots" },
  { HEADER_URL64 .. ".e30." .. sig_text, "payload not detached" },
  { HEADER_URL64 .. ".." .. string.sub(sig_text, 1, 83), "signature is not 64 bytes" },
  { HEADER_URL64 .. ".." .. sig_text .. "AA", "signature is not 64 bytes" },
  { HEADER_URL64 .. ".." .. sig_text .. "=", "signature is not url64" },
  { HEADER_URL64 .. "..", "signature is not url64" },
}
for _, case in ipairs(MALFORMED) do
  fails_with("Invalid JWS in vc: " .. case[2], VERIFY, verify_data(with_jws(case[1])))
end
-- Other spellings of the same 64 bytes: "/" for "_", or the unused low bits
-- of the last character set.
local ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
local last = string.find(ALPHABET, string.sub(sig_text, -1), 1, true)
local respelled = {
  string.sub(sig_text, 1, 85) .. string.sub(ALPHABET, last + 1, last + 1),
  string.find(sig_text, "_", 1, true) and (string.gsub(sig_text, "_", "/")) or nil,
}
for _, text in ipairs(respelled) do
  check_eq(O.from_url64(text), rs, "same bytes")
  fails_with("Invalid JWS in vc: signature is not", VERIFY, verify_data(with_jws(HEADER_URL64 .. ".." .. text)))
end
local flipped = string.sub(sig_text, 1, 10) .. (string.sub(sig_text, 11, 11) == "A" and "B" or "A") .. string.sub(sig_text, 12)
fails_with("The signature does not validate: vc", VERIFY, verify_data(with_jws(HEADER_URL64 .. ".." .. flipped)))

-- No signature, or signing twice.
fails_with("The object has no signature: vc", VERIFY, verify_data(CREDENTIAL))
fails_with("The object has no signature: vc", VERIFY,
           verify_data(changed(function(vc) vc.proof.jws = nil end)))
fails_with("The object is already signed: vc", SIGN, JSON.raw_encode({ vc = signed }), ALICE_KEYS)
fails_with("Invalid verifiable credential: not a dictionary", SIGN, '{"vc": "text"}', ALICE_KEYS)

-- As a condition a failed check makes the branch false and the run goes on.
local CONDITION = HEAD .. [[
Given I have a 'verifiable credential' named 'vc'
and I have a 'public key'
If I verify the verifiable credential named 'vc'
Then print string 'valid'
EndIf
Then print string 'checked'
]]
check_eq(JSON.raw_encode(output(CONDITION, verify_data(signed)).output), '["valid","checked"]', "valid")
check_eq(JSON.raw_encode(output(CONDITION, verify_data(with_jws(jws .. ".x"))).output), '["checked"]',
         "malformed proof in a condition")
check_eq(JSON.raw_encode(output(CONDITION, verify_data(signed, BOB_PK)).output), '["checked"]',
         "other key in a condition")

-- Several public keys: the verification method must name one, else nothing is chosen.
local FROM = HEAD .. [[
Given I have a 'verifiable credential' named 'vc'
and I have a 'public key' from 'Alice'
and I have a 'public key' from 'Bob'
When I verify the verifiable credential named 'vc'
Then print string 'valid'
]]
local function two_keys(vc)
  return JSON.raw_encode({ vc = vc, Alice = { public_key = ALICE_PK }, Bob = { public_key = BOB_PK } })
end
fails_with("Ambiguous public key for verification", FROM, two_keys(signed))
local SIGN_FOR = HEAD .. [[
Given I am 'Alice'
and I have my 'keys'
and I have a 'verifiable credential' named 'vc'
and I have a 'string' named 'method'
When I sign the verifiable credential named 'vc'
and I set the verification method in 'vc' to 'method'
and I get the verification method in 'vc'
Then print the 'vc'
and print the 'verification method'
]]
local function signed_for(method)
  return output(SIGN_FOR, JSON.raw_encode({ vc = CREDENTIAL, method = method }), ALICE_KEYS)
end
local for_alice = signed_for("Alice")
check_eq(for_alice.verification_method, "Alice", "verification method read back as text")
check_eq(for_alice.vc.proof.verificationMethod, "Alice", "verification method in the proof")
output(FROM, two_keys(for_alice.vc))
fails_with("The signature does not validate: vc", FROM, two_keys(signed_for("Bob").vc))
fails_with("Ambiguous public key for verification", FROM, two_keys(signed_for("did:example:carol#key-1").vc))
-- One key in the table serves whatever the method says.
local ONE = FROM:gsub("and I have a 'public key' from 'Bob'\n", "")
output(ONE, JSON.raw_encode({ vc = signed_for("did:example:alice#key-1").vc, Alice = { public_key = ALICE_PK } }))

fails_with("The object is not signed: vc", HEAD .. [[
Given I have a 'verifiable credential' named 'vc'
and I have a 'string' named 'method'
When I set the verification method in 'vc' to 'method'
]], JSON.raw_encode({ vc = CREDENTIAL, method = "Alice" }))
fails_with("The proof has no verification method: vc", HEAD .. [[
Given I have a 'verifiable credential' named 'vc'
When I get the verification method in 'vc'
]], JSON.raw_encode({ vc = signed }))

-- The keyring's key signs before a keypair's; without a keyring the keypair signs.
local KEYPAIR = HEAD .. [[
Scenario 'ecdh': keys
Given I am 'Alice'
and I have a 'verifiable credential' named 'vc'
When I create the keypair
and I sign the verifiable credential named 'vc'
and I copy the 'public key' in 'keypair' to 'public key'
Then print the 'vc'
and print the 'public key'
]]
local by_keypair = output(KEYPAIR, JSON.raw_encode({ vc = CREDENTIAL }))
output(VERIFY, verify_data(by_keypair.vc, by_keypair.public_key))
local BOTH = KEYPAIR:gsub("Given I am 'Alice'\n", "Given I am 'Alice'\nand I have my 'keys'\n")
local by_keyring = output(BOTH, JSON.raw_encode({ vc = CREDENTIAL }), ALICE_KEYS)
output(VERIFY, verify_data(by_keyring.vc))
fails_with("The signature does not validate: vc", VERIFY, verify_data(by_keyring.vc, by_keyring.public_key))
fails_with("Cannot find object: keypair", SIGN:gsub("and I have my 'keys'\n", ""), JSON.raw_encode({ vc = CREDENTIAL }))
