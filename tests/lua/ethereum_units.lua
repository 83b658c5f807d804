-- Units and whole numbers of the Ethereum scenario: exact decimal reading and wei conversions.
local ETH = require("crypto_ethereum")
local D = BIG.from_decimal
local MAX = "115792089237316195423570985008687907853269984665640564039457584007913129639935" -- 2^256 - 1

-- amount, unit, wei
local TO_WEI = {
  { "1", "ether", "1000000000000000000" },
  { "1", "gwei", "1000000000" },
  { "20", "gwei", "20000000000" },
  { "7", "wei", "7" },
  { "0", "ether", "0" },
  -- above the pairing curve's order, below 2^256: exact
  { "100000000000000000000000000000000000000000000000000000000000", "ether",
    "100000000000000000000000000000000000000000000000000000000000000000000000000000" },
  { MAX, "wei", MAX },
}
for _, case in ipairs(TO_WEI) do
  local wei = ETH.to_wei(D(case[1]), case[2])
  check_eq(wei:decimal(), case[3], case[1] .. " " .. case[2])
  check_eq(ETH.from_wei(wei, case[2]):decimal(), case[1], "back to " .. case[2])
end
check_eq(ETH.from_wei(D("1999999999999999999"), "ether"):decimal(), "1", "rounded down")
check_eq(ETH.from_wei(D("999999999"), "gwei"):decimal(), "0", "below one gwei")
for _, case in ipairs({ { "115792089237316195423570985008687907853269984665640564039458", "ether" },
                        { "115792089237316195423570985008687907853269984665640564039457584007913129640", "gwei" } }) do
  check_fails(function() ETH.to_wei(D(case[1]), case[2]) end,
              "Amount too large: " .. case[1] .. " " .. case[2] .. " is 2^256 wei or more", case[1])
end
check_fails(function() ETH.to_wei(D("1"), "finney") end, "Unknown ethereum unit: finney", "unknown unit")

-- Whole numbers: decimal text, or an integer the interpreter holds exactly.
local DECIMALS = { { "21000", "21000" }, { 21000, "21000" }, { 2147483647, "2147483647" }, { "0", "0" },
                   { "20000000000", "20000000000" }, { MAX, MAX } }
for _, case in ipairs(DECIMALS) do
  check_eq(ETH.decimal(case[1], "gas limit"):decimal(), case[2], "decimal " .. tostring(case[1]))
end
local NOT_DECIMALS = { 2e10, 1.5, -1, "-1", "", "1.5", "2e10", " 1", "0x10",
                       "115792089237316195423570985008687907853269984665640564039457584007913129639936" }
for _, bad in ipairs(NOT_DECIMALS) do
  check_fails(function() ETH.decimal(bad, "gas price") end, "Invalid gas price: " .. tostring(bad), tostring(bad))
end
for _, bad in ipairs({ true, {}, OCTET.from_hex("01") }) do
  check_fails(function() ETH.decimal(bad, "gas price") end, "Invalid gas price: " .. type(bad), type(bad))
end
