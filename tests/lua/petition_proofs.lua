-- conf: rngseed=hex:0a0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- The petition's proofs: votes of zero or one only, the sum of votes, the tally and its count.
local PET = require_once('crypto_petition')
local G1 = ECP.generator()
local sk = INT.random()
local owner = G1 * sk

-- A vote of zero or one proves; a vote of two does not (the proof's Dw relation needs m·(1 − m) = 0).
for _, case in ipairs({ { 1, true }, { 0, true }, { 2, false } }) do
  local vote = PET.prove_sign_petition(owner, INT.new(case[1]))
  if case[2] then
    check(PET.verify_sign_petition(owner, vote), "vote of " .. case[1])
  else
    check_fails(function() PET.verify_sign_petition(owner, vote) end, "verify_sign_petition: challenge fails",
                "vote of " .. case[1])
  end
end
local vote = PET.prove_sign_petition(owner, INT.new(1))
check_fails(function() PET.verify_sign_petition(G1 * INT.random(), vote) end,
            "verify_sign_petition: challenge fails", "vote under another owner")

-- n votes of one: pos = (G1·K, owner·K + SALT·n), neg = (−G1·K, −owner·K); the tally counts n.
local function scores_of(n)
  local scores = {
    pos = { left = ECP.infinity(), right = ECP.infinity() },
    neg = { left = ECP.infinity(), right = ECP.infinity() },
  }
  for _ = 1, n do
    local v = PET.prove_sign_petition(owner, INT.new(1))
    for _, half in ipairs({ "pos", "neg" }) do
      scores[half].left = scores[half].left + v.scores[half].left
      scores[half].right = scores[half].right + v.scores[half].right
    end
  end
  return scores
end
for _, n in ipairs({ 0, 1, 3 }) do
  local scores = scores_of(n)
  check(scores.pos.right - scores.pos.left * sk == SALT * INT.new(n), n .. " votes: pos decrypts to SALT·n")
  check(scores.neg.left == scores.pos.left:negative(), n .. " votes: neg.left")
  check(scores.neg.right + scores.pos.left * sk == ECP.infinity(), n .. " votes: neg.right")
  local t = PET.prove_tally_petition(sk, scores)
  check(PET.verify_tally_petition(scores, t), n .. " votes: tally proof")
  local count = PET.count_signatures_petition(scores, t)
  check_eq(count.pos, n > 0 and n or nil, n .. " votes: count")
  check_eq(count.neg, nil, n .. " votes: negative count")
end

-- The count's bounds: 1000 is found, 1001 is not.
for _, case in ipairs({ { 1000, 1000 }, { 1001, nil } }) do
  local K = INT.random()
  local scores = {
    pos = { left = G1 * K, right = owner * K + SALT * INT.new(case[1]) },
    neg = { left = (G1 * K):negative(), right = (owner * K):negative() },
  }
  local t = PET.prove_tally_petition(sk, scores)
  check_eq(PET.count_signatures_petition(scores, t).pos, case[2], case[1] .. " signatures")
end

-- A decryption changed after the proof no longer verifies.
local scores = scores_of(2)
local t = PET.prove_tally_petition(sk, scores)
t.dec.pos = t.dec.pos + SALT
check_fails(function() PET.verify_tally_petition(scores, t) end, "verify_tally_petition: challenge fails", "forged dec")
