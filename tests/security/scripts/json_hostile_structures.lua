-- expect: hostile structures handled
-- Deep and cyclic inputs and outputs, and tables changed by finalisers and conversions while
-- they are being written: clean errors or a text, never a crash (the sanitized build checks).
local function fails(f, text)
  local ok, err = pcall(f)
  assert(not ok and tostring(err):find(text, 1, true), tostring(err))
end
fails(function() JSON.decode(string.rep("[", 1000000)) end, "nesting deeper than 1000 levels")
fails(function() JSON.decode(string.rep('{"a":', 1000000)) end, "nesting deeper than 1000 levels")
local deep = {}
local cur = deep
for _ = 1, 100000 do cur[1] = {}; cur = cur[1] end
fails(function() JSON.encode(deep) end, "stack overflow")
local loop = { a = { b = {} } }
loop.a.b.c = loop
fails(function() JSON.encode(loop) end, "circular reference")

-- finalisers that empty the table being written and collect what it held
local victim = {}
for i = 1, 2000 do victim["key" .. i] = string.rep("v", 100) .. i end
local function bomb()
  setmetatable({}, { __gc = function()
    for k in pairs(victim) do victim[k] = nil end
    collectgarbage()
  end })
end
for i = 1, 200 do bomb(); victim["f" .. i] = function() end end
for _ = 1, 3 do pcall(JSON.encode, { victim, victim }) end

-- a conversion that changes the structure under the writer
local doc = { list = {} }
for i = 1, 500 do doc["k" .. i] = O.from_string("x" .. i); doc.list[i] = O.from_string("y") end
local list = doc.list
local function conversion(v)
  for k in pairs(doc) do doc[k] = nil end
  for i = 1, #list do list[i] = nil end
  collectgarbage()
  return v:hex()
end
pcall(JSON.encode, doc, conversion)

-- a replaced type and warn
type, warn = function() return {} end, function() error("warned") end
pcall(JSON.raw_encode, { coroutine.create(print) })
pcall(JSON.raw_encode, { 1, nil, 3 })
error("hostile structures handled")
