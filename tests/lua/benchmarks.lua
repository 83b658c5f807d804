-- The micro-benchmarks of BENCH: they run, log what they run and return their figures.
local lines = {}
local saved_act = act
act = function(s) lines[#lines + 1] = s end

local e = BENCH.entropy()
for _, name in ipairs({"SEED", "PRNG", "OCTET", "BIG", "ECP", "ECP2"}) do
  check(math.type(e[name]) == "float" and e[name] > 0 and e[name] <= 1, "entropy ratio " .. name)
end
local h = BENCH.random_hamming_freq(8, 20)
check(h > 16 and h < 48, "average hamming distance of 8 random bytes: " .. h)
BENCH.random_kdf()
check_eq(table.concat(BENCH.math(1, 100), ","), "7,13,19,23,31,79,97", "happy primes up to 100")
check_eq(table.concat(BENCH.math(1, 100, 6), ","), "7,13,19,31,79,97", "in steps of 6")
BENCH.bit32(16)

act = saved_act
check_eq(lines[1], "Benchmark: entropy of random generators (Shannon ratios)", "entropy log line")
check_eq(#lines, 6, "one log line each")
for _, line in ipairs(lines) do check(line:find("^Benchmark: "), "log line: " .. line) end
check(lines[2]:find("20", 1, true) and lines[2]:find("8", 1, true), "arguments are named")

print("benchmarks: ok")
