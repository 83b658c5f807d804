local values = { O.from_hex("0102"), BIG.new(7), ECP.generator(), ECP2.generator(), HASH.new("sha256"),
  O.from_string("abc"), "x", 3, 40, -7, {}, false }
for _, v in ipairs({ values[1], values[2], values[3], values[4], values[5] }) do
  local mt = getmetatable(v)
  for name, f in sort_pairs(mt) do
    if type(f) == "function" and name ~= "__gc" then
      for i = 1, #values do pcall(f, v, values[i], values[(i % #values) + 1]) end
    end
  end
end
print(pcall(tostring, values[3]), #values[1], values[2] + values[2], values[1] .. values[6])
