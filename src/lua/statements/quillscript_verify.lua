-- Comparisons and e-mail checks. All are usable as conditions after If: a
-- failed check fails the engine's assertion, which there only makes the
-- branch false.

local lua_type = luatype or type
local find, sub = string.find, string.sub

-- Numbers by value, tables by length and serialisation, engine values by
-- their bytes; any other pair cannot be compared.
local function equal(a, b)
  local ta, tb = type(a), type(b)
  if ta == "number" and tb == "number" then return a == b end
  if ta == "table" and tb == "table" then
    if #a ~= #b then return false end
    return QUILL.serialize(a) == QUILL.serialize(b)
  end
  if isquill(ta) and isquill(tb) then return a:octet() == b:octet() end
  error("Comparison between incompatible types: " .. ta .. " and " .. tb, 3)
end

IfWhen("verify '' is equal to ''", function(x, y)
  QUILL.assert(equal(have(x), have(y)),
    "Verification fail: elements are not equal: " .. x .. " == " .. y)
end)

IfWhen("verify '' is not equal to ''", function(x, y)
  QUILL.assert(not equal(have(x), have(y)),
    "Verification fail: elements are equal: " .. x .. " == " .. y)
end)

IfWhen("verify '' is equal to '' in ''", function(x, y, z)
  QUILL.assert(equal(have(x), have({ z, y })),
    "Verification fail: elements are not equal: " .. x .. " == " .. z .. "." .. y)
end)

IfWhen("verify '' is not equal to '' in ''", function(x, y, z)
  QUILL.assert(not equal(have(x), have({ z, y })),
    "Verification fail: elements are equal: " .. x .. " == " .. z .. "." .. y)
end)

-- An operand of a numeric comparison: numbers and BIGs as they are, an
-- OCTET as the big-endian integer of its bytes.
local function numeric(v, which)
  local t = type(v)
  if t == "number" or t == "quillon.big" then return v end
  if t == "quillon.octet" then return BIG.new(v) end
  if isquill(t) then return v:octet() end
  error(which .. " argument invalid numeric type: " .. t, 3)
end

local function operands(x, y)
  local a, b = ACK[x], ACK[y]
  if a == nil then error("1st argument of numerical comparison is nil", 3) end
  if b == nil then error("2nd argument of numerical comparison is nil", 3) end
  return numeric(a, "1st"), numeric(b, "2nd")
end

IfWhen("number '' is less than ''", function(x, y)
  local a, b = operands(x, y)
  QUILL.assert(a < b, "Comparison fail: " .. x .. " is not less than " .. y)
end)

IfWhen("number '' is less or equal than ''", function(x, y)
  local a, b = operands(x, y)
  QUILL.assert(a <= b, "Comparison fail: " .. x .. " is not less or equal than " .. y)
end)

IfWhen("number '' is more than ''", function(x, y)
  local a, b = operands(x, y)
  QUILL.assert(b < a, "Comparison fail: " .. x .. " is not more than " .. y)
end)

IfWhen("number '' is more or equal than ''", function(x, y)
  local a, b = operands(x, y)
  QUILL.assert(b <= a, "Comparison fail: " .. x .. " is not more or equal than " .. y)
end)

-- E-mail address check: nil when the text passes, else why it fails. The
-- first rule that applies decides.
local function last_at(s)
  local at, from = nil, 1
  while true do
    local i = find(s, "@", from, true)
    if not i then return at end
    at, from = i, i + 1
  end
end

local function email_problem(s)
  local at = last_at(s)
  local user, domain = s, s
  if at then
    if at == #s then error("Invalid email, nothing after @: " .. s, 2) end
    user, domain = sub(s, 1, at - 1), sub(s, at + 1)
  end
  if #user > 64 then return "Local name must be less than 64 characters" end
  if #domain > 253 then return "Domain must be less than 253 characters" end
  if at and at >= 64 then return "Invalid @ symbol usage" end
  if sub(domain, 1, 1) == "." then return "first character in domainPart is a dot" end
  local quoted = find(user, '"', 1, true)
  if find(user, '"', 2, true) then return "Invalid usage of quotes" end
  if not quoted and find(user, "@", 1, true) then return "Invalid @ symbol usage in local part" end
  if not find(domain, ".", 1, true) then return "No TLD found in domain" end
  if find(domain, "..", 1, true) then return "Too many periods in domain" end
  if find(user, "..", 1, true) then return "Too many periods in local part" end
  if not find(s, "%w*%p*@+%w*%.?%w*") then return "Email pattern test failed" end
  return nil
end

local function text_of(v)
  if isquill(type(v)) then return v:octet():string() end
  return tostring(v)
end

IfWhen("verify '' is a email", function(name)
  local value = ACK[name]
  if not QUILL.assert(value ~= nil, "Object not found: " .. name) then return end
  local problem = email_problem(text_of(value))
  QUILL.assert(problem == nil, problem)
end)

IfWhen("verify '' contains a list of emails", function(name)
  local value = ACK[name]
  if not QUILL.assert(value ~= nil, "Object not found: " .. name) then return end
  if not QUILL.assert(lua_type(value) == "table", "Object is not a container: " .. name) then return end
  for _, member in sort_pairs(value) do
    local text = text_of(member)
    local problem = email_problem(text)
    if problem then QUILL.assert(false, problem .. " on email: " .. text) end
  end
end)

return true
