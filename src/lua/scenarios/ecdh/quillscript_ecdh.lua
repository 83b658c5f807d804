-- ECDH statements on secp256k1: secret keys in the keyring (or the older
-- keypair), public keys of peers, AES-GCM messages under a shared secret or a
-- session key with a peer, and signatures over any heap object.

local lua_type = luatype or type

local DEFAULT_HEADER = "DefaultHeader"

local function warn_keypair()
  warn("Use of 'keypair' is deprecated in favor of 'keyring'")
  warn("Examples: I have my 'keyring' or I create the keyring")
end

local free = QUILL.free
local check_secret_key = require_once('secret_key_check').check

-- Schemas -------------------------------------------------------------------

local function public_key_f(obj)
  local pk = CONF.input.encoding.fun(obj)
  QUILL.assert(ECDH.pubcheck(pk), "Public key is not a valid point on curve")
  return pk
end

local function as_given(v) return v end

local function keypair_f(obj)
  local pub = QUILL.get(obj, "public_key", public_key_f, as_given)
  local sec = check_secret_key(QUILL.get(obj, "private_key"), "keypair")
  QUILL.assert(pub == ECDH.pubgen(sec), "Public key does not belong to secret key in keypair")
  warn_keypair()
  return { public_key = pub, private_key = sec }
end

local function secret_message_f(obj)
  return {
    checksum = QUILL.get(obj, "checksum"),
    header = QUILL.get(obj, "header"),
    iv = QUILL.get(obj, "iv"),
    text = QUILL.get(obj, "text"),
  }
end

local function signature_f(obj)
  return { r = QUILL.get(obj, "r"), s = QUILL.get(obj, "s") }
end

QUILL.add_schema({
  public_key = public_key_f,
  ecdh_public_key = public_key_f,
  keypair = keypair_f,
  secret_message = secret_message_f,
  signature = signature_f,
})

-- Finding keys ----------------------------------------------------------------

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

-- The public key of a peer: an object of that name, else its member in the
-- first collection of public keys present.
local PUBLIC_KEY_HOLDERS = { "public_key", "public_key_session", "ecdh_public_key" }

local function peer_public_key(name)
  local pk = ACK[name]
  if not pk then
    for _, holder in ipairs(PUBLIC_KEY_HOLDERS) do
      local found = ACK[holder]
      if found then
        if lua_type(found) == "table" then pk = found[name] else pk = found end
        break
      end
    end
  end
  QUILL.assert(pk, "Public key not found for: " .. tostring(name))
  return pk
end

local function header()
  return ACK.header or OCTET.from_string(DEFAULT_HEADER)
end

-- Keys ------------------------------------------------------------------------

When("create the keypair", function()
  if not free("keypair") then return end
  local kp = ECDH.keygen()
  ACK.keypair = { public_key = kp.public, private_key = kp.private }
  new_codec("keypair", { quilltype = "schema" })
  warn_keypair()
end)

When("create the ecdh key", function()
  initkeys("ecdh")
  ACK.keys.ecdh = ECDH.keygen().private
end)

When("create the ecdh public key", function()
  if not free("ecdh public key") then return end
  local sk = havekey("ecdh")
  ACK.ecdh_public_key = ECDH.pubgen(sk)
end)

When("create the ecdh key with secret key ''", function(name)
  local sk = check_secret_key(have(name), "ecdh")
  initkeys("ecdh")
  ECDH.pubgen(sk)
  ACK.keys.ecdh = sk
end)

When("create the keypair with secret key ''", function(name)
  local sk = check_secret_key(have(name), "keypair")
  if not free("keypair") then return end
  ACK.keypair = { public_key = ECDH.pubgen(sk), private_key = sk }
  warn_keypair()
end)

-- Messages under a shared secret ------------------------------------------------

When("encrypt the secret message '' with ''", function(msg, secret)
  local text = have(msg)
  local sk = have(secret)
  if not free("secret message") then return end
  local key = KDF(sk)
  local res = { header = header(), iv = O.random(32) }
  res.text, res.checksum = ECDH.aead_encrypt(key, text, res.iv, res.header)
  ACK.secret_message = res
  new_codec("secret message", { quilltype = "dictionary" })
end)

-- The plaintext and its tag reach the heap only once the tag is authentic.
When("decrypt the text of '' with ''", function(msg, secret)
  local sk = have(secret)
  local message = have(msg)
  if not free("text") or not free("checksum") then return end
  local key = KDF(sk)
  local text, checksum = ECDH.aead_decrypt(key, message.text, message.iv, message.header)
  if not QUILL.assert(checksum == message.checksum,
                      "Decryption error: authentication failure, checksum mismatch") then
    return
  end
  ACK.text = text
  ACK.checksum = checksum
end)

-- Messages between peers ----------------------------------------------------------

When("encrypt the secret message of '' for ''", function(msg, recipient)
  local sk = own_secret_key()
  if not sk then return end
  local text = have(msg)
  local pk = peer_public_key(recipient)
  if not pk or not free("secret message") then return end
  local key = ECDH.session(sk, pk)
  local res = { header = header(), iv = O.random(32) }
  res.text, res.checksum = ECDH.aead_encrypt(key, text, res.iv, res.header)
  ACK.secret_message = res
  new_codec("secret message", { quilltype = "dictionary" })
end)

-- A dictionary of secret messages by sender, or a single one. An earlier
-- text is replaced, but only by an authentic one.
When("decrypt the text of '' from ''", function(msg, sender)
  local sk = own_secret_key()
  if not sk then return end
  local messages = have(msg)
  local pk = peer_public_key(sender)
  if not pk then return end
  local message = messages
  if lua_type(messages) == "table" and messages[sender] ~= nil then message = messages[sender] end
  local key = ECDH.session(sk, pk)
  local text, checksum = ECDH.aead_decrypt(key, message.text, message.iv, message.header)
  if not QUILL.assert(checksum == message.checksum,
                      "Failed verification of integrity for secret message") then
    return
  end
  ACK.text = text
end)

-- Signatures ------------------------------------------------------------------------

When("create the signature of ''", function(name)
  local sk = own_secret_key()
  if not sk or not free("signature") then return end
  local obj = have(name)
  ACK.signature = ECDH.sign(sk, QUILL.serialize(obj))
  QUILL.CODEC.signature = CONF.output.encoding.name
end)

IfWhen("verify the '' has a signature in '' by ''", function(name, signature, signer)
  local pk = peer_public_key(signer)
  if not pk then return end
  local obj = have(name)
  local sig = have(signature)
  QUILL.assert(ECDH.verify(pk, QUILL.serialize(obj), sig),
               "The signature by " .. signer .. " is not authentic")
end)

return true
