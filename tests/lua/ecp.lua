-- ECP: construction from X and from encodings, hashing to a point, arithmetic, coordinates,
-- encodings and refusals.
local BIG = require'big'
local ECP = require'ecp'
local O = require'octet'
local function B(h) return BIG.new(O.from_hex(h)) end
local G = ECP.generator()
local gx = "17f1d3a73197d7942695638c4fa9ac0fc3688c4f9774b905a14e3a3f171bac586c55e83ff97a1aeffb3af00adb22c6bb"
local gy = "08b3f481e3aaa0f1a09e30ed741d8ae4fcf5e095d5d00af600db18cb2c04b3edd03cc744a2888ae40caa232946c5e7e1"
local p = ECP.prime()
local r = ECP.order()

-- Encodings and constants.
check_eq(G:octet():hex(), "03" .. gx, "generator, compressed")
check_eq(#G:octet(), 49, "compressed length")
check_eq(tostring(G), "03" .. gx, "tostring")
check_eq(ECP.G(), G, "G") check_eq(ECP.new(G:octet()), G, "compressed round trip")
check_eq(ECP.new(O.from_hex("04" .. gx .. gy)), G, "uncompressed form")
check_eq(ECP.new(G), G, "a point converts to its own encoding")
check_eq(G:x():fixed(48):hex(), gx, "x") check_eq(G:y():fixed(48):hex(), gy, "y")
check_eq(p:hex(), "1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaab", "prime")
check_eq(r:hex(), "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001", "order")
check_eq(O.to_hex(G), "03" .. gx, "implicit conversion of a point")

-- Infinity.
local inf = ECP.infinity()
check_eq(inf:octet():hex(), "7f7f", "infinity encoding") check_eq(tostring(inf), "7f7f", "infinity text")
check(inf:isinf() and inf:isinfinity() and ECP.isinf(inf), "infinity is infinite")
check(ECP.new(O.from_hex("7f7f")):isinf(), "7f7f reads as infinity")
check_eq(ECP.inf(), inf, "inf") check(not G:isinf(), "G is finite")

-- Relations.
local a, b = BIG.random(), BIG.random()
local P = G * a
check((P - P):isinf(), "P - P") check_eq(P + inf, P, "P + infinity") check_eq(inf + P, P, "infinity + P")
check_eq(P:double(), P + P, "double") check_eq(P:negative() + P, inf, "negative")
check_eq(G * a + G * b, G * (a + b), "G a + G b = G (a + b)")
check_eq(BIG.new(3) * G, G * BIG.new(3), "3 G = G 3")
check_eq(G * r, inf, "r G") check_eq(G * BIG.new(0), inf, "0 G") check_eq(G * BIG.new(1), G, "1 G")
check_eq(G * (r + BIG.new(1)), G, "(r + 1) G through an unreduced scalar")
check_eq(ECP.add(G, G), G:double(), "ECP.add") check_eq(ECP.sub(P, P), inf, "ECP.sub")
check_eq(ECP.mul(G, BIG.new(2)), G:double(), "ECP.mul") check_eq(G:mul(BIG.new(2)), G:add(G), "methods")
check_eq(P:affine(), P, "affine") check(P:eq(P:affine()), "eq")
check_eq(ECP.new(P:octet()), P, "round trip of a multiple")
local max = BIG.max()
check_eq(G * (max + max), G * ((max + max) % r), "a scalar above 384 bits multiplies exactly")

-- ECP.new of a BIG: the point with that X and an even Y; X is taken modulo p.
local from_x = {
  {0, "02" .. string.rep("00", 48)},
  {4, "02" .. string.rep("00", 47) .. "04"},
  {5, "02" .. string.rep("00", 47) .. "05"},
  {1, "7f7f"}, {2, "7f7f"}, {3, "7f7f"}, {7, "7f7f"},
}
for _, c in ipairs(from_x) do check_eq(ECP.new(BIG.new(c[1])):octet():hex(), c[2], "new(BIG " .. c[1] .. ")") end
check_eq(ECP.new(BIG.new(0)):y(), BIG.new(2), "(0, 2)")
check_eq(ECP.new(p), ECP.new(BIG.new(0)), "X = p is X = 0")
check_eq(ECP.new(p):x(), BIG.new(0), "and its X reads reduced")
check_eq(ECP.new(p + BIG.new(4)):octet():hex(), "02" .. string.rep("00", 47) .. "04", "X = p + 4")
check_eq(ECP.new(B(gx)):x(), G:x(), "new(BIG gx)")
check(not ECP.new(B(gx)):y():parity(), "with the even Y")
check_eq(ECP.new(B(gx)), G:negative(), "which is -G")

-- Hashing to a point.
local h0 = O.zero(64)
check_eq(ECP.mapit(h0), G, "mapit of 64 zero bytes is G")
check_eq(ECP.mapit(O.from_hex("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e")):octet():hex(),
         "030ea8764460f382f697c39034ed8ebc0764abb86635419056ffd8470a4be8c0d7d5237334cf8ff8509e1f1e9e98542440", "mapit of sha512('')")
local h = O.random(64)
check_eq(ECP.mapit(h), ECP.mapit(h), "mapit is a function")
check_eq(ECP.mapit(h) * r, inf, "mapit lands in G1")

-- Validation.
local validate = {
  {"generator", G:octet(), true}, {"uncompressed", O.from_hex("04" .. gx .. gy), true},
  {"order 3 point", O.from_hex("02" .. string.rep("00", 48)), false},
  {"prefix 05", O.from_hex("05" .. gx), false}, {"infinity", O.from_hex("7f7f"), false},
  {"short", O.from_hex("03" .. gx:sub(1, 94)), false}, {"long", O.from_hex("03" .. gx .. "00"), false},
  {"X = p", O.from_hex("02" .. p:hex()), false}, {"empty", O.new(), false},
}
for _, c in ipairs(validate) do check_eq(ECP.validate(c[2]), c[3], "validate " .. c[1]) end

-- Refusals.
local refusals = {
  {"98 bytes", function() return ECP.new(O.zero(98)) end, "Invalid octet length to parse an ECP point"},
  {"prefix 05", function() return ECP.new(O.from_hex("05" .. gx)) end, "Octet is not a valid ECP (point is not on this curve)"},
  {"off the curve", function() return ECP.new(O.from_hex("04" .. gx .. gx)) end, "Octet is not a valid ECP (point is not on this curve)"},
  {"short", function() return ECP.new(O.from_hex("03" .. gx:sub(1, 94))) end, "Octet is not a valid ECP"},
  {"one byte longer", function() return ECP.new(O.from_hex("03" .. gx .. "00")) end, "Octet is not a valid ECP"},
  {"X at p", function() return ECP.new(O.from_hex("02" .. p:hex())) end, "Octet is not a valid ECP"},
  {"X without a point", function() return ECP.new(O.from_hex("02" .. string.rep("00", 47) .. "01")) end, "Octet is not a valid ECP (point is not on this curve)"},
  {"the point of order 3", function() return ECP.new(O.from_hex("02" .. string.rep("00", 48))) end, "Octet is not a valid ECP (point is not on this curve)"},
  {"empty", function() return ECP.new() end, "Octet is not a valid ECP"},
  {"table", function() return ECP.new({}) end, "cannot convert table to quilon.octet"},
  {"double X", function() return ECP.new(BIG.new(5):sqr()) end, "ECP.new: the X coordinate cannot be a double big"},
  {"mapit of 32 bytes", function() return ECP.mapit(O.zero(32)) end, "Invalid argument to ECP.mapit(), not an hash"},
  {"mapit of 65 bytes", function() return ECP.mapit(O.zero(65)) end, "Invalid argument to ECP.mapit(), not an hash"},
  {"P * double", function() return G * BIG.new(5):sqr() end, "cannot multiply ECP point with double BIG numbers, need modulo"},
  {"double * P", function() return BIG.new(5):sqr() * G end, "cannot multiply double BIG numbers with ECP point, need modulo"},
  {"P * 2", function() return G * 2 end, "big class expected"},
  {"P + 1", function() return G + 1 end, "quillon.ecp expected"},
  {"P + octet", function() return G + G:octet() end, "quillon.ecp expected"},
  {"add(P, nil)", function() return ECP.add(G) end, "quillon.ecp expected"},
  {"P == octet", function() return G == G:octet() end, "quillon.ecp expected"},
  {"isinf(1)", function() return ECP.isinf(1) end, "quillon.ecp expected"},
  {"x of a BIG", function() return G.x(BIG.new(1)) end, "quillon.ecp expected"},
}
for _, c in ipairs(refusals) do check_fails(c[2], c[3], c[1]) end
check_eq(G.mul, G.__mul, "mul is __mul") check_eq(ECP.negative, nil, "negative is a method only")
