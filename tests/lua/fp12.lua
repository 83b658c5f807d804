-- FP12 and the pairing: bilinearity, the identity, encodings, field operations, refusals.
local BIG = require'big'
local ECP = require'ecp'
local ECP2 = require'ecp2'
local FP12 = require'fp12'
local O = require'octet'
local G, Q = ECP.generator(), ECP2.generator()
local r = ECP.order()
local one_hex = string.rep("00", 47) .. "01" .. string.rep("00", 528)

local e = ECP2.pair(Q, G)
check_eq(e:octet():hex():sub(1, 96), "1250ebd871fc0a92a7b2d83168d0d727272d441befa15c503dd8e90ce98db3e7b6d194f60839c508a84305aaca1789b6", "e(G1, G2)")
check_eq(#e:octet(), 576, "576 bytes")
for _, name in ipairs({"loop", "miller", "ate"}) do check_eq(ECP2[name](Q, G), e, name) end

-- Bilinearity.
local a, b = BIG.random(), BIG.random()
local P, R = G * BIG.random(), Q * BIG.random()
local base = ECP2.pair(R, P)
check_eq(ECP2.pair(R * b, P * a), base ^ (a * b), "e(bR, aP) = e(R, P)^(ab)")
check_eq(ECP2.pair(R * b, P * a), ECP2.pair(R * a, P * b), "e(bR, aP) = e(aR, bP)")
check_eq(ECP2.pair(R, P + G), base * ECP2.pair(R, G), "linear in P")
check_eq(ECP2.pair(R + Q, P), base * ECP2.pair(Q, P), "linear in Q")
check_eq(base:pow(a), base ^ a, "pow is ^")
check_eq(base ^ r, FP12.new(O.from_hex(one_hex)), "e^r is one")
check(base ~= e, "different pairings differ")

-- The identity, by several routes, in normal form.
local id = base * ECP2.pair(R, P:negative())
check_eq(id, base * base:inv(), "e(R, P) e(R, -P) = e(R, P) e(R, P)^-1")
check_eq(id:octet():hex(), one_hex, "the identity encodes with zeros")
check_eq((base * base:inv()):octet():hex(), one_hex, "x x^-1")
check_eq((base ^ BIG.new(0)):octet():hex(), one_hex, "x^0")
for _, c in ipairs({{Q, ECP.infinity()}, {ECP2.infinity(), G}, {ECP2.infinity(), ECP.infinity()}}) do
  check_eq(ECP2.pair(c[1], c[2]):octet():hex(), one_hex, "a pairing with infinity")
end

-- The product of pairings: one final exponentiation for all, equal to the product of each.
check_eq(ECP2.pair_product():octet():hex(), one_hex, "no pairs give the identity")
check_eq(ECP2.pair_product(R, P), base, "one pair")
check_eq(ECP2.pair_product(R, P, Q, G, R + Q, P * a), base * e * ECP2.pair(R + Q, P * a), "three pairs")
check_eq(ECP2.pair_product(R, P, ECP2.infinity(), G, Q, ECP.infinity()), base, "pairs with infinity count as 1")
check_eq(ECP2.pair_product(R, P, R, P:negative()):octet():hex(), one_hex, "e(R, P) e(R, -P)")
check_eq(ECP2.pair_product(R * b, P, R, (P * b):negative()), id, "e(bR, P) e(R, -bP)")

-- Encodings and field operations.
local x = FP12.new(base:octet())
check_eq(x, base, "new(octet)") check_eq(x:octet(), base:octet(), "and back")
check_eq(FP12.octet(base:octet()), base, "the module's octet reads")
check_eq(x:sqr(), x * x, "sqr") check_eq(FP12.sqr(x), x:mul(x), "FP12.sqr, mul")
check_eq(FP12.mul(x, FP12.inv(x)), id, "FP12.mul, inv") check(FP12.eq(x, base) and x:eq(base), "eq")
local zero = FP12.new(O.zero(576))
check_eq(zero:sqr():octet():hex(), string.rep("00", 576), "0^2 = 0")
check_eq(zero:inv():octet():hex(), string.rep("00", 576), "0^-1 = 0")
local unit = FP12.new(O.from_hex(one_hex))
check_eq(unit:sqr(), unit, "1^2 = 1")
-- A value outside the target group: powers are still exact.
local y = FP12.new(O.from_hex(string.rep("00", 47) .. "02" .. string.rep("00", 528)))
check_eq((y ^ BIG.new(10)):octet():hex(), string.rep("00", 46) .. "0400" .. string.rep("00", 528), "2^10")
check_eq(y ^ BIG.new(1), y, "y^1") check_eq(y ^ BIG.new(3), y * y * y, "y^3")

-- Refusals.
local p_hex = ECP.prime():hex()
local refusals = {
  {"575 bytes", function() return FP12.new(O.zero(575)) end, "Invalid octet length to parse an FP12"},
  {"577 bytes", function() return FP12.new(O.zero(577)) end, "Invalid octet length to parse an FP12"},
  {"empty", function() return FP12.new() end, "Invalid octet length to parse an FP12"},
  {"a component at p", function() return FP12.new(O.from_hex(p_hex .. string.rep("00", 528))) end, "Octet doesn't contains a valid FP12"},
  {"double exponent", function() return base ^ BIG.new(5):sqr() end, "cannot raise an FP12 to a double BIG power, need modulo"},
  {"number exponent", function() return base ^ 2 end, "big class expected"},
  {"x * 2", function() return base * 2 end, "quillon.fp12 expected"},
  {"x == octet", function() return base == base:octet() end, "quillon.fp12 expected"},
  {"sqr of a point", function() return FP12.sqr(G) end, "quillon.fp12 expected"},
  {"pair(P, Q)", function() return ECP2.pair(G, Q) end, "quillon.ecp2 expected"},
  {"pair(Q, Q)", function() return ECP2.pair(Q, Q) end, "quillon.ecp expected"},
  {"pair(Q)", function() return ECP2.pair(Q) end, "quillon.ecp expected"},
  {"pair_product(Q)", function() return ECP2.pair_product(Q) end, "bad argument #2 to 'pair_product' (quillon.ecp expected, got no value)"},
  {"pair_product(P, Q)", function() return ECP2.pair_product(G, Q) end, "bad argument #1 to 'pair_product' (quillon.ecp2 expected"},
  {"pair_product(Q, P, Q)", function() return ECP2.pair_product(Q, G, Q) end, "bad argument #4 to 'pair_product' (quillon.ecp expected, got no value)"},
}
for _, c in ipairs(refusals) do check_fails(c[2], c[3], c[1]) end
check_eq(FP12.pow, nil, "pow is a method only")
