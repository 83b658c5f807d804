local values = { O.from_hex("0102"), BIG.new(7), ECP.generator(), ECP2.generator(), HASH.new("sha512"),
  "00ff", 5, -1, {}, O.random(32) }
local modules = { O, BIG, ECP, ECP2, HASH, ECDH, AES, require("fp12") }
for _, m in ipairs(modules) do
  for name, f in sort_pairs(m) do
    if type(f) == "function" then
      for i = 1, #values do pcall(f, values[i], values[(i % #values) + 1], values[((i + 3) % #values) + 1]) end
    end
  end
end
