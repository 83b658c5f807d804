-- Shamir's secret sharing over the field of P = 2^256 - 189, the largest
-- prime below 2^256: shares are points of a random polynomial whose constant
-- term is the secret, and any quorum of them gives it back by Lagrange
-- interpolation at zero.
--
-- BIG's own `*` and `-` work modulo the order of the pairing groups, so
-- every step here names P through the explicit modular functions.

local lua_type = luatype or type
local floor = math.floor

local LAG = {}

local PRIME_HEX = "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff43"
local PRIME_BYTES = 32
local P = BIG.new(O.from_hex(PRIME_HEX))
assert(P:octet() == O.from_hex(PRIME_HEX), "Lagrange interpolation prime is not 2^256 - 189")
LAG.prime = P

-- The largest number of shares of one secret. Making shares and composing
-- them grow with the square of the count; this bound keeps a run short.
LAG.MAX_SHARES = 1000

local ZERO = BIG.new(0)
local ONE = BIG.new(1)

local function fail(text)
  error("Error calling create_shared_secret: " .. text, 3)
end

local function is_integer(n)
  return lua_type(n) == "number" and n == floor(n) and n > -math.huge and n < math.huge
end

local function check_counts(total, quorum)
  if not is_integer(total) then fail("total (" .. tostring(total) .. ") must be an integer") end
  if not is_integer(quorum) then fail("quorum (" .. tostring(quorum) .. ") must be an integer") end
  if quorum >= total then
    fail("quorum (" .. tostring(quorum) .. ") must be smaller than total (" .. tostring(total) .. ")")
  end
  if quorum < 1 then fail("quorum (" .. tostring(quorum) .. ") must be at least 1") end
  if total > LAG.MAX_SHARES then
    fail("total (" .. tostring(total) .. ") must be at most " .. LAG.MAX_SHARES)
  end
end

-- The secret as a BIG below P. Its bytes must be exactly the BIG's shortest
-- form, so a leading zero byte (which the BIG would drop) is refused too: the
-- composed secret would come back without it.
local function secret_big(secret)
  if type(secret) == "quillon.big" then secret = secret:octet() end
  if type(secret) ~= "quillon.octet" then fail("the secret is not an OCTET") end
  local s = #secret <= PRIME_BYTES and BIG.new(secret) or nil
  if not s or s:octet() ~= secret or s >= P then
    error("Secret exceeds maximum BIG size: " .. PRIME_BYTES
          .. " bytes or the size of the choosen prime", 3)
  end
  return s
end

-- f(x) by Horner's rule, with every product and sum reduced modulo P.
local function evaluate(coefficients, x)
  local y = coefficients[#coefficients]
  for k = #coefficients - 1, 1, -1 do
    y = (BIG.modmul(y, x, P) + coefficients[k]) % P
  end
  return y
end

-- A fresh x: non-zero and unlike every x drawn before (`used`, by hex).
local function draw_x(used)
  while true do
    local x = BIG.modrand(P)
    local key = x:hex()
    if x ~= ZERO and not used[key] then
      used[key] = true
      return x
    end
  end
end

-- `total` shares of `secret` (an OCTET), any `quorum` of which recompose
-- it; the second result is the secret as a BIG. Random draws: the quorum - 1
-- coefficients first, then the x of each share in turn.
function LAG.create_shared_secret(total, quorum, secret)
  check_counts(total, quorum)
  local s = secret_big(secret)
  local coefficients = { s }
  for k = 2, quorum do coefficients[k] = BIG.modrand(P) end
  local shares, used = {}, {}
  for i = 1, total do
    local x = draw_x(used)
    shares[i] = { x = x, y = evaluate(coefficients, x) }
  end
  return shares, s
end

-- The shares of a list, or of a dictionary in the order of its keys, each
-- checked to be {x, y} of BIGs, with x non-zero and unique in the field.
local function shares_of(given)
  local function refuse(text) error("Error calling compose_shared_secret: " .. text, 4) end
  if lua_type(given) ~= "table" then refuse("the shares are not a table") end
  local list = {}
  if #given > 0 then
    for i, share in ipairs(given) do list[i] = share end
  else
    for _, share in sort_pairs(given) do list[#list + 1] = share end
  end
  if #list == 0 then refuse("no shares given") end
  local xs, seen = {}, {}
  for i, share in ipairs(list) do
    if lua_type(share) ~= "table" or type(share.x) ~= "quillon.big"
       or type(share.y) ~= "quillon.big" then
      refuse("share " .. i .. " is not a pair of big integers x and y")
    end
    local x = share.x % P
    if x == ZERO then refuse("share " .. i .. " has x = 0") end
    local key = x:hex()
    if seen[key] then
      refuse("shares " .. seen[key] .. " and " .. i .. " have the same x")
    end
    seen[key] = i
    xs[i] = x
  end
  return list, xs
end

-- The secret: the interpolating polynomial of the shares, at zero.
function LAG.compose_shared_secret(given)
  local shares, xs = shares_of(given)
  local q = #shares
  local start = q % 2 == 0 and BIG.modsub(P, ONE, P) or ONE
  local sum = ZERO
  for i = 1, q do
    local num, den = start, ONE
    for j = 1, q do
      if j ~= i then
        num = BIG.modmul(num, xs[j], P)
        den = BIG.modmul(den, BIG.modsub(xs[i], xs[j], P), P)
      end
    end
    local term = BIG.modmul(shares[i].y, BIG.moddiv(num, den, P), P)
    sum = (sum + term) % P
  end
  return sum
end

return LAG
