-- When statements on dictionaries (tables with string keys) and on arrays of
-- them: creating, pruning, copying members out, moving objects in, filtering
-- fields, and finding maximum, minimum, sums and selected values across the
-- dictionaries of a collection.

local lua_type = luatype
local pairs, ipairs, tostring, tonumber = pairs, ipairs, tostring, tonumber
local tointeger = math.tointeger

local add_numbers = require_once('checked_numbers').add

local free = QUILL.free

local store = QUILL.store

local table_object = QUILL.table_object

local sorted_keys = QUILL.sorted_keys

-- Values of different types are unequal, whatever their metamethods say.
local function same(a, b)
  return type(a) == type(b) and a == b
end

-- The table kind by its keys, for a codec.
local function kind_of(v)
  if lua_type(v) ~= "table" then return "element" end
  if isdictionary(v) then return "dictionary" end
  return "array"
end

-- Reductions over the dictionaries of a collection ----------------------------------

-- The member `target` of every member of `t` that is a table and qualifies.
local function each_value(t, target, qualifies, fn)
  for _, k in ipairs(sorted_keys(t)) do
    local d = t[k]
    if lua_type(d) == "table" and (not qualifies or qualifies(d)) then
      local v = d[target]
      if v ~= nil then fn(v, k) end
    end
  end
end

local function numeric(v, target, collection)
  if lua_type(v) ~= "number" then
    error("Value " .. target .. " is not a number in dictionaries of " .. collection, 0)
  end
  return v
end

-- Sum of numbers, or of BIGs; a number never meets a BIG.
local function add(sum, v, target, collection)
  local t = type(v)
  if t ~= "number" and t ~= "quillon.big" then
    error("Invalid numeric type: " .. t .. " for " .. target .. " in " .. collection, 0)
  end
  if sum == nil then return v end
  if type(sum) ~= t then error("Incompatible numeric arguments", 0) end
  if t == "number" then return add_numbers(sum, v) end
  return sum + v
end

When("create the new dictionary", function()
  if not free("new_dictionary") then return end
  store("new_dictionary", {}, { quilltype = "dictionary" })
end)

When("create the new dictionary named ''", function(x)
  if not free(x) then return end
  store(x, {}, { quilltype = "dictionary" })
end)

