-- Contract call data and return values of the Ethereum scenario: ERC-20, store(bytes), checks.
local ETH = require("crypto_ethereum")
local function X(text) return OCTET.from_hex(text) end
local function word(hex) return string.rep("0", 64 - #hex) .. hex end
local A = "7e5f4552091a69125d5dfcb7b8c2659029395bdf"
local B = "3535353535353535353535353535353535353535"

-- builder, arguments, call data
local CALLS = {
  { ETH.erc20.transfer, { X(A), 1 }, "a9059cbb" .. word(A) .. word("1") },
  { ETH.erc20.transfer, { "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf", BIG.new(1000) }, "a9059cbb" .. word(A) .. word("3e8") },
  { ETH.erc20.balanceOf, { X(A) }, "70a08231" .. word(A) },
  { ETH.erc20.approve, { X(B), "1000000000000000000" }, "095ea7b3" .. word(B) .. word("de0b6b3a7640000") },
  { ETH.erc20.allowance, { X(A), X(B) }, "dd62ed3e" .. word(A) .. word(B) },
  { ETH.erc20.transferFrom, { X(A), X(B), X("ff") }, "23b872dd" .. word(A) .. word(B) .. word("ff") },
  { ETH.erc20.decimals, {}, "313ce567" },
  { ETH.erc20.name, {}, "06fdde03" },
  { ETH.erc20.symbol, {}, "95d89b41" },
  { ETH.erc20.totalSupply, {}, "18160ddd" },
  { ETH.faucet.transfer, { X(A) }, "1a695230" .. word(A) },
  { ETH.data_contract_builder("set", { "bool", "uint8" }), { true, 255 }, "7efb290a" .. word("1") .. word("ff") },
  { ETH.data_contract_builder("set", { "bool", "uint8" }), { false, 0 }, "7efb290a" .. word("") .. word("") },
  { ETH.data_contract_builder("put", { "uint256" }), { BIG.new(X(string.rep("ff", 32))) }, "3f81a2c0" .. string.rep("f", 64) },
}
for i, case in ipairs(CALLS) do
  check_eq(case[1](table.unpack(case[2])):hex(), case[3], "call " .. i)
end

-- Arguments and types that would give wrong call data are refused.
local set = ETH.data_contract_builder("set", { "bool", "uint8" })
local transfer = ETH.erc20.transfer
local REFUSED = {
  { function() ETH.data_contract_builder("f", { "string" }) end, "Unknown data type" },
  { function() ETH.data_contract_builder("f", { "uint" }) end, "Unknown data type" },
  { function() ETH.data_contract_builder("f", { "uint7" }) end, "Unknown data type" },
  { function() ETH.data_contract_builder("f", { "uint264" }) end, "Unknown data type" },
  { function() set(true, 256) end, "Value out of range for uint8: 256" },
  { function() set(true, -1) end, "Invalid uint8 argument: number" },
  { function() set(true, 1.5) end, "Invalid uint8 argument: number" },
  { function() set(1, 1) end, "Invalid bool argument: number" },
  { function() set(true) end, "Wrong number of arguments for set(bool,uint8): 1" },
  { function() transfer(X(A):sub(1, 19), 1) end, "Invalid address argument: not 20 bytes" },
  { function() transfer(BIG.new(5), 1) end, "Invalid address argument: not 20 bytes" },
  { function() transfer(X(A), BIG.new(X("01" .. string.rep("00", 32)))) end, "Value out of range for uint256: " },
  { function() transfer(X(A), "1e18") end, "Invalid uint256 argument: string" },
}
for _, case in ipairs(REFUSED) do check_fails(case[1], case[2], case[2]) end

-- store(bytes): offset, length, content padded to 32 bytes.
local STORED = {
  { "616263", 100 },
  { string.rep("61", 32), 100 },
  { string.rep("61", 33), 132 },
}
for _, case in ipairs(STORED) do
  local data = ETH.make_storage_data(X(case[1]))
  check_eq(#data, case[2], "store of " .. #case[1] // 2 .. " bytes")
  local content = case[1] .. string.rep("0", (64 - #case[1] % 64) % 64)
  check_eq(data:hex(), "b374012b" .. word("20") .. word(string.format("%x", #case[1] // 2)) .. content, "store layout")
end
check_eq(ETH.make_storage_data(OCTET.new()):hex(), "b374012b" .. word("20") .. word(""), "store of nothing")
check_fails(function() ETH.make_storage_data({}) end, "Invalid data type for ethereum call data: table", "a table")

-- Return values, as hex text (0x optional) or OCTET.
local NAME = word("20") .. word("d") .. "5175696c6c6f6e20546f6b656e" .. string.rep("0", 38)
check_eq(ETH.erc20return.balanceOf("0x" .. word("3e8"))[1]:decimal(), "1000", "balanceOf")
check_eq(ETH.erc20return.transfer(word("1"))[1], true, "transfer true")
check_eq(ETH.erc20return.transfer(X(word("")))[1], false, "transfer false")
check_eq(ETH.erc20return.decimals(word("12"))[1]:decimal(), "18", "decimals")
check_eq(ETH.erc20return.name(NAME)[1]:string(), "Quillon Token", "name")
check_eq(#ETH.erc20return.symbol(word("20") .. word(""))[1], 0, "empty symbol")
local pair = ETH.contract_return_builder({ "address", "bool" })(word(A) .. word("2"))
check_eq(pair[1]:hex(), A, "address result")
check_eq(pair[2], true, "bool result")

local BAD_RETURNS = {
  { function() ETH.erc20return.balanceOf(word("1"):sub(3)) end, "Invalid return data: too short" },
  { function() ETH.erc20return.name(word("40") .. word("1")) end, "Invalid return data: too short" },
  { function() ETH.erc20return.name(word("20") .. word("21") .. string.rep("00", 32)) end, "Invalid return data: too short" },
  { function() ETH.erc20return.name(string.rep("ff", 32) .. word("0")) end, "Invalid return data: too short" },
  { function() ETH.erc20return.name("zz") end, "Invalid return data: not a hex text" },
  { function() ETH.contract_return_builder({ "bytes32" }) end, "Unknown data type" },
}
for _, case in ipairs(BAD_RETURNS) do check_fails(case[1], case[2], case[2]) end
