-- Averages and deviations over numbers and value types, computed as BIGs.
-- A value type counts as the decimal number its bytes spell.

stats = {}

local function engine_assert(cond, msg)
  local quill = rawget(_G, "QUILL")
  if quill and quill.assert then return quill.assert(cond, msg) end
  if not cond then error(msg, 3) end
end

local function to_big(v)
  if luatype(v) == "number" then return BIG.from_decimal(tostring(v)) end
  local t = type(v)
  if isquill(t) then
    local o = t == "quillon.octet" and v or v:octet()
    return BIG.from_decimal(o:string())
  end
  error("Unknown type for number", 3)
end

-- Adds b to the sum a, refusing a sum that wrapped round.
local function add(a, b)
  local sum = a + b
  engine_assert(not (sum < a), "Overflow in sum")
  return sum
end

function stats.average(t)
  local sum, count = BIG.new(0), 0
  for _, v in ipairs(t) do
    sum = add(sum, to_big(v))
    count = count + 1
  end
  if count == 0 then error("No numbers in array", 2) end
  return sum / BIG.new(count)
end

function stats.variance(t)
  local values = {}
  for i, v in ipairs(t) do values[i] = to_big(v) end
  if #values < 2 then error("Not enough numbers (at least 2)", 2) end
  local m = stats.average(t)
  local sum = BIG.new(0)
  for _, v in ipairs(values) do
    -- BIGs have no sign: take the distance from the mean
    local d = v < m and m - v or v - m
    sum = add(sum, d * d)
  end
  return sum / BIG.new(#values - 1)
end

function stats.standardDeviation(t)
  return BIG.sqrt(stats.variance(t))
end

return stats
