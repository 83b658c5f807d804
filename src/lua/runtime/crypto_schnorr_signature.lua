-- Schnorr signatures in the manner of BIP-340 over the first group of the
-- pairing curve: public keys are 48-byte x coordinates of points with even
-- y, signatures 80 bytes (x of R in 48, s in 32). Loaded only on request.

-- The module reads its own copies of the curve values: a script is free to
-- reuse the short global names without changing what Sign and Verify do.
local P_FIELD, ORDER, GENERATOR = ECP.prime(), ECP.order(), ECP.generator()
p, o, G = P_FIELD, ORDER, GENERATOR

local function x_bytes(P)
  return P:x():fixed(48)
end

local function has_odd_y(P)
  return P:y():parity()
end

function hash_tag(tag, data)
  local t = sha256(OCTET.from_string(tag))
  return sha256(t .. t .. data)
end

function key_gen()
  local sk, d
  repeat
    sk = OCTET.random(32)
    d = BIG.new(sk)
  until d ~= BIG.new(0) and d < ORDER
  return { sk = sk, pk = x_bytes(GENERATOR * d) }
end

local function secret_scalar(sk)
  assert(sk, "no secret key found")
  assert(#sk == 32, "invalid secret key: length is not of 32B")
  local d = BIG.new(sk)
  assert(d ~= BIG.new(0), "invalid secret key, is zero")
  assert(d < ORDER, "invalid secret key, overflow with curve order")
  return d
end

function pkey_gen(sk)
  return GENERATOR * secret_scalar(sk)
end

local function challenge(r, px, m)
  return BIG.new(hash_tag("BIP0340/challenge", r .. px .. m)) % ORDER
end

function Sign(sk, m)
  local d = secret_scalar(sk)
  local P = GENERATOR * d
  if has_odd_y(P) then d = ORDER - d end
  local px = x_bytes(P)
  local zero = BIG.new(0)
  local k
  repeat
    local a = OCTET.random(32)
    local t = d:fixed(32) ~ hash_tag("BIP0340/aux", a)
    k = BIG.new(hash_tag("BIP0340/nonce", t .. px .. m)) % ORDER
  until k ~= zero
  local R = GENERATOR * k
  if has_odd_y(R) then k = ORDER - k end
  local rx = x_bytes(R)
  local e = challenge(rx, px, m)
  local s = (k + e:modmul(d, ORDER)) % ORDER
  local sig = rx .. s:fixed(32)
  assert(Verify(px, m, sig), "Invalid signature")
  return sig
end

-- The point with x coordinate pk and even y, or nil.
local function lift_x(pk)
  if #pk ~= 48 then return nil end
  local ok, P = pcall(ECP.new, OCTET.from_hex("02") .. pk)
  if ok and P and not P:isinf() then return P end
  return nil
end

function Verify(pk, m, sig)
  local P = lift_x(pk)
  assert(P, "lifting failed")
  local r_bytes, s_bytes = sig:chop(48)
  local r, s = BIG.new(r_bytes), BIG.new(s_bytes)
  assert(r < P_FIELD, "Verification failed, r overflows p")
  assert(s < ORDER, "Verification failed, s overflows o")
  local e = challenge(r_bytes, pk, m)
  local R = GENERATOR * s - P * e
  assert(not R:isinf(), "Verification failed, point to infinity")
  assert(not has_odd_y(R), "Verification failed, y is odd")
  assert(R:x() == r, "Verification failed")
  return true
end
