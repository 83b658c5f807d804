-- Additive homomorphic ElGamal commitments on G1 with their zero-knowledge
-- proofs: a value m is committed as (G1·k, pub·k + hs·m), commitments add up
-- point by point, and the holder of the private key decrypts a sum with a
-- proof of correct decryption and finds the total by lookup. Every random draw
-- is made in the order written here, so seeded runs repeat byte for byte.
--
-- Shapes: keys {private, public}; a value {pos = {left, right}, neg = {left,
-- right}} (neg commits to 1 − m); a commitment {value, cv, pi = {c, rk, rm,
-- rr}}; a tally {dec = {pos, neg}, rx, c}.

local ELGAH = {
  _VERSION = "crypto_elgamal 1.0",
  _DESCRIPTION = "Additive homomorphic ElGamal commitments on BLS12-381 G1, with proofs",
}

local G1 = ECP.generator()
local R = ECP.order()

-- The text hashed into hs, the second base point. It is a wire constant:
-- commitments and tallies verify only between machines that hash these exact
-- 440 bytes (a 63-byte attribution line, then a 377-byte licence notice), so
-- it never changes.
ELGAH.BASE_TEXT = table.concat({
  "Quillon ElGamal commitments: the second base point of a tally.",
  "These commitments are part of the Quillon virtual machine for",
  "cryptographic contracts. Copyright (C) the Quillon contributors.",
  "Quillon is free software: you may use, study, share and change it",
  "under the terms of the licence that comes with its source code.",
  "It comes with no warranty of any kind, as far as the law allows.",
  "See that licence for the exact details of your rights.",
  "",
}, "\n")

local hs = ECP.hashtopoint(OCTET.from_string(ELGAH.BASE_TEXT))
ELGAH.hs = hs

local function random()
  return INT.random()
end

local function scalar(m)
  if type(m) == "number" then return INT.new(m) end
  return m
end

-- The challenge of every proof here: over both base points and the list, and,
-- unlike the scenario challenges, not reduced modulo the group order.
local function to_challenge(list)
  local ser = serialize(list)
  return INT.new(sha256(G1:octet() .. hs:octet() .. ser.octets .. OCTET.from_string(ser.strings)))
end

function ELGAH.keygen()
  local private = random()
  return { private = private, public = G1 * private }
end

function ELGAH.new(pub, m)
  m = scalar(m)
  local k = random()
  local enc = { left = G1 * k, right = pub * k + hs * m }
  local neg = { left = enc.left:negative(), right = enc.right:negative() + hs }
  local r1 = random()
  local cv = G1 * r1 + hs * m
  local wk = random()
  local wm = random()
  local wr = random()
  local Aw = G1 * wk
  local Bw = pub * wk + hs * wm
  local Cw = G1 * wr + hs * wm
  local c = to_challenge({ enc.left, enc.right, cv, Aw, Bw, Cw })
  return {
    value = { pos = enc, neg = neg },
    cv = cv,
    pi = { c = c, rk = wk - c * k, rm = wm - c * m, rr = wr - c * r1 },
  }
end

-- True when the commitment's proof holds; inside a branch a failure only
-- makes the branch false, and the result is then nil.
function ELGAH.verify(pub, t)
  if not QUILL.assert(t.pi, "ELGAH.verify 1st argument has no proof") then return nil end
  if not QUILL.assert(t.value, "ELGAH.verify 2nd argument has no value") then return nil end
  local v, p = t.value.pos, t.pi
  local Aw = G1 * p.rk + v.left * p.c
  local Bw = pub * p.rk + hs * p.rm + v.right * p.c
  local Cw = G1 * p.rr + hs * p.rm + t.cv * p.c
  return QUILL.assert(p.c == to_challenge({ v.left, v.right, t.cv, Aw, Bw, Cw }),
                      "ELGAH.verify: challenge fails")
end

function ELGAH.zero()
  return {
    pos = { left = ECP.infinity(), right = ECP.infinity() },
    neg = { left = ECP.infinity(), right = ECP.infinity() },
  }
end

-- Applies op to each of the four points of two values.
local function combine(a, b, op)
  local res = {}
  for _, half in ipairs({ "pos", "neg" }) do
    res[half] = { left = op(a[half].left, b[half].left), right = op(a[half].right, b[half].right) }
  end
  return res
end

-- a is a commitment, checked first; b a plain value {pos, neg}.
function ELGAH.add(pub, a, b)
  if not ELGAH.verify(pub, a) then return nil end
  return combine(a.value, b, function(x, y) return x + y end)
end

function ELGAH.sub(pub, a, b)
  if not ELGAH.verify(pub, a) then return nil end
  return combine(a.value, b, function(x, y) return x - y end)
end

function ELGAH.tally(pub, priv, n)
  local wx = random()
  local wx_neg = wx:modneg(R)
  local Aw = { wx_neg * n.pos.left, wx_neg * n.neg.left }
  local c = to_challenge(Aw)
  local priv_neg = priv:modneg(R)
  return {
    dec = { pos = n.pos.left * priv_neg, neg = n.neg.left * priv_neg },
    rx = wx - c * priv,
    c = c,
  }
end

function ELGAH.verify_tally(t, v)
  local rxneg = t.rx:modneg(R)
  local Aw = { rxneg * v.pos.left + t.c * t.dec.pos, rxneg * v.neg.left + t.c * t.dec.neg }
  return QUILL.assert(t.c == to_challenge(Aw), "ELGAH.verify_tally: challenge fails")
end

-- The decrypted total of a value, from 1 to max (default 1000), or nil.
function ELGAH.count(t, v, max)
  if not ELGAH.verify_tally(t, v) then return nil end
  max = max or 1000
  local lookup, point = {}, ECP.infinity()
  for idx = 1, max do
    point = point + hs
    lookup[point:octet():url64()] = idx
  end
  return lookup[(v.pos.right + t.dec.pos):octet():url64()]
end

return ELGAH
