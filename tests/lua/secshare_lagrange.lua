-- conf: rngseed=hex:5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed5eed
-- Shamir sharing over 2^256 - 189: any quorum recomposes the secret, fewer do
-- not; bad counts, secrets and shares are refused with their cause.
load_scenario("quillscript_secshare")

local P = LAG.prime
check_eq(P:octet():hex(), "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff43", "prime")

local function subsets(list, k)
  local res = {}
  local function pick(start, chosen)
    if #chosen == k then res[#res + 1] = { table.unpack(chosen) } return end
    for i = start, #list do
      chosen[#chosen + 1] = list[i]
      pick(i + 1, chosen)
      chosen[#chosen] = nil
    end
  end
  pick(1, {})
  return res
end

-- 5 shares, quorum 3: every 3 of them (in any order), 4 or 5 give the secret;
-- no 2 of them do.
local secret = O.from_hex("7a" .. string.rep("c3", 31))
local shares, s = LAG.create_shared_secret(5, 3, secret)
check_eq(#shares, 5, "five shares")
check(s == BIG.new(secret), "second result is the secret")
local xs = {}
for i, share in ipairs(shares) do
  check(share.x < P and share.y < P and share.x ~= BIG.new(0), "share " .. i .. " in the field")
  check(not xs[share.x:hex()], "x values differ")
  xs[share.x:hex()] = true
end
for size, recomposes in pairs({ [2] = false, [3] = true, [4] = true, [5] = true }) do
  for _, subset in ipairs(subsets(shares, size)) do
    check_eq(LAG.compose_shared_secret(subset) == s, recomposes, size .. " shares recompose")
  end
end
check(LAG.compose_shared_secret({ shares[5], shares[1], shares[3] }) == s, "order does not matter")
check(LAG.compose_shared_secret({ a = shares[2], b = shares[4], c = shares[5] }) == s,
      "a dictionary of shares")

-- Quorum 1: every share holds the secret itself.
local single = LAG.create_shared_secret(3, 1, secret)
for i, share in ipairs(single) do
  check(share.y == s, "quorum 1: y of share " .. i)
  check(LAG.compose_shared_secret({ share }) == s, "quorum 1: share " .. i .. " alone")
end

-- Secrets: the bytes of a BIG below P, without a leading zero byte.
local TOO_BIG = "Secret exceeds maximum BIG size: 32 bytes or the size of the choosen prime"
local secrets = {
  { "00" .. string.rep("c3", 31), TOO_BIG },
  { "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff43", TOO_BIG },
  { "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff44", TOO_BIG },
  { "01" .. string.rep("00", 32), TOO_BIG },
  { string.rep("11", 49), TOO_BIG },
  { "", TOO_BIG, O.from_string("") },
  { "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff42" },
  { "00" },
  { "01" },
}
for _, case in ipairs(secrets) do
  local hex, refused = case[1], case[2]
  if refused then
    local bytes = case[3] or O.from_hex(hex)
    check_fails(function() LAG.create_shared_secret(3, 2, bytes) end, refused, "secret " .. hex)
  else
    local made = LAG.create_shared_secret(3, 2, O.from_hex(hex))
    check_eq(LAG.compose_shared_secret({ made[1], made[3] }):octet():hex(), hex, "secret " .. hex)
  end
end
check_fails(function() LAG.create_shared_secret(3, 2, "text") end, "the secret is not an OCTET", "a string")

-- Counts: integers, 1 <= quorum < total <= 1000.
local E = "Error calling create_shared_secret: "
local counts = {
  { 5, 5, E .. "quorum (5) must be smaller than total (5)" },
  { 3, 7, E .. "quorum (7) must be smaller than total (3)" },
  { 1, 1, E .. "quorum (1) must be smaller than total (1)" },
  { 2.5, 1, E .. "total (2.5) must be an integer" },
  { 5, 1.5, E .. "quorum (1.5) must be an integer" },
  { 5, 0, E .. "quorum (0) must be at least 1" },
  { 0, -2, E .. "quorum (-2) must be at least 1" },
  { -3, -5, E .. "quorum (-5) must be at least 1" },
  { 1001, 3, E .. "total (1001) must be at most 1000" },
  { 1000, 1 },
  { 2, 1 },
  { 5.0, 2.0 },
}
for _, case in ipairs(counts) do
  local total, quorum, refused = case[1], case[2], case[3]
  local what = "total " .. tostring(total) .. ", quorum " .. tostring(quorum)
  if refused then
    check_fails(function() LAG.create_shared_secret(total, quorum, secret) end, refused, what)
  else
    check_eq(#LAG.create_shared_secret(total, quorum, secret), math.floor(total), what)
  end
end

-- Shares to compose: x non-zero and unique in the field.
local C = "Error calling compose_shared_secret: "
local a, b = shares[1], shares[2]
local bad_shares = {
  { { a, b, a }, C .. "shares 1 and 3 have the same x" },
  { { a, { x = a.x, y = b.y } }, C .. "shares 1 and 2 have the same x" },
  { { a, { x = a.x + P, y = a.y } }, C .. "shares 1 and 2 have the same x" },
  { { a, { x = BIG.new(0), y = b.y } }, C .. "share 2 has x = 0" },
  { { { x = P, y = b.y }, a }, C .. "share 1 has x = 0" },
  { {}, C .. "no shares given" },
  { { a, { x = a.x } }, C .. "share 2 is not a pair of big integers x and y" },
  { { a, O.from_hex("01") }, C .. "share 2 is not a pair of big integers x and y" },
}
for i, case in ipairs(bad_shares) do
  check_fails(function() LAG.compose_shared_secret(case[1]) end, case[2], "bad shares " .. i)
end
