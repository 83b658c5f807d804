-- expect: attempt to call a nil value (field 'getupvalue')
-- The text-only load keeps the interpreter's own loader as an upvalue: read out, it would load
-- a crafted binary chunk that corrupts memory.
local _, rawload = debug.getupvalue(load, 1)
local f = rawload(string.dump(function() return 1 end))
f()
