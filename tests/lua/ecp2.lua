-- ECP2: encodings, infinity, arithmetic, the stored coordinates, hashing to a point, refusals.
local BIG = require'big'
local ECP = require'ecp'
local ECP2 = require'ecp2'
local O = require'octet'
local Q = ECP2.generator()
local genc = "024aa2b2f08f0a91260805272dc51051c6e47ad4fa403b02b4510b647ae3d1770bac0326a805bbefd48056c8c121bdb8" ..
  "13e02b6052719f607dacd3a088274f65596bd0d09920b61ab5da61bbdc7f5049334cf11213945d57e5ac7d055d042b7e" ..
  "0ce5d527727d6e118cc9cdc6da2e351aadfd9baa8cbdd3a76d429a695160d12c923ac9cc3baca289e193548608b82801" ..
  "0606c4a02ea734cc32acd2b02bc28b99cb3e287e85a763af267492ab572e99ab3f370d275cec1da1aaa9075ff05f79be"
local r = ECP.order()
local p = ECP.prime()

check_eq(Q:octet():hex(), genc, "generator encoding") check_eq(#Q:octet(), 192, "192 bytes")
check_eq(tostring(Q), genc, "tostring") check_eq(ECP2.G(), Q, "G")
check_eq(ECP2.new(Q:octet()), Q, "round trip") check_eq(ECP2.new(Q), Q, "a point converts to its encoding")
check_eq(O.to_hex(Q), genc, "implicit conversion")

local inf = ECP2.infinity()
check_eq(inf:octet():hex(), "7f7f", "infinity encoding") check_eq(tostring(inf), "7f7f", "infinity text")
check(inf:isinf() and inf:isinfinity(), "infinity is infinite") check(ECP2.new(O.from_hex("7f7f")):isinf(), "7f7f")
check_eq(ECP2.inf(), inf, "inf") check(not Q:isinf(), "Q is finite")

-- Relations.
local a, b = BIG.random(), BIG.random()
local P = Q * a
check((P - P):isinf(), "P - P") check_eq(P + inf, P, "P + infinity") check_eq(P:negative() + P, inf, "negative")
check_eq(Q * a + Q * b, Q * (a + b), "Q a + Q b = Q (a + b)")
check_eq(Q * r, inf, "r Q") check_eq(Q * BIG.new(1), Q, "1 Q") check_eq(Q * BIG.new(2), Q + Q, "2 Q")
check_eq(P:affine(), P, "affine") check(P:eq(P), "eq") check_eq(P:add(Q):sub(Q), P, "add, sub methods")
check_eq(P:mul(b), P * b, "mul method") check_eq(ECP2.new(P:octet()), P, "round trip of a multiple")

-- Stored coordinates: affine for the generator and affine copies, projective otherwise.
local parts = {"xr", "xi", "yr", "yi"}
for k, name in ipairs(parts) do
  check_eq(Q[name](Q):fixed(48):hex(), genc:sub(96 * k - 95, 96 * k), name .. " of the generator")
end
check_eq(Q:zr(), BIG.new(1), "zr of the generator") check_eq(Q:zi(), BIG.new(0), "zi of the generator")
local S = Q + Q + Q
local A = S:affine()
check_eq(A:zr(), BIG.new(1), "zr of an affine copy")
for _, name in ipairs({"xr", "xi", "yr", "yi", "zr", "zi"}) do check(S[name](S) < p, name .. " is reduced") end
check_eq(inf:xr(), BIG.new(0), "xr of infinity") check_eq(inf:zr(), BIG.new(0), "zr of infinity")
local Z = Q - Q
check_eq(Z:xr(), BIG.new(0), "a zero X reads 0") check_eq(Z:zr(), BIG.new(0), "a zero Z reads 0")

-- Hashing to a point.
local h = O.random(64)
check_eq(ECP2.mapit(h), ECP2.mapit(h), "mapit is a function") check_eq(ECP2.mapit(h) * r, inf, "mapit lands in G2")
check_eq(ECP2.mapit(h):zr(), BIG.new(1), "mapit is affine")

-- Points known to lie in G2 (the generator, hashes, what arithmetic makes of them) are
-- multiplied without the membership test; a point outside G2, and sums with it, take the
-- plain multiplication, and a decoded member is tested once.
local outside = ECP2.new(O.from_hex(string.rep("0", 95) .. "1" .. string.rep("0", 95) .. "1" ..
  "17faa6201231304f270b858dad9462089f2a5b83388e4b10773abc1eef6d193b9fce4e8ea2d9d28e3c3a315aa7de14ca" ..
  "00cc12449be6ac4e7f367e7242250427c4fb4c39325d3164ad397c1837a90f0ea1a534757df374dd6569345eb41ed76e"))
check(not (outside * r):isinf(), "outside G2")
local s = BIG.random()
local hq = ECP2.mapit(h)
for _, c in ipairs({
  {Q + outside, Q * s + outside * s, "a sum with a point outside G2"},
  {outside - hq, outside * s - hq * s, "a difference"},
  {outside:negative():affine(), (outside * s):negative(), "a negative outside"},
  {(Q + hq):negative(), (Q * s + hq * s):negative(), "a negative sum of members"},
  {ECP2.new((hq * a):octet()), hq * (a * s), "a decoded member"},
  {ECP2.new(outside:octet()), outside * s, "a decoded point outside"},
}) do
  check_eq(c[1] * s, c[2], c[3]) check_eq(c[1] * s, c[2], c[3] .. ", again")
end

-- Refusals.
local bad_y = genc:sub(1, 382) .. (genc:sub(383, 384) == "be" and "bf" or "be")
local refusals = {
  {"one bit off", function() return ECP2.new(O.from_hex(bad_y)) end, "Octet doesn't contains a valid ECP2"},
  {"191 bytes", function() return ECP2.new(O.from_hex(genc:sub(1, 382))) end, "Octet doesn't contains a valid ECP2"},
  {"193 bytes", function() return ECP2.new(O.from_hex(genc .. "00")) end, "Octet doesn't contains a valid ECP2"},
  {"a G1 encoding", function() return ECP2.new(ECP.generator()) end, "Octet doesn't contains a valid ECP2"},
  {"empty", function() return ECP2.new() end, "Octet doesn't contains a valid ECP2"},
  {"X.a at p", function() return ECP2.new(O.from_hex(p:hex() .. genc:sub(97))) end, "Octet doesn't contains a valid ECP2"},
  {"mapit of 32 bytes", function() return ECP2.mapit(O.zero(32)) end, "Invalid argument to ECP2.mapit(), not an hash"},
  {"Q * double", function() return Q * BIG.new(5):sqr() end, "cannot multiply ECP2 point with double BIG numbers, need modulo"},
  {"BIG * Q", function() return BIG.new(2) * Q end, "big class expected"},
  {"Q * 2", function() return Q * 2 end, "big class expected"},
  {"Q + G1 point", function() return Q + ECP.generator() end, "quillon.ecp2 expected"},
  {"Q == G1 point", function() return Q == ECP.generator() end, "quillon.ecp2 expected"},
  {"xr of a BIG", function() return Q.xr(BIG.new(1)) end, "quillon.ecp2 expected"},
}
for _, c in ipairs(refusals) do check_fails(c[2], c[3], c[1]) end
check_eq(ECP2.add, nil, "add is a method only") check_eq(ECP2.pair, ECP2.ate, "pair and ate")
check_eq(ECP2.loop, ECP2.miller, "loop and miller")
