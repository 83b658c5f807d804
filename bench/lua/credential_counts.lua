-- Counts the curve work of one contract run: scalar multiplications in G1 and G2 and
-- pairings. The host prepends `local CONTRACT = [==[...]==]`; KEYS and DATA are the run's.
-- The last line printed is "counts G1 G2 PAIRINGS".
local counts = { g1 = 0, g2 = 0, pair = 0 }
local function counted(kind, f, when)
  return function(a, b, ...)
    if not when or when(b) then counts[kind] = counts[kind] + 1 end
    return f(a, b, ...)
  end
end
local ecp_mt = getmetatable(ECP.generator())
local ecp2_mt = getmetatable(ECP2.generator())
local big_mt = getmetatable(INT.new(1))
ecp_mt.__mul = counted("g1", ecp_mt.__mul)
ecp2_mt.__mul = counted("g2", ecp2_mt.__mul)
big_mt.__mul = counted("g1", big_mt.__mul, function(b) return type(b) == "quillon.ecp" end)
ECP2.miller = counted("pair", ECP2.miller)
QUILL:begin()
QUILL:parse(CONTRACT)
QUILL:run()
print("counts " .. counts.g1 .. " " .. counts.g2 .. " " .. counts.pair)
