-- The contract parser: keys, arguments, records, section order, rules and messages.

-- Test statements: the debug ones exist in every section; these add arguments.
local seen = {}
-- Written into the registry directly: the When module holds this pattern too.
QUILL.when_steps["write string '' in ''"] = function(s, name) seen[#seen + 1] = s .. "/" .. name end
if not QUILL.if_steps["verify '' is equal to ''"] then IfWhen("verify '' is equal to ''", function() end) end
QUILL.given_steps["a '' named ''"] = function() end
QUILL.then_steps["print ''"] = function() end

-- The parser sets the exit code to 0 as it goes: put back the failing one,
-- so that a failed check after it still fails the test.
local function parse(text)
  QUILL:begin()
  local ok, res = pcall(QUILL.parse, QUILL, text)
  exitcode(1)
  if not ok then error(res, 0) end
  return res
end

local function parse_error(text)
  local ok, err = pcall(parse, text)
  check(not ok, "parse should fail: " .. text)
  return err
end

-- Normalisation of keys: line, target state, key.
local keys = {
  { "Given I have a 'string' named 'my secret'", "given", "a '' named ''" },
  { "Then print the 'hash'", "then", "print ''" },
  { "Then print the 'hash'", "thenif", "print ''" },
  { "When I create the hash of 'x' using 'sha512'", "when", "create the hash of '' using ''" },
  { "And I verify 'a' is equal to 'b'", "if", "verify '' is equal to ''" },
  { "Given I have a valid 'keys'", "given", "a ''" },
  { "EndIf", "endif", "endif" },
  { "When I create an 'ecdh' key", "when", "create an '' key" },
  { "When an 'x' is all inside 'y'", "when", "a '' is in ''" },
  { "If that 'x' is known as   'y'", "if", " '' is ''" },
  { "When I write 'it's' here", "when", "write ''s' here" },
}
for _, case in ipairs(keys) do
  check_eq(QUILL.normalize(case[1], case[2]), case[3], case[1])
end

-- Records: arguments underscored, source trimmed, states before and after.
check(parse("rule check version 2.0.0\n\n# comment\nGiven debug\n  When I write string 'hello world' in 'greeting'  \nThen print the 'greeting'\n"), "parse")
check_eq(#QUILL.AST, 3, "records")
local r = QUILL.AST[2]
check_eq(r.id, 2, "id")
check_eq(r.args[1], "hello_world", "arg 1")
check_eq(r.args[2], "greeting", "arg 2")
check_eq(r.source, "When I write string 'hello world' in 'greeting'", "source")
check_eq(r.from, "given", "from")
check_eq(r.to, "when", "to")
check_eq(r.section, "when", "section")
check_eq(r.hook, QUILL.when_steps["write string '' in ''"], "hook")
check_eq(QUILL.AST[3].args[1], "greeting", "then arg")
check(QUILL.checks.version, "version rule read")

-- Empty arguments, case-insensitive prefixes, branch states.
check(parse("GIVEN debug\nif I verify '' is equal to 'b'\nAND verify 'a' is equal to 'b'\nwhen debug\nThen print 'x'\nendif\nWhen debug\n"), "branch parse")
local sections = {}
for i, x in ipairs(QUILL.AST) do sections[i] = x.section end
check_eq(table.concat(sections, ","), "given,if,if,whenif,thenif,endif,when", "sections")
check_eq(QUILL.AST[2].args[1], "", "empty argument")

-- Too short: nothing parsed, no failure.
check_eq(parse("Given\n"), false, "too short")
check_eq(#QUILL.AST, 0, "no records")

-- Failures and their messages.
local failures = {
  { "Given debug\nWhen debug\nGiven debug\n", "Given debug\n    Invalid transition from: when" },
  { "When debug\nThen debug\n", "When debug\n    Invalid transition from: init" },
  { "rule check version 2.0.0\nAnd debug\n", "And debug\n    Invalid transition from: rule" },
  { "Given debug\nIf verify 'a' is equal to 'b'\nEndIf\n", "EndIf\n    Invalid transition from: if" },
  { "Given debug\nIf verify 'a' is equal to 'b'\nWhen debug\nIf verify 'a' is equal to 'b'\n",
    "Invalid transition from: whenif" },
  { "Given debug\nWhen debug\nEndIf\nAnd debug\n", "Invalid transition from: when" },
  { "Given debug\nIf verify 'a' is equal to 'b'\nThen debug\nEndIf\nAnd debug\n",
    "And debug\n    Invalid transition from: endif" },
  { "\n\n  Given debug\n# note\n\nGiven: debug\n", "Invalid Quillscript line 4: 'Given: debug'" },
  { "Given debug\nFrobnicate the world\n", "Invalid Quillscript line 2: 'Frobnicate the world'" },
  { "Given debug\n" .. string.rep("x", 1100) .. "\n", "Invalid Quillscript line 2: " .. string.rep("x", 1100) },
  { "Given debug\nWhen I frobnicate 'x'\n", "Quillscript pattern not found (when): When I frobnicate 'x'" },
  { "Given debug\nIf debug\nWhen debug\n", "Quillscript pattern not found (if): If debug" },
  { "Given debug\nIf verify 'a' is equal to 'b'\nWhen nothing\n", "Quillscript pattern not found (when): When nothing" },
  { "Given debug\nWhen I write string 'x in 'y'\n", "Quillscript pattern not found (when)" },
  { "Given debug\nWhen " .. string.rep("y", 1100) .. "\n", "strcasecmp: arg #1 MAX_LINE limit hit" },
  { "rule frobnicate\n", "Rule invalid: rule frobnicate" },
  { "rule input encoding\nGiven debug\n", "Rule invalid: rule input encoding" },
  { "rule check version\nGiven debug\n", "Rule invalid: rule check version" },
  { "rule set hash\nGiven debug\n", "Rule invalid: rule set hash" },
  { "rule input encoding klingon\n", "Input encoding not found: klingon" },
  { "rule output encoding\nGiven debug\n", "guess_outcast called with nil argument" },
  { "rule input format yaml\n", "Conversion format not supported: yaml" },
  { "rule check version two\n", "Could not extract version number(s) from" },
  { "rule check version 2.0.0x\n", "must begin with + or - to denote a prerelease or a build" },
}
for _, case in ipairs(failures) do
  local err = parse_error(case[1])
  check(string.find(err, case[2], 1, true), string.format("message [%s] lacks [%s]", err, case[2]))
end

-- Non-strict matching drops what it cannot match; a missing scenario only warns.
check(parse("rule unknown ignore\nScenario 'nosuch': nothing here\nGiven I frobnicate\nGiven debug\nWhen I frobnicate\n"), "lenient parse")
check_eq(#QUILL.AST, 1, "only the debug statement")
check(SCENARIOS["quillscript_nosuch"], "scenario marked")
check_eq(QUILL.traceback[1], " .  Scenario 'nosuch'", "scenario trace")
CONF.parser.strict_match = true

-- Rules set the configuration while parsing.
local saved_encoding = CONF.output.encoding
parse("rule set hash SHA512\nrule set foo 12\nrule set flag true\nrule output encoding hex\nrule input encoding url64\nrule collision ignore\nGiven debug\n")
check_eq(CONF.hash, "sha512", "set hash")
check_eq(CONF.foo, 12, "set number")
check_eq(CONF.flag, true, "set boolean")
check_eq(CONF.output.encoding.name, "hex", "output encoding")
check_eq(CONF.output.encoding.fun(O.from_hex("0a0b")), "0a0b", "output conversion")
check_eq(CONF.input.encoding.encoding, "url64", "input encoding")
check_eq(CONF.heap.check_collision, false, "collision ignore")
check_eq(QUILL.checks.version, false, "no version rule")
parse("rule caller portico-mw\nrule output ast\nrule output versioning\nrule input untagged\nrule input format CBOR\nrule check version 2\n")
check_eq(CONF.parser.strict_match, false, "portico strict")
check_eq(CONF.output.AST, true, "ast")
check_eq(CONF.input.format.name, "cbor", "cbor format")
check(QUILL.checks.version, "version 2 read")

-- Conflicting registrations.
check_fails(function() When("write string '' in ''", print) end, "Conflicting WHEN statement loaded by scenario: write string '' in ''", "when conflict")
check_fails(function() IfWhen("write string '' in ''", print) end, "Conflicting IF-WHEN statement loaded by scenario: write string '' in ''", "ifwhen conflict")
check_fails(function() IfWhen("verify '' is equal to ''", print) end, "Conflicting IF-WHEN statement loaded by scenario", "ifwhen twice")
check_eq(Given, nil, "Given removed")
check_eq(Then, nil, "Then removed")

-- A registry entry that is not a function.
QUILL.when_steps["broken"] = true
check(string.find(parse_error("Given debug\nWhen broken\n"), "Quillscript function missing: broken", 1, true), "function missing")
QUILL.when_steps["broken"] = nil
