-- RLP of the Ethereum scenario: the published examples, array order, and refused encodings.
local ETH = require("crypto_ethereum")
local function X(text) if text == "" then return OCTET.new() end return OCTET.from_hex(text) end
local function S(text) return OCTET.from_string(text) end
-- A decoded item as text: hex for strings, brackets for lists.
local function show(item)
  if luatype(item) ~= "table" then return item:hex() or "" end
  local parts = {}
  for i, member in ipairs(item) do parts[i] = show(member) end
  return "[" .. table.concat(parts, ",") .. "]"
end
local LOREM = "Lorem ipsum dolor sit amet, consectetur adipisicing elit"

-- value, encoding, the decoding shown (nil: the value decodes to the bytes it was)
local ENCODINGS = {
  { S("dog"), "83646f67" },
  { { S("cat"), S("dog") }, "c88363617483646f67", "[636174,646f67]" },
  { X(""), "80" },
  { {}, "c0", "[]" },
  { X("00"), "00" },
  { X("0f"), "0f" },
  { X("7f"), "7f" },
  { X("80"), "8180" },
  { X("0400"), "820400" },
  { BIG.new(0), "80", "" },
  { BIG.new(15), "0f", "0f" },
  { BIG.new(1024), "820400", "0400" },
  { { {}, { {} }, { {}, { {} } } }, "c7c0c1c0c3c0c1c0", "[[],[[]],[[],[[]]]]" },
  { S(LOREM), "b838" .. S(LOREM):hex() },
  { X(string.rep("ab", 1024)), "b90400" .. string.rep("ab", 1024) },
}
for _, case in ipairs(ENCODINGS) do
  local encoded = ETH.encodeRLP(case[1])
  check_eq(encoded:hex(), case[2], "RLP of " .. case[2])
  local want = case[3] or case[1]:hex() or ""
  check_eq(show(ETH.decodeRLP(encoded)), want, "decoding of " .. case[2])
end
check_eq(#S(LOREM), 56, "the long-string example is 56 bytes")

-- A list is encoded in array order, however its members were inserted.
local list, want = {}, {}
for i = 200, 1, -1 do list[i] = BIG.new(i) end
for i = 1, 200 do want[i] = ETH.encodeRLP(BIG.new(i)):hex() end
local payload = table.concat(want)
check_eq(ETH.encodeRLP(list):hex(), "f90" .. string.format("%03x", #payload // 2) .. payload, "array order")

local NOT_ENCODED = {
  { 5, "Invalid data type for ETH RLP encoder: number" },
  { "dog", "Invalid data type for ETH RLP encoder: string" },
  { { true }, "Invalid data type for ETH RLP encoder: boolean" },
  { { a = S("x") }, "Invalid RLP list: not an array" },
  { { [1] = S("x"), [3] = S("y") }, "Invalid RLP list: not an array" },
}
for _, case in ipairs(NOT_ENCODED) do
  check_fails(function() ETH.encodeRLP(case[1]) end, case[2], case[2])
end

-- Nesting as deep as the decoder allows, then one level more.
local function wrap(s, levels)
  for _ = 1, levels do
    local n = #s
    local prefix = n < 56 and string.char(0xc0 + n)
      or (n < 256 and string.char(0xf8, n) or string.char(0xf9, n >> 8, n & 255))
    s = prefix .. s
  end
  return OCTET.from_rawlen(s, #s)
end
check(luatype(ETH.decodeRLP(wrap("", 1025))) == "table", "1025 nested lists decode")

local NOT_DECODED = {
  { "", "Invalid RLP: empty" },
  { "83646f", "Invalid RLP: truncated" },
  { "83646f6700", "Invalid RLP: trailing bytes" },
  { "8105", "Invalid RLP: non-canonical single byte" },
  { "b803646f67", "Invalid RLP: non-canonical length" },
  { "b90038" .. S(LOREM):hex(), "Invalid RLP: non-canonical length" },
  { "b838" .. S(LOREM):sub(1, 55):hex(), "Invalid RLP: truncated" },
  { "bbffffffff00", "Invalid RLP: truncated" },
  { "c88363617483646f", "Invalid RLP: truncated" },
  { "c28363617474", "Invalid RLP: truncated" },
  { "f803c0c0c0", "Invalid RLP: non-canonical length" },
  { "c0c0", "Invalid RLP: trailing bytes" },
}
for _, case in ipairs(NOT_DECODED) do
  check_fails(function() ETH.decodeRLP(X(case[1])) end, case[2], "decoding " .. case[1])
end
check_fails(function() ETH.decodeRLP(wrap("", 1026)) end, "Invalid RLP: nested too deep", "deep nesting")
check_fails(function() ETH.decodeRLP("c0") end, "Invalid RLP: not an octet", "a plain string")
