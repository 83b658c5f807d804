-- OCTET statistics: byte frequencies, entropy, Hamming distances.
local O = require'octet'
local all = {}
for v = 0, 255 do all[#all + 1] = string.format("%02x", v) end
local distinct = O.from_hex(table.concat(all))

local function is_nan(x) return x ~= x end
local function is_neg_zero(x) return x == 0 and 1 / x < 0 end

local r, bits, h = distinct:entropy()
check_eq(r, 1, "256 values: ratio") check_eq(bits, 8, "256 values: log2 n") check_eq(h, 8, "256 values: H")
r, bits, h = O.entropy(O.new())
check_eq(r, 0, "empty: ratio") check_eq(bits, -math.huge, "empty: log2 n") check(is_neg_zero(h), "empty: H is -0")
r, bits, h = O.zero(10):entropy()
check(is_nan(r), "one value: ratio is NaN") check_eq(bits, 0, "one value: log2 n") check(is_neg_zero(h), "one value: H is -0")
r, bits, h = O.from_hex("00000101"):entropy()
check_eq(r, 1, "two values evenly: ratio") check_eq(bits, 1, "two values: log2 n") check_eq(h, 1, "two values: H")
r, bits, h = O.entropy("aaab")
check(math.abs(h - 0.8112781) < 1e-6, "three to one: H") check_eq(bits, 1, "three to one: log2 n")

local freq = O.from_hex("0000ff41"):bytefreq()
check_eq(#freq, 256, "bytefreq has 256 entries")
check_eq(freq[1], 2, "count of 0") check_eq(freq[256], 1, "count of 255") check_eq(freq[0x42], 1, "count of 0x41")
check_eq(freq[2], 0, "count of 1")
check_eq(O.bytefreq(O.new())[1], 0, "bytefreq of empty")

local distances = {
  {"hamming", O.from_hex("00ff"), O.from_hex("0f0f"), 8},
  {"hamming", O.new(), O.new(), 0},
  {"hamming", "a", "b", 2},
  {"popcount_hamming", O.from_hex("0000000000000000ff"), O.from_hex("ffffffffffffffff00"), 64},
  {"popcount_hamming", O.zero(7), O.from_hex("ffffffffffffff"), 0},
  {"popcount_hamming", O.zero(8), O.from_hex("01ffffffffffffffffff"), 57},
  {"popcount_hamming", O.new(), O.zero(16), 0},
}
for i, d in ipairs(distances) do
  check_eq(O[d[1]](d[2], d[3]), d[4], d[1] .. " " .. i)
  if type(d[2]) ~= "string" then check_eq(d[2][d[1]](d[2], d[3]), d[4], d[1] .. " method " .. i) end
end
check_eq(math.type(O.hamming("a", "b")), "integer", "hamming is an integer")
check_fails(function() O.hamming(O.zero(2), O.zero(3)) end, "execution aborted", "hamming of different lengths")
