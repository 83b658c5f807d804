-- conf: rngseed=hex:0a0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f
-- The ElGamal commitment library: its fixed base point, sums and differences of commitments, counts.
local E = require('crypto_elgamal')

-- The base text is a wire constant: its size, its two parts and the point it hashes to.
local first_line = E.BASE_TEXT:match("^[^\n]*\n")
check_eq(#E.BASE_TEXT, 440, "base text length")
check_eq(#first_line, 63, "attribution line length")
check_eq(#E.BASE_TEXT - #first_line, 377, "licence notice length")
check_eq(select(2, E.BASE_TEXT:gsub("\n", "")), 7, "seven lines")
check_eq(E.hs:octet():hex(), "0307466874452067c78146651d9c1de9391e60c9e704cfbe9a20bdda571adb62"
         .. "d10a6db0217593816c7669c8cd81743a08", "base point")
check(E.hs ~= SALT, "a base point of its own")

local key = E.keygen()
local pub = key.public
check(pub == ECP.generator() * key.private, "public = G1·private")

-- Commitments added one by one (or, for sub, the committed value less the sum so far), then counted.
for _, case in ipairs({
  { adds = { 1, 1, 1 }, count = 3 },
  { adds = { 1, 0, 1, 0 }, count = 2 },
  { adds = { 7 }, count = 7 },
  { adds = { 1, 1 }, sub = 5, count = 3 },
  { adds = { 1, 1 }, sub = 2, count = nil },
  { adds = { 0 }, count = nil },
  { adds = { 1, 1, 1 }, max = 2, count = nil },
}) do
  local what = table.concat(case.adds, "+") .. (case.sub and (" from " .. case.sub) or "")
  local sum = E.zero()
  for _, m in ipairs(case.adds) do
    local c = E.new(pub, m)
    check(E.verify(pub, c), "commitment of " .. m)
    sum = E.add(pub, c, sum)
  end
  if case.sub then sum = E.sub(pub, E.new(pub, case.sub), sum) end
  local t = E.tally(pub, key.private, sum)
  check(E.verify_tally(t, sum), "tally of " .. what)
  check_eq(E.count(t, sum, case.max), case.count, "count of " .. what)
end

-- What the proofs refuse.
local c = E.new(pub, 1)
local other = E.keygen()
local function changed(t, path, value)
  local copy = deepmap(function(v) return v end, t)
  local at = copy
  for i = 1, #path - 1 do at = at[path[i]] end
  at[path[#path]] = value
  return copy
end
local sum = E.add(pub, c, E.zero())
local t = E.tally(pub, key.private, sum)
for _, case in ipairs({
  { function() E.verify(pub, changed(c, { "pi", "rm" }, c.pi.rk)) end, "ELGAH.verify: challenge fails", "changed rm" },
  { function() E.verify(pub, changed(c, { "value", "pos", "right" }, c.value.pos.right + E.hs)) end,
    "ELGAH.verify: challenge fails", "one more in the commitment" },
  { function() E.verify(other.public, c) end, "ELGAH.verify: challenge fails", "another key" },
  { function() E.add(pub, changed(c, { "cv" }, c.cv + E.hs), E.zero()) end, "ELGAH.verify: challenge fails", "add checks" },
  { function() E.verify(pub, { value = c.value }) end, "ELGAH.verify 1st argument has no proof", "no proof" },
  { function() E.verify(pub, { pi = c.pi }) end, "ELGAH.verify 2nd argument has no value", "no value" },
  { function() E.count(changed(t, { "dec", "pos" }, t.dec.pos + E.hs), sum) end,
    "ELGAH.verify_tally: challenge fails", "forged decryption" },
  { function() E.verify_tally(changed(t, { "rx" }, t.rx + INT.new(1)), sum) end,
    "ELGAH.verify_tally: challenge fails", "changed rx" },
}) do
  check_fails(case[1], case[2], case[3])
end
