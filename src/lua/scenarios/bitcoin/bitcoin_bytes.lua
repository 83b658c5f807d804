-- Byte helpers of the Bitcoin modules: hex constants, single bytes, joining
-- many OCTETs, and unsigned integers as numbers or BIGs.

local format = string.format

local B = {}

function B.bytes(text)
  if text == "" then return OCTET.new() end
  return OCTET.from_hex(text)
end

function B.byte(n)
  return OCTET.from_hex(format("%02x", n))
end

function B.first_byte(o)
  return o:sub(1, 1):array()[1]
end

-- Joins OCTETs pairwise, so that a long list costs n log n byte copies.
function B.join(parts)
  local n = #parts
  if n == 0 then return OCTET.new() end
  while n > 1 do
    local merged = {}
    for i = 1, n - 1, 2 do merged[#merged + 1] = parts[i] .. parts[i + 1] end
    if n % 2 == 1 then merged[#merged + 1] = parts[n] end
    parts, n = merged, #merged
  end
  return parts[1]
end

-- A BIG of an unsigned integer given as an integer number, a BIG or big-endian bytes.
function B.as_big(n)
  local t = type(n)
  if t == "quillon.big" then return n end
  if t == "number" then
    if math.type(n) ~= "integer" or n < 0 then
      error("Invalid unsigned integer: " .. tostring(n), 3)
    end
    return BIG.from_decimal(format("%d", n))
  end
  if t == "quillon.octet" then return BIG.new(n) end
  error("Invalid unsigned integer type: " .. t, 3)
end

-- A plain number when the value fits the interpreter's integers, else the BIG.
function B.small(big)
  local b = big:octet()
  if #b < 4 or (#b == 4 and B.first_byte(b) < 128) then return big:int() end
  return big
end

return B