When("create the array of elements named '' for dictionaries in ''", function(x, y)
  if not free("array") then return end
  local t = table_object(y)
  local res = {}
  if t[x] ~= nil then res[1] = t[x] end
  for _, k in ipairs(sorted_keys(t)) do
    if k ~= x then
      local d = t[k]
      if lua_type(d) ~= "table" then error("Object is not a table: " .. y .. "." .. tostring(k), 0) end
      if d[x] ~= nil then res[#res + 1] = d[x] end
    end
  end
  store("array", res, { luatype = "table", quilltype = "array" }, y)
end)

When("create the pruned dictionary of ''", function(x)
  if not free("pruned_dictionary") then return end
  store("pruned_dictionary", prune(table_object(x)), nil, x)
end)

When("find the max value '' for dictionaries in ''", function(x, y)
  local t = table_object(y)
  if not free("max_value") then return end
  local max = 0
  each_value(t, x, nil, function(v)
    v = numeric(v, x, y)
    if max < v then max = v end
  end)
  store("max_value", max, { quilltype = "element", luatype = "number" }, y)
end)

When("find the min value '' for dictionaries in ''", function(x, y)
  local t = table_object(y)
  if not free("min_value") then return end
  local min
  for _, k in ipairs(sorted_keys(t)) do
    if lua_type(t[k]) == "table" then
      min = t[k][x]
      break
    end
  end
  if min == nil then
    error("Value " .. x .. " not found in the first dictionary of " .. y, 0)
  end
  min = numeric(min, x, y)
  each_value(t, x, nil, function(v)
    v = numeric(v, x, y)
    if v < min then min = v end
  end)
  store("min_value", min, { quilltype = "element", luatype = "number" }, y)
end)

When("create the sum value '' for dictionaries in ''", function(x, y)
  local t = table_object(y)
  if not free("sum_value") then return end
  local sum
  each_value(t, x, nil, function(v) sum = add(sum, v, x, y) end)
  if sum == nil then
    error("No sum of value " .. x .. " found across dictionaries in " .. y, 0)
  end
  store("sum_value", sum, { quilltype = type(sum) })
end)

When("create the sum value '' for dictionaries in '' where '' > ''", function(x, y, z, w)
  local t = table_object(y)
  local bound = have(w)
  if not free("sum_value") then return end
  local function greater(d)
    local v = d[z]
    if v == nil then return false end
    if type(v) ~= type(bound) or (type(v) ~= "number" and type(v) ~= "quillon.big") then
      error("Incompatible numeric arguments", 0)
    end
    return bound < v
  end
  local sum
  each_value(t, x, greater, function(v) sum = add(sum, v, x, y) end)
  store("sum_value", sum or 0, { quilltype = "element", luatype = "number" }, y)
end)

When("find the '' for dictionaries in '' where '' = ''", function(x, y, z, w)
  local t = table_object(y)
  local wanted = have(w)
  if not free(x) then return end
  local found = {}
  each_value(t, x, function(d) return same(d[z], wanted) end,
    function(v) found[#found + 1] = v end)
  if #found == 1 then
    store(x, found[1], { quilltype = "element", luatype = lua_type(found[1]) }, y)
  else
    store(x, found, { quilltype = "array", luatype = "table" }, y)
  end
end)

-- Copying a member out ----------------------------------------------------------------

-- The member `key` of `t`, by position when the key reads as a number; `where`
-- names t in the messages.
local function select(t, key, where)
  local n = tonumber(key)
  local v
  if n ~= nil then
    if lua_type(t) ~= "table" or not isarray(t) then
      error("Invalid index " .. key .. " as object is not an array: " .. where, 0)
    end
    v = t[tointeger(n) or n]
  else
    if lua_type(t) ~= "table" or not isdictionary(t) then
      error("Invalid key " .. key .. " as object is not a dictionary:" .. where, 0)
    end
    v = t[key]
  end
  if v == nil then error("Member not found: " .. key .. " in " .. where, 0) end
  return v
end

local function copy_member(name, key, key2)
  local t = have(name)
  if not free("copy") then return end
  if lua_type(t) ~= "table" then error("Object is not a table:" .. name, 0) end
  local v = select(t, key, name)
  if key2 ~= nil then v = select(v, key2, key .. " in " .. name) end
  store("copy", v, { luatype = lua_type(v), quilltype = kind_of(v) }, name)
end

When("create the copy of '' from dictionary ''", function(x, y) copy_member(y, x) end)
When("create the copy of '' from ''", function(x, y) copy_member(y, x) end)
When("create the copy of '' in ''", function(x, y) copy_member(y, x) end)
When("create the copy of '' in '' in ''", function(x, y, z) copy_member(z, y, x) end)

When("create the copy of object named by '' from dictionary ''", function(x, y)
  local v = have(x)
  if not isquill(type(v)) then error("Object is not a name: " .. x, 0) end
  if type(v) ~= "quillon.octet" then v = v:octet() end
  copy_member(y, (uscore(v:string())))
end)

-- Changing collections in place ---------------------------------------------------------

local function joined(a, b)
  if lua_type(a) == "number" then a = OCTET.from_string(tostring(a)) end
  if lua_type(b) == "number" then b = OCTET.from_string(tostring(b)) end
  local r = a .. b
  if lua_type(r) == "string" then r = OCTET.from_string(r) end
  return r
end

When("for each dictionary in '' append '' to ''", function(x, y, z)
  local t = table_object(x)
  local keys = sorted_keys(t)
  -- every member is checked before any is changed
  for _, k in ipairs(keys) do
    local d = t[k]
    if lua_type(d) ~= "table" then error("Object is not a table: " .. x .. "." .. tostring(k), 0) end
    if d[z] == nil then error("Object not found: " .. tostring(k) .. "." .. z, 0) end
    if d[y] == nil then error("Object not found: " .. tostring(k) .. "." .. y, 0) end
    if lua_type(d[z]) == "table" or lua_type(d[y]) == "table" then
      error("Cannot append a table: " .. tostring(k), 0)
    end
  end
  for _, k in ipairs(keys) do
    local d = t[k]
    d[z] = joined(d[z], d[y])
  end
end)

When("move '' in ''", function(x, y)
  local v = have(x)
  local t = have(y)
  if lua_type(t) ~= "table" then error("Object is not a table: " .. y, 0) end
  local codec = QUILL.CODEC[y]
  local q = codec and codec.quilltype
  if q ~= "dictionary" and q ~= "schema" then
    error("Object is not a schema or dictionary: " .. y, 0)
  end
  t[x] = v
  ACK[x] = nil
end)

When("filter '' fields from ''", function(x, y)
  local t = have(y)
  if not isdictionary(y) then error("Object is not a dictionary: " .. y, 0) end
  local list = have(x)
  if not isarray(x) then error("Object is not an array: " .. x, 0) end
  local keep = {}
  for _, f in pairs(list) do
    if isquill(type(f)) then
      keep[(type(f) == "quillon.octet" and f or f:octet()):string()] = true
    elseif lua_type(f) == "string" then
      keep[f] = true
    end
  end
  local function filter(d)
    for k in pairs(d) do
      if not keep[k] then d[k] = nil end
    end
  end
  local by_numbers = next(t) ~= nil
  for k in pairs(t) do
    if lua_type(k) ~= "number" then by_numbers = false end
  end
  if by_numbers then
    for _, d in pairs(t) do
      if lua_type(d) == "table" then filter(d) end
    end
  else
    filter(t)
  end
end)

return true
