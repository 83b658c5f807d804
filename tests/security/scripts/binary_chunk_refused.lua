-- expect: attempt to load a binary chunk
-- A precompiled chunk can corrupt the interpreter's memory: only text loads.
local f, err = load(string.dump(function() return 1 end))
assert(f == nil, "a binary chunk loaded")
error(err)
