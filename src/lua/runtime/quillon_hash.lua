-- HASH as scripts use it (HASH and H), with the digest shortcuts. SHA256
-- and SHA512 hold one hasher each, made on first use and reused for the run.

local hash = require('hash')

local function hasher(bits)
  if bits == 256 or bits == 32 then
    if not SHA256 then SHA256 = hash.new('sha256') end
    return SHA256
  end
  if bits == 512 or bits == 64 then
    if not SHA512 then SHA512 = hash.new('sha512') end
    return SHA512
  end
  error("HASH bits not supported: " .. tostring(bits), 3)
end

function sha256(data)
  return hasher(256):process(data)
end

function sha512(data)
  return hasher(512):process(data)
end

function KDF(data, bits)
  return hasher(bits or 256):kdf2(data)
end

function hash.dsha256(msg)
  local h = hash.new('sha256')
  return h:process(h:process(msg))
end

function hash.hash160(msg)
  return hash.new('ripemd160'):process(hash.new('sha256'):process(msg))
end

return hash
