-- expect: bad self (big class expected)
-- A table that borrowed a class metatable is not a value of that class.
local fake = setmetatable({}, getmetatable(BIG.new(1)))
print(fake:hex())
