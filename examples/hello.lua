-- A first Lua script: the machine's version and, when DATA is given, its first JSON value.
--   quillon -l examples/hello.lua
--   quillon -a examples/hello.json examples/hello.lua
local data = DATA and jsontok(DATA) or "null"
print(string.format('{"greeting":"hello from quillon %s","data":%s}', VERSION, trim(data)))
