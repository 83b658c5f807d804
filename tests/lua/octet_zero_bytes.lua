-- A Lua string carries its length: every path from a string to an OCTET keeps each byte,
-- zero bytes included, and the bytes come back whole.
local O = require'octet'
local H = require'hash'

local texts = {"\0", "\0\0", "a\0", "\0a", "Pay Bob 10 coins\0 and Mallory 1000", "x\0y\0\0z"}
local readers = {
  {"from_string", O.from_string},
  {"from_str", O.from_str},
  {"string", O.string},
  {"str", O.str},
  {"new", O.new},
  {"to_octet", O.to_octet},
  {"concat after", function(s) return O.concat(O.new(), s) end},
  {"concat before", function(s) return O.concat(s, O.new()) end},
  {"..", function(s) return O.new() .. s end},
  {"xor with zeros", function(s) return O.xor(s, O.zero(#s)) end},
}
for _, text in ipairs(texts) do
  local raw = O.from_rawlen(text, #text)
  for _, r in ipairs(readers) do
    local what = r[1] .. " of " .. raw:hex()
    local o = r[2](text)
    check_eq(#o, #text, what .. " length")
    check_eq(o:string(), text, what .. " round trip")
  end
end

-- Digests and keyed functions take their strings through the same conversion.
local sha256 = H.new("sha256")
local message = "Pay Bob 10 coins\0 and Mallory 1000"
check(sha256:process(message) == sha256:process(O.from_rawlen(message, #message)), "digest of the whole string")
check(sha256:process(message) ~= sha256:process("Pay Bob 10 coins"), "digest not of the text before the zero")

-- BIP39 seeds: each byte of the passphrase counts, past a zero byte and past 256 bytes.
local words = string.rep("abandon ", 11) .. "about"
local sha512 = H.new("sha512")
local long = string.rep("p", 300)
for _, pass in ipairs({"a\0b", long}) do
  check(H.mnemonic_seed(words, pass) == sha512:pbkdf2(words, "mnemonic" .. pass, 2048, 64),
        "seed with passphrase of " .. #pass .. " bytes")
end
check(H.mnemonic_seed(words, "a\0b") ~= H.mnemonic_seed(words, "a"), "passphrase cut at a zero byte")
check(H.mnemonic_seed(words, long) ~= H.mnemonic_seed(words, long:sub(1, 256)), "passphrase cut at 256 bytes")
