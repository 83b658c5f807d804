-- The parser's native text helpers.
check_eq(parse_prefix(""), "", "empty line")
check_eq(parse_prefix("   "), "", "blank line")
check_eq(parse_prefix("  Given I have"), "given", "first word lowered")
check_eq(parse_prefix("IF x"), "if", "IF")
check_eq(parse_prefix(string.rep("a", 1023)), string.rep("a", 1023), "1023 letters")
check_eq(parse_prefix(string.rep("a", 1024)), nil, "1024 letters")
check_eq(parse_prefix(string.rep(" ", 1024) .. "x"), nil, "1024 spaces")
check_fails(function() parse_prefix({}) end, "string expected", "non-string")

check_eq(strcasecmp("  Given I", "given i"), true, "leading space ignored")
check_eq(strcasecmp("given i ", "given i"), false, "trailing space counts")
check_eq(strcasecmp("", ""), true, "empty texts")
check_fails(function() strcasecmp(string.rep("a", 1025), "a") end, "strcasecmp: arg #1 MAX_LINE limit hit", "long arg 1")
check_fails(function() strcasecmp("a", string.rep("a", 1025)) end, "strcasecmp: arg #2 MAX_LINE limit hit", "long arg 2")

check_eq(trim("  a b \n"), "a b", "trim")
check_eq(trim(" \t "), "", "trim blank")
check_eq(trimq("'ecdh'"), "ecdh", "trimq")
check_eq(trimq(" 'ecdh' "), "ecdh", "trimq with spaces")
check_eq(trimq('"ecdh"'), '"ecdh"', "trimq keeps double quotes")

local cases = {
  -- text, first, rest
  {'{"a":1} {"b":2}', '{"a":1}', ' {"b":2}'},
  {'{}', '{}', ''},
  {'  [1,[2]]x', '  [1,[2]]', 'x'},
  {'{"a":"}"}', '{"a":"}"}', ''},                   -- a bracket inside a string
  {'{"a":"x\\"}"}[]', '{"a":"x\\"}"}', '[]'},       -- an escaped quote inside a string
  {'{"a":"[[["}', '{"a":"[[["}', ''},
}
for _, c in ipairs(cases) do
  local first, rest = jsontok(c[1])
  check_eq(first, c[2], "jsontok first of " .. c[1])
  check_eq(rest, c[3], "jsontok rest of " .. c[1])
end
check_eq(jsontok(""), nil, "jsontok empty")
check_eq(jsontok("   "), nil, "jsontok blank")
check_eq(jsontok("x"), nil, "jsontok not JSON")
check_fails(function() jsontok('{"a":1') end, "JSON as malformed beginning or end", "unbalanced")
check_fails(function() jsontok('{"a":"}') end, "JSON as malformed beginning or end", "unterminated string")
