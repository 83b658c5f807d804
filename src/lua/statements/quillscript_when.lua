-- General When statements: creating objects from literal text, renaming,
-- copying, deleting, splitting byte strings, serialising to CBOR and JSON,
-- integer and BIG arithmetic, and two conditions usable after If.
--
-- Numbers are read and added with the checks of checked_numbers: a result
-- that would wrap round or an operand a float cannot hold exactly fails.

local lua_type = luatype
local pairs, ipairs, tostring, tonumber = pairs, ipairs, tostring, tonumber
local tointeger = math.tointeger

local NUMBER_CODEC = { encoding = "number", luatype = "number", quilltype = "element" }
local STRING_CODEC = { encoding = "string", luatype = "string", quilltype = "element" }

local NUMBERS = require_once('checked_numbers')
local NUMBER_OPS, read_number, read_in_base = NUMBERS.ops, NUMBERS.read, NUMBERS.read_in_base

-- Heap helpers -----------------------------------------------------------------

local free = QUILL.free

local store = QUILL.store

local function move(from, to)
  ACK[to], ACK[from] = ACK[from], nil
  QUILL.CODEC[to], QUILL.CODEC[from] = QUILL.CODEC[from], nil
end

-- The object named by the text of an OCTET object.
local function indirect_name(name)
  local v = have(name)
  if not isquill(type(v)) then error("Object is not a name: " .. name, 0) end
  if type(v) ~= "quillon.octet" then v = v:octet() end
  return (uscore(v:string()))
end

-- A member of a table by its name, or by position when the name is a number.
local function member(t, key)
  if lua_type(t) ~= "table" then return nil end
  local v = t[key]
  if v == nil then
    local n = tointeger(tonumber(key))
    if n then v = t[n] end
  end
  return v
end

local BIG_OPS = {
  ["+"] = function(a, b) return a + b end,
  ["-"] = function(a, b) return a - b end,
  ["*"] = function(a, b) return a * b end,
  ["/"] = function(a, b)
    if b:bits() == 0 then error("Division by zero", 0) end
    return a / b
  end,
  ["%"] = function(a, b)
    if b:bits() == 0 then error("Division by zero", 0) end
    return a % b
  end,
}

local function big_of(o)
  local b = BIG.new(o)
  if not b then error("Invalid numeric type: value longer than a BIG", 0) end
  return b
end

local operand

local sorted_keys = QUILL.sorted_keys

local function table_sum(t)
  local sum = 0
  for _, k in ipairs(sorted_keys(t)) do
    local v = operand(t[k])
    if lua_type(v) ~= "number" then error("Incompatible numeric arguments", 0) end
    sum = NUMBER_OPS["+"](sum, v)
  end
  return sum
end

-- A number, or a BIG for byte strings and other engine values.
function operand(v)
  local t = lua_type(v)
  if t == "number" then return v end
  if t == "table" then return table_sum(v) end
  local qt = type(v)
  if qt == "quillon.big" then return v end
  if qt == "quillon.octet" then return big_of(v) end
  if isquill(qt) then return big_of(v:octet()) end
  error("Invalid numeric type: " .. qt, 0)
end

local function calculate(op, left, right)
  local a, b = operand(left), operand(right)
  local numbers = lua_type(a) == "number"
  if numbers ~= (lua_type(b) == "number") then error("Incompatible numeric arguments", 0) end
  if not free("result") then return end
  if numbers then
    store("result", NUMBER_OPS[op](a, b), NUMBER_CODEC)
  else
    store("result", BIG_OPS[op](a, b),
      { encoding = CONF.output.encoding.name, luatype = "string", quilltype = "big" })
  end
end

