-- The six global conversions of the OCTET wrapper: encoded text to OCTET, plain text
-- and value types to encoded text, other values passed on or refused.

local hello = OCTET.from_string("hello")
local bytes = OCTET.from_hex("010203")
local tbl = {}

-- {function, argument, expected}: an OCTET expected means an OCTET with those bytes.
local cases = {
  { hex, "cafe", OCTET.from_hex("cafe") },
  { hex, "CAFE", OCTET.from_hex("cafe") },
  { hex, "hello", "68656c6c6f" },
  { hex, "abc", "616263" },                          -- odd length: plain text
  { hex, bytes, "010203" },
  { hex, 12, 12 }, { hex, tbl, tbl }, { hex, true, nil }, { hex, nil, nil },
  { bin, "00000001", OCTET.from_hex("01") },
  { bin, "hi", "0110100001101001" },
  { bin, bytes, "000000010000001000000011" },
  { bin, 3, 3 }, { bin, tbl, tbl }, { bin, false, nil },
  { base64, "aGVsbG8=", hello },
  { base64, "hello", "aGVsbG8=" },
  { base64, bytes, "AQID" },
  { base64, 7, 7 }, { base64, tbl, tbl }, { base64, true, nil },
  { url64, "aGVsbG8", hello },
  { url64, "a+b", "YSti" },                          -- "+" is not url64
  { url64, bytes, "AQID" },
  { url64, 7, 7 }, { url64, tbl, tbl },
  { base58, "Cn8eVZg", hello },
  { base58, "0OIl", OCTET.from_string("0OIl"):base58() },  -- letters outside the alphabet
  { base58, bytes, "Ldp" },
  { base58, 7, nil }, { base58, tbl, nil }, { base58, nil, nil },
}
for i, c in ipairs(cases) do
  local got = c[1](c[2])
  if type(c[3]) == "quillon.octet" then
    check(type(got) == "quillon.octet" and got == c[3], "conversion case " .. i)
  else
    check_eq(got, c[3], "conversion case " .. i)
  end
end
check_fails(function() base64(nil) end, "Internal data conversion on nil", "base64 of nil")
check_fails(function() url64(nil) end, "Internal data conversion on nil", "url64 of nil")

-- str: a text that passes an encoding is decoded back to text, trying url64, base64,
-- base58, hex and binary digits in that order; other text is returned as it is.
local str_cases = {
  { "cafe", OCTET.from_url64("cafe"):string() },     -- valid hex, but url64 comes first
  { "aGVsbG8=", "hello" },                           -- base64 only ("=" is not url64)
  { "a+b/", OCTET.from_base64("a+b/"):string() },
  { "hello world", "hello world" },                  -- the space fails every encoding
  { "!!", "!!" },
  { bytes, "\1\2\3" },
  { hello, "hello" },
}
for i, c in ipairs(str_cases) do
  check_eq(str(c[1]), c[2], "str case " .. i)
end
check(str("cafe") ~= "cafe", "str of valid hex text decodes it")
for _, bad in ipairs({"", 12, {}, true}) do
  check_fails(function() str(bad) end, "automatic str() conversion failed for type: " .. type(bad), "str of " .. tostring(bad))
end

print("conversions: ok")
