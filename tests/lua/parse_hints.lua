-- The parse hints and the failure texts of the engine: what is told, and what is kept out.
local HINTS = require('parse_hints')

-- A comment is a "#" after white space, outside quoted names and values.
for _, c in ipairs({
  { "and I have my 'keys'   # Alice's keyring", "and I have my 'keys'" },
  { "When I write string 'a #1' in 'x'", nil },
  { "Given I have a 'string' named 'item#1'", nil },
  { "Then print 'x' #", "Then print 'x'" },
}) do
  check_eq(HINTS.without_comment(c[1]), c[2], c[1])
end

for _, c in ipairs({
  { "a \"string\" named \"x\"", true }, { "a \226\128\152string\226\128\153", true },
  { "a \226\128\156string\226\128\157", true }, { "a `string`", true }, { "a 'string' named 'x'", false },
}) do
  check_eq(HINTS.has_wrong_quotes(c[1]), c[2], c[1])
end

-- At most three suggestions, nearest first, then in text order; none when nothing is near.
local registry = {
  ["create the hash of ''"] = true, ["create the hash of '' using ''"] = true,
  ["create the hasp of ''"] = true, ["create the hast of ''"] = true, ["create the hass of ''"] = true,
  ["create the signature of ''"] = true,
}
local near = HINTS.nearest(registry, "create the hash of ''")
check_eq(#near, 3, "three at most")
check_eq(near[1], "create the hash of ''", "the nearest first")
check_eq(near[2], "create the hasp of ''", "then in text order")
check_eq(#HINTS.nearest(registry, "frobnicate the world entirely"), 0, "nothing near")

for _, c in ipairs({
  { "given", "am ''", "Given I am ''" }, { "given", "a '' named ''", "Given I have a '' named ''" },
  { "given", "my name is in a '' named ''", "Given my name is in a '' named ''" },
  { "given", "nothing", "Given nothing" }, { "when", "create the hash of ''", "When I create the hash of ''" },
  { "if", "verify '' is equal to ''", "If I verify '' is equal to ''" }, { "then", "print ''", "Then print ''" },
}) do
  check_eq(HINTS.shown(c[1], c[2]), c[3], c[2])
end

-- Our scripts' positions are taken off a reason, however many were stacked on it.
for _, c in ipairs({
  { '[string "quillscript_ecdh"]:194: Cannot find object: x', "Cannot find object: x" },
  { '[string "a"]:1: [string "b"]:22: deep', "deep" },
  { 'DATA: [string "json"]:3: bad', "DATA: bad" },
  { "Cannot find object: x", "Cannot find object: x" },
  { "Invalid Quillscript line 3: 'x'", "Invalid Quillscript line 3: 'x'" },
}) do
  check_eq(QUILL.reason(c[1]), c[2], c[1])
end

-- The account of a failure is one line, whatever the reason holds.
check_eq(QUILL.fail(4, "When I x", "first\n    second", { "hint" }), "line 4: When I x: first second; hint",
         "one line")
check_eq(QUILL.fail(nil, nil, "DATA: not JSON"), "DATA: not JSON", "without a statement")
