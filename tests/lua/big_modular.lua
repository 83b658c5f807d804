-- BIG modular arithmetic: results, the library's edge cases, and the refusals of values
-- with no defined result (zero moduli, non-invertible values, even moduli, double operands).
local BIG = require'big'
local O = require'octet'
local function B(h) return BIG.new(O.from_hex(h)) end
local r = B("73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001")
local p = B("1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaab")
local n = BIG.new

local results = {
  {"modmul defaults to r", BIG.modmul(r - n(1), n(2)), r - n(2)},
  {"modmul with a modulus", n(7):modmul(n(8), n(10)), n(6)},
  {"modmul with a non-BIG third argument", BIG.modmul(n(2), n(3), "x"), n(6)},
  {"modmul reduces its operands", BIG.modmul(n(17), n(13), n(5)), n(1)},
  {"moddiv", n(6):moddiv(n(3), n(7)), n(2)},
  {"moddiv of a multiple", n(14):moddiv(n(3), n(7)), n(0)},
  {"modsqr", n(9):modsqr(n(7)), n(4)},
  {"modneg", n(3):modneg(n(7)), n(4)},
  {"modneg of 0 is m", n(0):modneg(n(7)), n(7)},
  {"modneg of m is m", n(7):modneg(n(7)), n(7)},
  {"modsub a >= b", n(10):modsub(n(3), n(7)), n(0)},
  {"modsub a < b", n(3):modsub(n(5), n(7)), n(5)},
  {"modsub multiple gives m", n(3):modsub(n(10), n(7)), n(7)},
  {"modsub doubles", n(5):sqr():modsub(n(3):sqr(), n(7)), n(2)},
  {"modsub smaller double", n(3):sqr():modsub(n(5):sqr(), n(7)), n(7) - n(2)},
  {"modsub single and double", n(3):modsub(n(5):sqr(), n(7)), n(6)},
  {"modinv", n(3):modinv(n(7)), n(5)},
  {"modinv of 1", n(1):modinv(r), n(1)},
  {"modinv mod 1", n(5):modinv(n(1)), n(0)},
  {"modinv of 2 mod r", n(2):modinv(r), B("39f6d3a994cebea4199cec0404d0ec02a9ded2017fff2dff7fffffff80000001")},
  {"modpower", n(3):modpower(n(4), n(7)), n(4)},
  {"modpower by 0", n(3):modpower(n(0), n(7)), n(1)},
  {"modpower by 0 mod 1", n(3):modpower(n(0), n(1)), n(1)},
  {"modpower of an unreduced base", n(10):modpower(n(1), n(7)), n(3)},
  {"Fermat in r", n(5):modpower(r - n(1), r), n(1)},
}
for _, c in ipairs(results) do check_eq(c[2], c[3], c[1]) end

-- Jacobi symbols: (a / 15) and (a / p), and (a / 1) = 1.
local jacobi = {{1, 15, 1}, {2, 15, 1}, {3, 15, 0}, {7, 15, -1}, {4, 0, 1}, {2, 0, -1}, {0, 0, 0}, {5, 1, 1}}
for _, c in ipairs(jacobi) do
  local m = c[2] == 0 and p or n(c[2])
  check_eq(n(c[1]):jacobi(m), c[3], "jacobi " .. c[1] .. " / " .. c[2])
  check_eq(BIG.jacobi(n(c[1]), m), c[3], "BIG.jacobi " .. c[1] .. " / " .. c[2])
end
check_eq(n(1):parity(), true, "1 is odd") check_eq(BIG.parity(n(4)), false, "4 is even")

-- Montgomery reduction modulo p: x^2 + y1 + y2 is the double input.
local monty = {
  {"0af52be8fe535ed0e0749f0a66b12c9b3af558672b35ef2f3d2f502464340bbdd1d31107d527452266dbd5376f1900fb",
   "003078deca5602ac95289f5868029f81355993eb4907ba7153b71edf7e2f87bb835372261b2ccb1cbe938804a54c7c62",
   "003078deca5602ac95289f5868029f81355993eb4907ba7153b71edf7e2f87bb835372261b2ccb1cbe938804a54c7c63",
   "1266fe7e2f8df7e12891b08965496b9d262d3dc19d5d245b34715218e9463e73363132f766a22cb23a7108a7755fbc00"},
  {"13fd1fd1683e93b3286e7203568542c4a8dc8a56770a11c0822ed14ef26ae8fe064e3dbff24fb7a495236cc950d457e4",
   "0c948ed7216a37ea621967deb2e19b221fe0b29d33e4ed5cec82a4dc2b3571816696ceabae9c681af60eebfdc19915c8",
   "0c948ed7216a37ea621967deb2e19b221fe0b29d33e4ed5cec82a4dc2b3571816696ceabae9c681af60eebfdc19915c8",
   "0c96c215bf9c07ff5ebd2980072dbbd40df758f8f85ac79b301be6e94d0bb0efefae4c6b548f1064dfceeba231280ca9"},
  {"000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
   "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
   "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
   "194123587a5488b9ab7df2cd611a96bc69fd71636c66017029b05497524a0f55b8cabf7c3f43fde41fefa034ce091201"},
}
for i, c in ipairs(monty) do
  local a = B(c[1]):sqr() + (B(c[2]) + B(c[3]))
  check_eq(a:monty(p):fixed(48):hex(), c[4], "monty " .. i)
  check_eq(BIG.monty(a, p):fixed(48):hex(), c[4], "BIG.monty " .. i)
