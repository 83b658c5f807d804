-- setmetatable keeps the base library's behaviour (the host watches it for finalisers).
local protected = setmetatable({}, { __metatable = "locked" })
for _, case in ipairs({
  { function() setmetatable(1, {}) end, "bad argument #1 to 'setmetatable' (table expected, got number)" },
  { function() setmetatable({}, 1) end, "bad argument #2 to 'setmetatable' (nil or table expected)" },
  { function() setmetatable({}) end, "bad argument #2 to 'setmetatable' (nil or table expected)" },
  { function() setmetatable(protected, {}) end, "cannot change a protected metatable" },
}) do
  check_fails(case[1], case[2], case[2])
end

local t, mt = {}, { __index = function() return 7 end }
check_eq(setmetatable(t, mt), t, "returns its table")
check_eq(getmetatable(t), mt, "metatable set")
check_eq(t.anything, 7, "metatable in force")
check_eq(setmetatable(t, nil), t, "nil removes")
check_eq(getmetatable(t), nil, "removed")

-- A table given a metatable with __gc is finalised.
local ran = false
setmetatable({}, { __gc = function() ran = true end })
collectgarbage()
check(ran, "finaliser ran")
