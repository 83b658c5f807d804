-- Numbers of the statements: read from text and computed with checks. They
-- are the interpreter's 32-bit integers and single-precision floats; a value
-- beyond 32 bits signed, a result that would wrap round or an operand that a
-- float cannot hold exactly fails instead of giving a wrong number. Shared
-- by the When, array and dictionary statements.

local lua_type = luatype or type
local tonumber = tonumber
local mtype, tointeger = math.type, math.tointeger
local match, byte = string.match, string.byte

local INT_MAX, INT_MIN = 2147483647, -2147483648
local OVERFLOW = "Overflow of number object over 32bit signed size"

-- Reading ------------------------------------------------------------------------

local function digit_value(c)
  if c >= 48 and c <= 57 then return c - 48 end
  if c >= 97 and c <= 122 then return c - 87 end
  if c >= 65 and c <= 90 then return c - 55 end
  return 99
end

-- An integer in the base, or nil when a character is no digit of it; a value
-- beyond 32 bits signed raises instead of wrapping round.
local function integer_in_base(text, base)
  local sign, digits = match(text, "^%s*([-+]?)(%w+)%s*$")
  if not digits then return nil end
  -- negative values accumulate downwards: INT_MIN has no positive twin
  local negative, n = sign == "-", 0
  for i = 1, #digits do
    local d = digit_value(byte(digits, i))
    if d >= base then return nil end
    if negative then
      -- n * base - d < INT_MIN, without computing it
      if n < (INT_MIN + d + base - 1) // base then error(OVERFLOW, 0) end
      n = n * base - d
    else
      if n > (INT_MAX - d) // base then error(OVERFLOW, 0) end
      n = n * base + d
    end
  end
  return n
end

-- A number from text, or nil; integers beyond 32 bits signed raise.
local function read_number(text)
  if lua_type(text) == "number" then return text end
  if lua_type(text) ~= "string" then return nil end
  local sign, hex = match(text, "^%s*([-+]?)0[xX](%x+)%s*$")
  if hex then return integer_in_base(sign .. hex, 16) end
  local n = tonumber(text)
  if n == nil then return nil end
  if mtype(n) == "float" then
    -- integer text that did not fit, or a float beyond the integer range
    if not match(text, "[.eEnN]") then error(OVERFLOW, 0) end
    if n > INT_MAX or n < INT_MIN then error(OVERFLOW, 0) end
  end
  return n
end

-- Arithmetic ---------------------------------------------------------------------

local function checked_float(n)
  if mtype(n) == "integer" and tointeger(n + 0.0) ~= n then
    error("Loss of precision converting integer to single-precision float: " .. n, 0)
  end
  return n
end

local function finite(r)
  if r ~= r or r == math.huge or r == -math.huge then
    error("Overflow of number object over single-precision float range", 0)
  end
  return r
end

local function integers(a, b)
  return mtype(a) == "integer" and mtype(b) == "integer"
end

local NUMBER_OPS = {
  ["+"] = function(a, b)
    if integers(a, b) then
      local r = a + b
      if (b > 0 and r < a) or (b < 0 and r > a) then error(OVERFLOW, 0) end
      return r
    end
    return finite(checked_float(a) + checked_float(b))
  end,
  ["-"] = function(a, b)
    if integers(a, b) then
      local r = a - b
      if (b < 0 and r < a) or (b > 0 and r > a) then error(OVERFLOW, 0) end
      return r
    end
    return finite(checked_float(a) - checked_float(b))
  end,
  ["*"] = function(a, b)
    if integers(a, b) then
      if a == 0 or b == 0 then return 0 end
      local r = a * b
      if r // b ~= a or (a == -1 and b == INT_MIN) or (b == -1 and a == INT_MIN) then
        error(OVERFLOW, 0)
      end
      return r
    end
    return finite(checked_float(a) * checked_float(b))
  end,
  ["/"] = function(a, b)
    if b == 0 then error("Division by zero", 0) end
    return finite(checked_float(a) / checked_float(b))
  end,
  ["%"] = function(a, b)
    if b == 0 then error("Division by zero", 0) end
    if integers(a, b) then return a % b end
    return finite(checked_float(a) % checked_float(b))
  end,
}

return {
  read = read_number,
  read_in_base = integer_in_base,
  ops = NUMBER_OPS,
  add = NUMBER_OPS["+"],
}