-- The four operand forms: plain, member on the left, on the right, on both.
local FORMS = {
  plain = { "create the result of '' %s ''", function(op)
    return function(x, y) calculate(op, have(x), have(y)) end
  end },
  left = { "create the result of '' in '' %s ''", function(op)
    return function(x, y, z) calculate(op, member(have(y), x), have(z)) end
  end },
  right = { "create the result of '' %s '' in ''", function(op)
    return function(x, y, z) calculate(op, have(x), member(have(z), y)) end
  end },
  both = { "create the result of '' in '' %s '' in ''", function(op)
    return function(x, y, z, w) calculate(op, member(have(y), x), member(have(w), z)) end
  end },
}

local OPERATORS = {
  { "+", { "plain", "left", "both" } },
  { "-", { "plain", "left", "both" } },
  { "*", { "plain", "left", "right", "both" } },
  { "/", { "plain", "left", "right", "both" } },
  { "%", { "plain", "left", "both" } },
}

for _, entry in ipairs(OPERATORS) do
  local op, forms = entry[1], entry[2]
  for _, form in ipairs(forms) do
    local pattern, make = FORMS[form][1], FORMS[form][2]
    When(string.format(pattern, op), make(op))
  end
end

When("create the result of '' inverted sign", function(x)
  calculate("-", 0, have(x))
end)

-- General statements -------------------------------------------------------------

When("done", function() end)

When("append '' to ''", function(x, y)
  local src, dest = have(x), have(y)
  if lua_type(dest) == "table" or lua_type(src) == "table" then
    error("Cannot append a table: " .. (lua_type(dest) == "table" and y or x), 0)
  end
  if lua_type(dest) == "number" then
    dest = OCTET.from_string(tostring(dest))
    local codec = QUILL.CODEC[y]
    if codec then
      for k, v in pairs(STRING_CODEC) do codec[k] = v end
    end
  end
  if lua_type(src) == "number" then src = OCTET.from_string(tostring(src)) end
  local res = dest .. src
  if lua_type(res) == "string" then res = OCTET.from_string(res) end
  ACK[y] = res
  if not QUILL.CODEC[y] then new_codec(y, STRING_CODEC) end
end)

-- An empty collection or schema object, with the codec its definition gives.
local function create_empty(definition, name)
  if not free(name) then return end
  local record = guess_conversion({}, definition)
  local codec = {
    encoding = record.encoding, quilltype = record.quilltype,
    luatype = record.luatype, schema = record.schema,
  }
  if codec.quilltype == "schema" and codec.schema == nil then codec.schema = definition end
  store(name, {}, codec)
end

When("create the ''", function(x) create_empty(x, x) end)
When("create the '' named ''", function(x, y) create_empty(x, y) end)

When("write string '' in ''", function(x, y)
  if not free(y) then return end
  store(y, OCTET.from_string(x), STRING_CODEC)
end)

When("write number '' in ''", function(x, y)
  if not free(y) then return end
  local n = read_number(x)
  if not QUILL.assert(n ~= nil, "Cannot convert value to number: " .. x) then return end
  store(y, n, NUMBER_CODEC)
end)

When("create the number from ''", function(x)
  local v = have(x)
  if not free("number") then return end
  local text
  if lua_type(v) == "number" then
    text = v
  elseif isquill(type(v)) then
    text = (type(v) == "quillon.octet" and v or v:octet()):string()
  end
  local n = read_number(text)
  if not QUILL.assert(n ~= nil, "Cannot convert object to number: " .. x) then return end
  store("number", n, NUMBER_CODEC)
end)

When("set '' to '' as ''", function(x, y, z)
  if not free(x) then return end
  local encoding = input_encoding(z)
  if encoding.encoding == "number" then
    local n = read_number(y)
    if n == nil then error("Cannot convert value to number: " .. y, 0) end
    store(x, n, NUMBER_CODEC)
    return
  end
  local value = operate_conversion({
    name = x, fun = encoding.fun, check = encoding.check, encoding = encoding.encoding,
    raw = y, luatype = "string", quilltype = "element",
  })
  ACK[x] = value
end)

When("create the cbor of ''", function(x)
  local v = have(x)
  if not free("cbor") then return end
  ACK.cbor = OCTET.from_string(CBOR.encode(v))
end)

