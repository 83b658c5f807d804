-- Common functions of the runtime, all globals: the value-type aware `type`,
-- sorted iteration for deterministic output, and the small tree and text
-- helpers every other script uses.

local lua_type = type
local getmetatable, setmetatable = getmetatable, setmetatable
local pairs, ipairs, next, error = pairs, ipairs, next, error
local find, gsub, gmatch = string.find, string.gsub, string.gmatch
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

-- The engine's assertion when the engine is loaded, a plain error before.
local function engine_assert(cond, msg)
  local quill = rawget(_G, "QUILL")
  if quill and quill.assert then return quill.assert(cond, msg) end
  if not cond then error(msg, 3) end
  return cond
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

-- The quilltype recorded for a heap object, or nil.
local function heap_quilltype(name)
  local ack, quill = rawget(_G, "ACK"), rawget(_G, "QUILL")
  if lua_type(ack) ~= "table" or lua_type(ack[name]) ~= "table" then return nil end
  local codecs = quill and quill.CODEC
  local codec = codecs and codecs[name]
  return codec and codec.quilltype
end

-- The number of entries when every key has the wanted type, else false.
local function count_keys(t, key_type)
  local n = 0
  for k in pairs(t) do
    if lua_type(k) ~= key_type then return false end
    n = n + 1
  end
  return n
end

function isarray(x)
  if not x then
    warn("Argument of isarray() is nil")
    return false
  end
  local t = lua_type(x)
  if t == "string" then return heap_quilltype(x) == "array" end
  if t == "table" then return count_keys(x, "number") end
  return false
end

function isdictionary(x)
  if not x then
    warn("Argument of isdictionary() is nil")
    return false
  end
  local t = lua_type(x)
  if t == "string" then
    local q = heap_quilltype(x)
    return q == "dictionary" or q == "schema"
  end
  if t == "table" then return count_keys(x, "string") end
  return false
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

function strtok(text, pattern)
  if text == nil then return {} end
  engine_assert(lua_type(text) == "string", "strtok error: argument is not a string")
  local res, n = {}, 0
  for word in gmatch(text, pattern or "%S+") do
    n = n + 1
    res[n] = word
  end
  return res
end

-- Names and nesting of the heap tables, never their values: the only heap
-- dump that diagnostics print on their own.
function heap_schema()
  local quill = rawget(_G, "QUILL")
  local heap
  if quill and quill.heap then
    heap = quill.heap()
  else
    heap = { IN = rawget(_G, "IN"), KIN = rawget(_G, "KIN"),
             ACK = rawget(_G, "ACK"), OUT = rawget(_G, "OUT") }
  end
  local inspect = rawget(_G, "INSPECT")
  if not inspect then return "(heap structure unavailable)" end
  return inspect.inspect({ SCHEMA = heap }, { schema = true })
end

function quillguard(v)
  local t = type(v)
  if t == "number" or t == "boolean" or isquill(t) then return end
  warn(heap_schema())
  error("Quillguard detected an invalid value in HEAP: type " .. t, 2)
end

-- Heap access by name; the engine may install its own, equal versions.
function have(obj)
  local ack = rawget(_G, "ACK") or {}
  if lua_type(obj) == "table" then
    local v = ack
    for _, name in ipairs(obj) do
      v = lua_type(v) == "table" and v[uscore(name)] or nil
      if not v then error("Cannot find object: " .. name, 2) end
    end
    return v
  end
  local v = ack[uscore(obj)]
  if not v then error("Cannot find object: " .. obj, 2) end
  return v
end

function empty(name)
  local ack = rawget(_G, "ACK")
  if ack and ack[uscore(name)] then
    error("Cannot overwrite existing object: " .. name, 2)
  end
end
