-- A Lua script: hashes DATA's message with SHA-256, signs it with Alice's key from KEYS, checks the signature.
local keys, data = JSON.decode(KEYS), JSON.decode(DATA)
local sk = O.from_base64(keys.Alice.keys.ecdh)
local message = O.from_string(data.message)
local signature = ECDH.sign(sk, message)
print(JSON.encode({
  sha256 = sha256(message):hex(),
  public_key = ECDH.pubgen(sk):hex(),
  signature = { r = signature.r:hex(), s = signature.s:hex() },
  verified = ECDH.verify(ECDH.pubgen(sk), message, signature),
}))
