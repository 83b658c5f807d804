-- expect: hashes made without a finaliser
-- The class metatable is reachable (o.__index is the metatable): without its __gc the digest
-- states must still be released when the run ends (the sanitized build reports any leak).
getmetatable(HASH.new()).__gc = nil
for _ = 1, 50 do HASH.new("sha512"):feed("x") end
collectgarbage()
error("hashes made without a finaliser")