When("create the json of ''", function(x)
  local v = have(x)
  if not free("json") then return end
  ACK.json = OCTET.from_string(JSON.encode(v))
end)

When("set '' to '' base ''", function(x, y, z)
  if not free(x) then return end
  local base = tointeger(tonumber(z))
  if not base or base < 2 or base > 36 then
    error("Invalid numerical conversion for base: " .. z, 0)
  end
  local n = read_in_base(y, base)
  if n == nil then error("Invalid numerical conversion for value: " .. y, 0) end
  store(x, n, NUMBER_CODEC)
end)

local function delete(x)
  have(x)
  ACK[x] = nil
  QUILL.CODEC[x] = nil
end
When("delete ''", delete)
When("remove ''", delete)

local function rename(x, y)
  have(x)
  if not free(y) then return end
  move(x, y)
end
When("rename the '' to ''", rename)
When("rename '' to ''", rename)

When("rename the object named by '' to ''", function(x, y)
  rename(indirect_name(x), y)
end)

When("rename '' to named by ''", function(x, y)
  have(x)
  rename(x, indirect_name(y))
end)

When("rename the object named by '' to named by ''", function(x, y)
  local from = indirect_name(x)
  rename(from, indirect_name(y))
end)

local function copy(x, y)
  local v = have(x)
  if not free(y) then return end
  store(y, deepcopy(v), nil, x)
end
When("copy the '' to ''", copy)
When("copy '' to ''", copy)

local table_object = QUILL.table_object

When("copy contents of '' in ''", function(x, y)
  local src, dest = table_object(x), table_object(y)
  for k, v in pairs(src) do dest[k] = v end
end)

When("copy contents of '' named '' in ''", function(x, y, z)
  local src, dest = table_object(x), table_object(z)
  local v = member(src, y)
  if v == nil then error("Object not found: " .. y .. " inside " .. x, 0) end
  dest[y] = v
end)

When("copy the '' in '' to ''", function(x, y, z)
  local v = member(have(y), x)
  if v == nil then error("Object not found: " .. x .. " inside " .. y, 0) end
  if not free(z) then return end
  store(z, deepcopy(v), nil, y)
end)

-- Cuts the OCTET y after `keep(length, n)` bytes: `part` picks which side
-- becomes the new object.
local function split(x, y, result, keep, first_is_result)
  local o = have(y)
  if not free(result) then return end
  local n = tonumber(x)
  if n == nil then error("Invalid number arg #1: " .. type(x), 0) end
  if type(o) ~= "quillon.octet" then error("Object is not a byte string: " .. y, 0) end
  local a, b = o:chop(keep(#o, n))
  local cut, rest = b, a
  if first_is_result then cut, rest = a, b end
  store(result, cut, nil, y)
  ACK[y] = rest
end

When("split the rightmost '' bytes of ''", function(x, y)
  split(x, y, "rightmost", function(len, n) return len - n end, false)
end)

When("split the leftmost '' bytes of ''", function(x, y)
  split(x, y, "leftmost", function(_, n) return n end, true)
end)

local function without_zeros(t)
  local res = {}
  for k, v in pairs(t) do
    if lua_type(v) == "table" then
      res[k] = without_zeros(v)
    elseif not (lua_type(v) == "number" and v == 0) then
      res[k] = v
    end
  end
  return res
end

When("remove zero values in ''", function(x)
  ACK[x] = without_zeros(table_object(x))
end)

-- Conditions ------------------------------------------------------------------------

-- A missing object makes a branch false, like its twin below, instead of
-- ending the run; outside a branch both end it.
IfWhen("'' is found", function(x)
  QUILL.assert(ACK[x] ~= nil, "Cannot find object: " .. x)
end)

IfWhen("'' is not found", function(x)
  QUILL.assert(ACK[x] == nil, "Object should not be found: " .. x)
end)

return true
