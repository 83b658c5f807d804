-- The key store functions that scenario statements call, and the Given forms
-- that need a scenario's schema (signatures and public keys of peers).

QUILL:begin()
exitcode(1)

-- initkeys: an empty store with the keys codec, then refusals.
initkeys()
check(type(ACK.keys) == "table" and next(ACK.keys) == nil, "empty store")
check_eq(QUILL.CODEC.keys.encoding, "complex", "keys codec encoding")
check_eq(QUILL.CODEC.keys.quilltype, "schema", "keys codec quilltype")
initkeys("ecdh")
ACK.keys.ecdh = O.from_hex("01")
check_fails(function() initkeys("ecdh") end, "Cannot overwrite existing key: ecdh", "existing key")
initkeys("bls")
check_eq(havekey("ecdh"):hex(), "01", "havekey finds the key")
check_fails(function() havekey("bls") end, "Key not found: bls", "missing key")
check_fails(function() havekey("rsa") end, "Unknown key type: rsa", "unknown type")
ACK.keys = O.from_hex("02")
check_fails(function() initkeys() end, "Keys table is corrupted", "corrupted store")
check_fails(function() havekey("ecdh") end, "Keys table is corrupted", "havekey on a corrupted store")

-- havekey makes the store when it is missing, then finds nothing.
QUILL:begin()
check_fails(function() havekey("ethereum") end, "Key not found: ethereum", "havekey on no store")
check(type(ACK.keys) == "table", "havekey made the store")

-- A scenario's key type of its own goes out with the output conversion.
check_eq(QUILL.schemas.keys.export({ ecdh = O.from_hex("ff"), custom = O.from_hex("fe") }).custom, "/g==",
         "unknown type exported")

-- Schemas as a scenario adds them.
QUILL.add_schema({
  test_public_key = function(v) return O.from_hex(v) end,
  test_signature = function(v) return { r = QUILL.get(v, "r", nil, O.from_hex) } end,
})

local function run(text, data)
  local ok, err, out = run_contract(text, data, KEYS)
  check(ok, "run failed: " .. tostring(err))
  return out
end

local V200 = "rule check version 2.0.0\n"
local peers = '{"Bob": {"test_public_key": "0b", "test_signature": {"r": "01"}},'
           .. ' "Carol": {"test_public_key": "0c", "test_signature": {"r": "02"}}}'
check_eq(run(V200 .. "Given I have a 'test' public key from 'Bob'\n"
                  .. "Given I have a 'test' public key from 'Carol'\n"
                  .. "Given I have a 'test signature' from 'Bob'\n"
                  .. "Given I have a 'test signature' from 'Carol'\n"
                  .. "Then print the 'public key session' as 'hex'\n"
                  .. "Then print the 'test signature' as 'hex'\n", peers),
         '{"public_key_session":{"Bob":"0b","Carol":"0c"},"test_signature":{"Bob":{"r":"01"},"Carol":{"r":"02"}}}',
         "public keys and signatures of peers")
check_eq(QUILL.CODEC.public_key_session.quilltype, "dictionary", "one codec for the dictionary")
check_eq(QUILL.CODEC.public_key_session.root, "Carol", "codec of the last member read")
check_eq(QUILL.CODEC.test_signature.schema, "test_signature", "definition kept in the codec")
