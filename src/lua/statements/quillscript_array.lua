-- When statements on arrays: creating, inserting, removing and copying out
-- elements, lengths, aggregation of numbers, BIGs and curve points, the
-- statistics, and the membership conditions usable after If.

local lua_type = luatype
local pairs, ipairs, tostring, tonumber = pairs, ipairs, tostring, tonumber
local tointeger = math.tointeger

local stats = require_once('stats')

local add_numbers = require_once('checked_numbers').add

local free = QUILL.free

local store = QUILL.store

local function quilltype(name)
  local codec = QUILL.CODEC[name]
  return codec and codec.quilltype
end

-- Values of different types are unequal, whatever their metamethods say.
local function same(a, b)
  return type(a) == type(b) and a == b
end

-- The numeric keys of an array in ascending order (an array may have holes).
local function positions(t)
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = k end
  table.sort(keys)
  return keys
end

local function count(t)
  local n = 0
  for _ in pairs(t) do n = n + 1 end
  return n
end

-- Changing arrays ------------------------------------------------------------------

When("remove the '' from ''", function(x, y)
  local codec = QUILL.CODEC[y]
  if not codec then error("No codec registration for target: " .. y, 0) end
  local t = have(y)
  local q = codec.quilltype
  if q == "dictionary" or q == "schema" then
    if t[x] ~= nil then
      t[x] = nil
      return
    end
    local source = QUILL.CODEC[x]
    local original = source and source.name
    if original and original ~= x and t[original] ~= nil then
      t[original] = nil
      return
    end
    error("Object not found in dictionary: " .. x .. " in " .. y, 0)
  elseif q == "array" then
    local v = have(x)
    local res, removed = {}, false
    for _, k in ipairs(positions(t)) do
      if same(t[k], v) then removed = true else res[#res + 1] = t[k] end
    end
    if not removed then error("Element to be removed not found in array", 0) end
    ACK[y] = res
  else
    warn(INSPECT.inspect(codec))
    error("Invalid codec registration for target: " .. y, 0)
  end
end)

When("create the new array", function()
  -- the codec is checked first, so that a second use leaves the first array
  if QUILL.CODEC.new_array ~= nil then error("Cannot overwrite QUILL.CODEC.new_array", 0) end
  if not free("new_array") then return end
  store("new_array", {}, { quilltype = "array", luatype = "table" })
end)

local function length(x, result)
  local v = have(x)
  if not free(result) then return end
  local n
  if lua_type(v) == "table" then
    n = count(v)
  elseif isquill(type(v)) then
    n = #v
  else
    error("Cannot take the length of " .. x .. ": " .. type(v), 0)
  end
  store(result, n, { luatype = "number", quilltype = "element" })
end

When("create the length of ''", function(x) length(x, "length") end)
When("create the size of ''", function(x) length(x, "size") end)

When("create the copy of element '' in array ''", function(x, y)
  local t = ACK[y]
  if t == nil then error("No array found in: " .. y, 0) end
  if lua_type(t) ~= "table" or not isarray(t) then error("Not an array: " .. y, 0) end
  local n = tonumber(x)
  if n == nil then error("Argument is not a position number: " .. x, 0) end
  local v = t[tointeger(n) or n]
  if v == nil then error("No element found in: " .. y .. "[" .. x .. "]", 0) end
  if not free("copy") then return end
  store("copy", v, { quilltype = "element", luatype = lua_type(v) }, y)
end)

local function destination(y)
  local t = have(y)
  if lua_type(t) ~= "table" then error("Invalid destination, not a table: " .. y, 0) end
  return t
end

When("insert string '' in ''", function(x, y)
  local t = destination(y)
  if quilltype(y) ~= "array" then error("Invalid destination, not an array: " .. y, 0) end
  t[#t + 1] = OCTET.from_string(x)
end)

-- Fields of a codec record, which an inserted object's record must not replace.
local CODEC_FIELDS = {
  name = true, encoding = true, quilltype = true, luatype = true, schema = true, root = true,
}

When("insert '' in ''", function(x, y)
  local t = destination(y)
  local v = have(x)
  local q = quilltype(y)
  if q == "element" then error("Invalid destination, not a container: " .. y, 0) end
  if q == "array" then
    t[#t + 1] = v
  elseif q == "dictionary" or q == "schema" then
    t[x] = v
  else
    error("Invalid destination type: " .. tostring(q), 0)
  end
  local codec = QUILL.CODEC[y]
  if not CODEC_FIELDS[x] then codec[x] = QUILL.CODEC[x] end
  ACK[x] = nil
  QUILL.CODEC[x] = nil
end)

-- Aggregation ------------------------------------------------------------------------

local function array_elements(x)
  local codec = QUILL.CODEC[x]
  local q = codec and codec.quilltype
  if not (q == "array" or (q == "schema" and codec.encoding == "array")) then
    error("Object is not a valid array: " .. x, 0)
  end
  local t = ACK[x]
  if lua_type(t) ~= "table" or next(t) == nil or not isarray(t) then
    error("Array is empty or invalid: " .. x, 0)
  end
  local list = {}
  for _, k in ipairs(positions(t)) do list[#list + 1] = t[k] end
  return list
end

local function number_sum(list)
  local sum = 0
  for _, v in ipairs(list) do sum = add_numbers(sum, v) end
  return sum
end

local function value_sum(list, start)
  local sum = start or list[1]
  for i = start and 1 or 2, #list do sum = sum + list[i] end
  return sum
end

-- The sum of the array x and the codec of the result.
local function aggregate(x)
  local list = array_elements(x)
  local t = type(list[1])
  for _, v in ipairs(list) do
    if type(v) ~= t then error("Array elements of different types in: " .. x, 0) end
  end
  if t == "number" then
    return number_sum(list), { encoding = "number", quilltype = "element" }
  elseif t == "quillon.big" then
    return value_sum(list, BIG.new(0)), { quilltype = "element" }
  elseif t == "quillon.ecp" or t == "quillon.ecp2" then
    return value_sum(list), { quilltype = "element" }
  end
  error("Unknown aggregation for type: " .. t, 0)
end

When("create the aggregation of array ''", function(x)
  if not free("aggregation") then return end
  store("aggregation", aggregate(x))
end)

When("create the sum value of elements in array ''", function(x)
  if not free("sum_value") then return end
  store("sum_value", aggregate(x))
end)

-- Statistics -------------------------------------------------------------------------

local function statistic(x, result, fn)
  if not free(result) then return end
  local t = have(x)
  if lua_type(t) ~= "table" then error("Object is not a table: " .. x, 0) end
  store(result, OCTET.from_string(fn(t):decimal()), { encoding = "string" })
end

When("create the average of elements in array ''", function(x)
  statistic(x, "average", stats.average)
end)

When("create the variance of elements in array ''", function(x)
  statistic(x, "variance", stats.variance)
end)

When("create the standard deviation of elements in array ''", function(x)
  statistic(x, "standard_deviation", stats.standardDeviation)
end)

-- Conditions -------------------------------------------------------------------------

-- The container y and the object x, or nil when either is missing (which makes
-- a branch false).
local function operands(x, y)
  local v, t = ACK[x], ACK[y]
  if not QUILL.assert(v ~= nil, "Element not found: " .. x) then return end
  if not QUILL.assert(t ~= nil, "Array not found: " .. y) then return end
  return v, t
end

-- How many elements (array) or keys (dictionary) of y equal the object v.
local function matches(v, t, y)
  local q = quilltype(y)
  local n = 0
  if q == "array" then
    for _, e in pairs(t) do
      if same(e, v) then n = n + 1 end
    end
  elseif q == "dictionary" or q == "schema" then
    for k in pairs(t) do
      if same(OCTET.from_string(tostring(k)), v) then n = n + 1 end
    end
  else
    error("Invalid container type: " .. y .. " is " .. tostring(q), 0)
  end
  return n
end

IfWhen("the '' is not found in ''", function(x, y)
  local v, t = operands(x, y)
  if v == nil then return end
  QUILL.assert(matches(v, t, y) == 0, "Element '" .. x .. "' is contained inside: " .. y)
end)

IfWhen("the '' is found in ''", function(x, y)
  local v, t = operands(x, y)
  if v == nil then return end
  QUILL.assert(matches(v, t, y) > 0,
    "The content of element '" .. x .. "' is not found inside: " .. y)
end)

IfWhen("the '' is found in '' at least '' times", function(x, y, z)
  local v = have(x)
  if lua_type(v) == "table" then error("Invalid use of table in object comparison: " .. x, 0) end
  local wanted = have(z)
  if lua_type(wanted) ~= "number" then error("Not a number: " .. z, 0) end
  local t = have(y)
  if lua_type(t) ~= "table" then error("Not a table: " .. y, 0) end
  if not isarray(t) then error("Not an array: " .. y, 0) end
  local n = 0
  for _, e in pairs(t) do
    if same(e, v) then n = n + 1 end
  end
  QUILL.assert(n >= wanted, "Object " .. x .. " found only " .. n .. " times instead of "
    .. tostring(wanted) .. " in array " .. y)
end)

return true
