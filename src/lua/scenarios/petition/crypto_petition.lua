-- The petition's proofs: each signature is an encrypted vote of one under the
-- owner's point (exponential ElGamal on G1, second base point SALT) with a
-- proof that it encrypts zero or one; the owner decrypts the sum of the votes
-- with a proof of correct decryption, and the count is found by lookup. Every
-- random draw is made in the order written here, so seeded runs repeat byte
-- for byte.
--
-- Shapes: scores {pos = {left, right}, neg = {left, right}}; an encrypted vote
-- {scores, cv, pi_vote = {c, rk, rm, rr1, rr2}}; a tally {dec = {pos, neg},
-- rx, c}.

local PET = {}

local G1 = ECP.generator()
local R = ECP.order()
local ONE = INT.new(1)

-- The most signatures a count can report.
PET.MAX_COUNT = 1000

local function random()
  return INT.random()
end

function PET.prove_sign_petition(pub, m)
  local k = random()
  local enc_v = { left = G1 * k, right = pub * k + SALT * m }
  local enc_v_neg = { left = enc_v.left:negative(), right = enc_v.right:negative() + SALT }
  local r1 = random()
  local r2 = r1 * (ONE - m)
  local cv = G1 * m + SALT * r1
  local wk = random()
  local wm = random()
  local wr1 = random()
  local wr2 = random()
  local Aw = G1 * wk
  local Bw = pub * wk + SALT * wm
  local Cw = G1 * wm + SALT * wr1
  local Dw = cv * wm + SALT * wr2
  local c = ZKP_challenge({ enc_v.left, enc_v.right, cv, Aw, Bw, Cw, Dw })
  return {
    scores = { pos = enc_v, neg = enc_v_neg },
    cv = cv,
    pi_vote = { c = c, rk = wk - c * k, rm = wm - c * m, rr1 = wr1 - c * r1, rr2 = wr2 - c * r2 },
  }
end

-- The Dw relation holds only for m·(1 − m) = 0: the vote is zero or one.
-- True when the proof holds; inside a branch a failure gives nil.
function PET.verify_sign_petition(pub, v)
  local s, p = v.scores.pos, v.pi_vote
  local Aw = G1 * p.rk + s.left * p.c
  local Bw = pub * p.rk + SALT * p.rm + s.right * p.c
  local Cw = G1 * p.rm + SALT * p.rr1 + v.cv * p.c
  local Dw = v.cv * p.rm + SALT * p.rr2 + v.cv * p.c
  return QUILL.assert(p.c == ZKP_challenge({ s.left, s.right, v.cv, Aw, Bw, Cw, Dw }),
                      "verify_sign_petition: challenge fails")
end

function PET.prove_tally_petition(sk, scores)
  local wx = random()
  local wx_neg = wx:modneg(R)
  local Aw = { wx_neg * scores.pos.left, wx_neg * scores.neg.left }
  local c = ZKP_challenge(Aw)
  local sk_neg = sk:modneg(R)
  return {
    dec = { pos = scores.pos.left * sk_neg, neg = scores.neg.left * sk_neg },
    rx = wx - c * sk,
    c = c,
  }
end

-- True when the decryption proof holds; inside a branch a failure gives nil.
function PET.verify_tally_petition(scores, t)
  local rxneg = t.rx:modneg(R)
  local Aw = { rxneg * scores.pos.left + t.c * t.dec.pos, rxneg * scores.neg.left + t.c * t.dec.neg }
  return QUILL.assert(t.c == ZKP_challenge(Aw), "verify_tally_petition: challenge fails")
end

-- SALT·1 .. SALT·MAX_COUNT by their encodings (hex), built by repeated addition.
local function count_table()
  local lookup, point = {}, ECP.infinity()
  for idx = 1, PET.MAX_COUNT do
    point = point + SALT
    lookup[point:octet():hex()] = idx
  end
  return lookup
end

-- Counts from 1 to MAX_COUNT, nil outside (zero, the point at infinity, too).
function PET.count_signatures_petition(scores, t)
  local lookup = count_table()
  local pos = scores.pos.right + t.dec.pos
  local neg = scores.neg.right + t.dec.neg
  return { pos = lookup[pos:octet():hex()], neg = lookup[neg:octet():hex()] }
end

return PET
