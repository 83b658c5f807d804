-- Common functions of the runtime, all globals: the value-type aware `type`,
-- sorted iteration for deterministic output, the canonical serialisation,
-- and the small tree and text helpers every other script uses. Nothing here
-- knows the engine or its heap: the heap helpers (have, empty, isarray,
-- isdictionary, quillguard) are the engine's.

local lua_type = type
local getmetatable, setmetatable = getmetatable, setmetatable
local pairs, next, error = pairs, next, error
local find, gsub = string.find, string.gsub
local sort = table.sort

luatype = lua_type
lua_pairs = pairs
lua_ipairs = ipairs

-- A value type reports the name of its class ("quillon.octet", ...).
function type(v)
  local t = lua_type(v)
  if t ~= "userdata" then return t end
  local mt = getmetatable(v)
  if mt == nil then return "unknown" end
  return lua_type(mt) == "table" and mt.__name or t
end

function isquill(text)
  return find(text, "quillon", 1, true) ~= nil
end

function fif(cond, a, b)
  if cond then return a end
  return b
end

function uscore(x)
  local t = lua_type(x)
  if t == "string" then return gsub(x, " ", "_") end
  if t == "number" then return x end
  error("Underscore transform not a string or number: " .. type(x), 2)
end

function space(x)
  local t = lua_type(x)
  if t == "string" then return gsub(x, "_", " ") end
  if t == "number" then return x end
  error("Whitespace transform not a string or number: " .. type(x), 2)
end

function xxx(text, level)
  if (DEBUG or 0) >= (level or 3) then printerr("LUA " .. text) end
end

-- Keys are sorted with the interpreter's `<`: they must all be numbers or
-- all be strings, otherwise the sort raises the comparison error.
function sort_pairs(t)
  local keys, n = {}, 0
  for k in pairs(t) do
    n = n + 1
    keys[n] = k
  end
  sort(keys)
  local i = 0
  return function()
    i = i + 1
    local k = keys[i]
    if k ~= nil then return k, t[k] end
  end
end
sort_ipairs = sort_pairs

-- Tables met again (shared or cyclic) are copied once and shared the same way.
local function copy(v, seen)
  if lua_type(v) ~= "table" then return v end
  local done = seen[v]
  if done then return done end
  local res = {}
  seen[v] = res
  for k, x in next, v do res[copy(k, seen)] = copy(x, seen) end
  return setmetatable(res, copy(getmetatable(v), seen))
end

function deepcopy(v)
  return copy(v, {})
end

local function map(fun, t, ...)
  local res = {}
  for k, v in pairs(t) do
    if lua_type(v) == "table" then
      res[k] = map(fun, v, ...)
    else
      res[k] = fun(v, k, ...)
    end
  end
  return setmetatable(res, getmetatable(t))
end

function deepmap(fun, t, ...)
  if lua_type(fun) ~= "function" then
    error("Internal error: deepmap 1st argument is not a function", 3)
  end
  if lua_type(t) ~= "table" then
    error("Internal error: deepmap 2nd argument is not a table", 3)
  end
  return map(fun, t, ...)
end

-- Keys in sorted order at every level: engine values' bytes go to `octets`,
-- every key and every other leaf's text to `strings`.
function serialize(tab)
  if lua_type(tab) ~= "table" then error("Cannot serialize: not a table", 2) end
  local octets, strings = { OCTET.zero(1) }, { "K" }
  local function walk(t)
    for k, v in sort_pairs(t) do
      if lua_type(v) == "table" then
        walk(v)
      else
        strings[#strings + 1] = tostring(k)
        if isquill(type(v)) then
          octets[#octets + 1] = v:octet()
        else
          strings[#strings + 1] = tostring(v)
        end
      end
    end
  end
  walk(tab)
  local res = octets[1]
  for i = 2, #octets do res = res .. octets[i] end
  return { octets = res, strings = table.concat(strings) }
end

function array_contains(arr, v)
  if lua_type(arr) ~= "table" then
    error("Internal error: array_contains argument is not a table", 2)
  end
  local found = false
  for k, x in pairs(arr) do
    if lua_type(k) ~= "number" then
      error("Internal error: array_contains argument is not an array", 2)
    end
    if x == v then found = true end
  end
  return found
end

function help(module)
  if module == nil then
    print("usage: help(module)")
    print("example > help(octet)")
    print("example > help(ecdh)")
    print("example > help(ecp)")
    return
  end
  for name, v in sort_pairs(module) do
    if lua_type(v) ~= "table" and not find(name, "^_") then
      print("class method: " .. name)
    end
  end
end
