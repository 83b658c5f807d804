-- BIG as scripts use it (BIG and INT), with the integer square root.

local big = require('big')

-- Newton's iteration from n down: x shrinks until it stops moving.
function big.sqrt(n)
  local zero = big.new(0)
  if n == zero then return n end
  local two = big.new(2)
  local x = n
  local next_x = (x + n / x) / two
  while next_x < x do
    x = next_x
    next_x = (x + n / x) / two
  end
  return x
end

return big