end

-- Refusals.
local d = n(5):sqr()
local refusals = {
  {"modmul of a double", function() return d:modmul(n(1)) end, "modmul not supported on double big numbers"},
  {"modmul by a double", function() return n(1):modmul(d, n(7)) end, "modmul not supported on double big numbers"},
  {"modmul by a double modulus", function() return n(1):modmul(n(1), d) end, "modmul not supported on double big numbers"},
  {"moddiv of a double", function() return d:moddiv(n(1), n(7)) end, "moddiv not supported on double big numbers"},
  {"modsqr of a double", function() return d:modsqr(n(7)) end, "modsqr not supported on double big numbers"},
  {"modneg of a double", function() return d:modneg(n(7)) end, "modneg not supported on double big numbers"},
  {"jacobi of a double", function() return d:jacobi(n(7)) end, "jacobi not supported on double big numbers"},
  {"modinv of a double", function() return d:modinv(n(7)) end, "modinv not supported on double big numbers"},
  {"modpower of a double", function() return d:modpower(n(1), n(7)) end, "modpower not supported on double big numbers"},
  {"modpower by a double", function() return n(2):modpower(d, n(7)) end, "modpower not supported on double big numbers"},
  {"modsub modulo a double", function() return n(2):modsub(n(1), d) end, "double big modulus in modsub"},
  {"monty of a single", function() return n(5):monty(p) end, "no need for montgomery reduction: not a double big number"},
  {"monty modulo a double", function() return d:monty(d) end, "double big modulus in montgomery reduction"},
  {"modmul mod 0", function() return n(2):modmul(n(3), n(0)) end, "modulus is zero in modmul"},
  {"moddiv mod 0", function() return n(2):moddiv(n(3), n(0)) end, "modulus is zero in moddiv"},
  {"modsqr mod 0", function() return n(2):modsqr(n(0)) end, "modulus is zero in modsqr"},
  {"modneg mod 0", function() return n(2):modneg(n(0)) end, "modulus is zero in modneg"},
  {"modsub mod 0", function() return n(2):modsub(n(1), n(0)) end, "modulus is zero in modsub"},
  {"modinv mod 0", function() return n(2):modinv(n(0)) end, "modulus is zero in modinv"},
  {"modpower mod 0", function() return n(2):modpower(n(0), n(0)) end, "modulus is zero in modpower"},
  {"jacobi mod 0", function() return n(2):jacobi(n(0)) end, "modulus is zero in jacobi"},
  {"modinv of 0", function() return n(0):modinv(n(7)) end, "modinv: the value has no inverse modulo the modulus"},
  {"modinv of a multiple", function() return n(14):modinv(n(7)) end, "modinv: the value has no inverse modulo the modulus"},
  {"modinv of r mod r", function() return r:modinv(r) end, "modinv: the value has no inverse modulo the modulus"},
  {"modinv sharing a factor", function() return n(3):modinv(n(9)) end, "modinv: the value has no inverse modulo the modulus"},
  {"moddiv by a multiple", function() return n(1):moddiv(n(7), n(7)) end, "moddiv: the value has no inverse modulo the modulus"},
  {"modinv mod an even number", function() return n(3):modinv(n(4)) end, "modinv needs an odd modulus"},
  {"jacobi mod an even number", function() return n(3):jacobi(n(4)) end, "jacobi needs an odd modulus"},
  {"modmul of a number", function() return BIG.modmul(2, n(3)) end, "big class expected"},
  {"moddiv without a modulus", function() return n(2):moddiv(n(3)) end, "big class expected"},
}
for _, c in ipairs(refusals) do check_fails(c[2], c[3], c[1]) end
