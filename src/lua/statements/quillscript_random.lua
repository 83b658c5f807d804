-- Random statements: random objects, arrays of them, picks and shuffles.
-- Every draw comes from the run's generator, so a seeded run repeats.

local lua_type = luatype or type
local ceil, floor = math.ceil, math.floor
local remove, sort = table.remove, table.sort

local free = QUILL.free

local function number(text, message)
  local n = tonumber(text)
  if n == nil then error(message .. text, 3) end
  return n
end

local function random_octets(count, size)
  local res = {}
  for i = 1, count do res[i] = OCTET.random(size) end
  return res
end

local function random_array(count, size)
  ACK.array = random_octets(count, size)
  new_codec("array", { luatype = "table", quilltype = "array" })
end

local function random_numbers(count, modulo)
  local res = {}
  for i = 1, count do
    local r = random_int16()
    if modulo then r = floor(r % modulo) end
    res[i] = r
  end
  ACK.array = res
  new_codec("array", { luatype = "table", quilltype = "array", encoding = "number" })
end

-- Draw one element at a time: r = random mod (elements left) + 1, moved to
-- the end of the result. Consumes the source.
local function shuffle(source)
  local res = {}
  for i = #source, 2, -1 do
    res[#res + 1] = remove(source, random_int16() % i + 1)
  end
  res[#res + 1] = source[1]
  return res
end

-- The members of a table in a fixed order: positions first, then string
-- keys sorted, so that the result depends on the seed and content alone.
local function members(t)
  local numbers, strings = {}, {}
  for k in pairs(t) do
    if lua_type(k) == "number" then numbers[#numbers + 1] = k else strings[#strings + 1] = tostring(k) end
  end
  sort(numbers)
  sort(strings)
  local keys = numbers
  for _, k in ipairs(strings) do keys[#keys + 1] = k end
  return keys
end

local function random_object(size)
  ACK.random_object = OCTET.random(size)
  new_codec("random_object", { quilltype = "element" })
end

When("create the random ''", function(name)
  if not QUILL.assert(ACK[name] == nil, "Cannot overwrite existing value: " .. name) then return end
  ACK[name] = OCTET.random(32)
end)

When("create the random object of '' bits", function(bits)
  if not free("random object") then return end
  random_object(ceil(number(bits, "Invalid number of bits: ") / 8))
end)

When("create the random object of '' bytes", function(size)
  if not free("random object") then return end
  random_object(ceil(number(size, "Invalid number of bytes: ")))
end)

When("randomize the '' array", function(name)
  local value = ACK[name]
  if not QUILL.assert(value ~= nil, "Object not found: " .. name) then return end
  local n = lua_type(value) == "table" and isarray(value)
  if not QUILL.assert(n and n > 0, "Randomized object is not an array") then return end
  ACK[name] = shuffle(value)
end)

When("create the array of '' random objects", function(count)
  if not free("array") then return end
  random_array(number(count, "Argument is not a number: "), 64)
end)

When("create the array of '' random objects of '' bits", function(count, bits)
  if not free("array") then return end
  local n = number(count, "Argument is not a number: ")
  random_array(n, ceil(number(bits, "Argument is not a number: ") / 8))
end)

When("create the array of '' random objects of '' bytes", function(count, size)
  if not free("array") then return end
  local n = number(count, "Argument is not a number: ")
  random_array(n, ceil(number(size, "Argument is not a number: ")))
end)

When("create the array of '' random numbers", function(count)
  if not free("array") then return end
  random_numbers(number(count, "Argument is not a number: "))
end)

When("create the array of '' random numbers modulo ''", function(count, modulo)
  local n = number(count, "Argument is not a number: ")
  local m = number(modulo, "Argument is not a number: ")
  if m == 0 then error("Invalid modulo: " .. modulo, 2) end
  if not free("array") then return end
  random_numbers(n, m)
end)

When("pick the random object in ''", function(name)
  local source = have(name)
  if not free("random object") then return end
  if not QUILL.assert(lua_type(source) == "table", "Object is not a table: " .. name) then return end
  local keys = members(source)
  if #keys == 0 then error("Cannot pick from an empty table: " .. name, 2) end
  local key = keys[random_int16() % #keys + 1]
  ACK.random_object = source[key]
  new_codec("random_object", { name = key })
end)

When("create the random dictionary with '' random objects from ''", function(count, name)
  local n = tonumber(count)
  if n == nil and lua_type(ACK[count]) == "number" then n = ACK[count] end
  if n == nil then error("Not a number and object not found" .. count, 2) end
  local source = have(name)
  if not QUILL.assert(lua_type(source) == "table", "Object is not a table: " .. name) then return end
  if not free("random dictionary") then return end
  -- n members drawn without repetition, in the order they were drawn
  local keys, res = members(source), {}
  for _ = 1, math.min(n, #keys) do
    local key = remove(keys, random_int16() % #keys + 1)
    if lua_type(key) == "number" then res[#res + 1] = source[key] else res[key] = source[key] end
  end
  ACK.random_dictionary = res
  new_codec("random_dictionary")
end)

return true
