local f = function(a, b) return a .. b, #a end
local chunk = string.dump(f, true)
print(#chunk, load(chunk), load(chunk, "b", "b"), loadstring(chunk))
local g = load("return ...", "named", "t", { x = 1 })
print(g(1, 2), load(function() return nil end), load("x = ", "bad"))
local parts, i = { "return ", "1", " + 2" }, 0
print(load(function() i = i + 1 return parts[i] end)())
