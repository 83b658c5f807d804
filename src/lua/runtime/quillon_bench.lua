-- Micro-benchmarks (BENCH): they only measure and log what they run.

local BENCH = {}

local function ratio(o)
  return (o:entropy())
end

function BENCH.entropy()
  act("Benchmark: entropy of random generators (Shannon ratios)")
  return {
    SEED = ratio(RNGSEED),
    PRNG = ratio(OCTET.random(256)),
    OCTET = ratio(OCTET.random(#ECP.random():octet())),
    BIG = ratio(BIG.random():octet()),
    ECP = ratio(ECP.random():octet()),
    ECP2 = ratio(ECP2.random():octet()),
  }
end

function BENCH.random_hamming_freq(s, q)
  s, q = s or 97, q or 5000
  act("Benchmark: hamming distance of " .. q .. " random octets of " .. s .. " bytes")
  local total = 0
  local prev = OCTET.random(s)
  for _ = 1, q do
    local cur = OCTET.random(s)
    total = total + OCTET.hamming(prev, cur)
    prev = cur
  end
  return total / q
end

function BENCH.random_kdf()
  act("Benchmark: KDF2 with SHA-256 and SHA-512 on 64 random bytes")
  local secret = OCTET.random(64)
  KDF(secret, 256)
  KDF(secret, 512)
end

local function is_prime(n)
  if n < 2 then return false end
  if n % 2 == 0 then return n == 2 end
  local d = 3
  while d * d <= n do
    if n % d == 0 then return false end
    d = d + 2
  end
  return true
end

local function is_happy(n)
  local seen = {}
  while n ~= 1 and not seen[n] do
    seen[n] = true
    local sum = 0
    while n > 0 do
      local digit = n % 10
      sum = sum + digit * digit
      n = n // 10
    end
    n = sum
  end
  return n == 1
end

function BENCH.math(a, b, c)
  a = a or 50000
  b = b or a + 50000
  c = c or 1
  act("Benchmark: happy primes from " .. a .. " to " .. b .. " step " .. c)
  local found = {}
  for n = a, b, c do
    if is_happy(n) and is_prime(n) then found[#found + 1] = n end
  end
  return found
end

-- An N by N Mandelbrot bitmap, eight pixels per byte, built with bit32.
function BENCH.bit32(N)
  N = N or 1000
  act("Benchmark: bit32 Mandelbrot bitmap of " .. N .. "x" .. N)
  local rows = {}
  for y = 0, N - 1 do
    local ci = 2 * y / N - 1
    local row, bits, byte = {}, 0, 0
    for x = 0, N - 1 do
      local cr = 2 * x / N - 1.5
      local zr, zi, inside = 0.0, 0.0, 1
      for _ = 1, 50 do
        zr, zi = zr * zr - zi * zi + cr, 2 * zr * zi + ci
        if zr * zr + zi * zi > 4 then inside = 0; break end
      end
      byte = bit32.bor(bit32.lshift(byte, 1), inside)
      bits = bits + 1
      if bits == 8 then
        row[#row + 1] = byte
        bits, byte = 0, 0
      end
    end
    rows[y + 1] = row
  end
end

return BENCH
