-- The runner: input import, section switch, branches, the relaxed assertion,
-- failures and the printed result.

-- Test statements over the heap.
QUILL.given_steps["a '' named ''"] = function(definition, name)
  local value = KIN[name]
  if value == nil then value = IN[name] end
  TMP = guess_conversion(value, definition)
  TMP.name = name
  ACK[name] = operate_conversion(TMP)
  TMP = {}
end
QUILL.given_steps["input is seen"] = function()
  SEEN_INPUT = { IN = IN, KIN = KIN }
end
When("set '' to ''", function(name, text)
  if ACK[name] then return empty(name) end
  ACK[name] = O.from_string(text)
  new_codec(name, { encoding = "string" })
end)
When("input is seen", function() SEEN_INPUT = { IN = IN, KIN = KIN } end)
When("count ''", function(name) COUNTS[name] = (COUNTS[name] or 0) + 1 end)
When("fail with ''", function(msg) error(msg) end)
When("put a string in ack", function() ACK.bad = "plain" end)
When("make the table ''", function(name) ACK[name] = {} end)
When("put a string into ''", function(name) have(name).bad = "plain" end)
When("put a string into the keyring", function() ACK.keys.bad = "plain" end)
-- Behind the engine's back, naming nothing: a replaced object, and one removed and made
-- again after a collection (which may give the new one the old one's memory).
When("swap a bad table into ack", function() ACK.x = { inner = { "plain" } } end)
When("remake a bad table in ack", function()
  ACK.x = nil
  collectgarbage("collect")
  ACK.x = { bad = "plain" }
end)
When("make garbage", function() GARBAGE_KB = #string.rep("x", 4 << 20) >> 10 end)
When("measure the heap", function() HEAP_KB = collectgarbage("count") end)
IfWhen("'' is ''", function(name, text)
  COUNTS["cond " .. name] = (COUNTS["cond " .. name] or 0) + 1
  QUILL.assert(have(name) == O.from_string(text), "not equal: " .. name)
end)
QUILL.then_steps["print ''"] = function(name)
  OUT[name] = guess_outcast(check_codec(name))(have(name))
end

-- One run: the printed lines, or the error.
local function run(text, data, keys)
  COUNTS = {}
  return run_contract(text, data, keys)
end

local function output(text, data, keys)
  local ok, err, out = run(text, data, keys)
  check(ok, "run failed: " .. tostring(err))
  return out
end

local function failure(text, data, keys)
  local ok, err, out = run(text, data, keys)
  check(not ok, "run should fail: " .. text)
  check_eq(out, "", "nothing printed on failure")
  return err
end

local V200 = "rule check version 2.0.0\n"

-- Only rules: an empty result.
check_eq(output(V200 .. "rule set x 1\n"), "[]", "rules only")
check_eq(output("Given\n"), "[]", "too short")

-- Objects through the heap, keys underscored, written back with their codec.
check_eq(output(V200 .. "Given I have a 'hex' named 'my key'\nWhen I set 'greeting' to 'hello world'\nThen print 'my key'\nThen print 'greeting'\n",
                '{"my key": "0a0b"}'),
         '{"greeting":"hello_world","my_key":"0a0b"}', "hex and string")

-- During the first statement after Given the inputs are gone.
output(V200 .. "Given input is seen\nWhen input is seen\n", '{"a": "x"}', '{"b": "y"}')
check(next(SEEN_INPUT.IN) == nil and next(SEEN_INPUT.KIN) == nil, "inputs emptied")
output(V200 .. "Given input is seen\n", '{"a b": {"c d": "x"}}', '{"b": "y"}')
check_eq(SEEN_INPUT.IN.a_b.c_d, "x", "nested keys underscored")
check_eq(SEEN_INPUT.KIN.b, "y", "keys imported")
check_eq(DATA, nil, "DATA cleared")
check_eq(QUILL.inputs.data, true, "data noted")

-- Name collisions between DATA and KEYS.
check(string.find(failure(V200 .. "Given input is seen\n", '{"x": "1"}', '{"x": "2"}'),
      "Object name collision in input: x", 1, true), "collision")
check_eq(output(V200 .. "rule collision ignore\nGiven I have a 'string' named 'x'\nThen print 'x'\n",
                '{"x": "in"}', '{"x": "kin"}'), '{"x":"kin"}', "KIN wins")
CONF.heap.check_collision = true

-- A failed statement ends the run; its message is traced.
local err = failure(V200 .. "Given input is seen\nWhen I fail with 'boom'\nWhen I count 'after'\n")
check(string.find(err, "When I fail with 'boom'", 1, true), "source line raised: " .. err)
check_eq(COUNTS.after, nil, "later statements do not run")
check(string.find(QUILL.traceback[#QUILL.traceback], "[!] ", 1, true), "error traced")
check(string.find(QUILL.traceback[#QUILL.traceback], "boom", 1, true), "message traced")
failure(V200 .. "Given input is seen\nWhen I set 'x' to 'a'\nWhen I set 'x' to 'b'\n")
check(string.find(failure(V200 .. "Given input is seen\nIf 'nothing' is 'x'\nWhen I count 'a'\nEndIf\n"),
      "If 'nothing' is 'x'", 1, true), "a condition raising another error ends the run")

-- Branches: every condition runs; a false one skips the body; EndIf resumes.
local base = V200 .. "Given input is seen\nWhen I set 'a' to 'yes'\n"
output(base .. "If 'a' is 'no'\nAnd 'a' is 'yes'\nWhen I count 'body'\nThen print 'a'\nEndIf\nWhen I count 'after'\n")
check_eq(COUNTS["cond a"], 2, "both conditions evaluated")
check_eq(COUNTS.body, nil, "body skipped")
check_eq(COUNTS.after, 1, "after the branch")
check_eq(output(base .. "If 'a' is 'yes'\nWhen I count 'body'\nThen print 'a'\nEndIf\n"),
         '{"a":"yes"}', "valid branch")
check_eq(COUNTS.body, 1, "body ran")
-- A failing assertion inside a valid branch ends the branch, not the run.
check_eq(output(base .. "If 'a' is 'yes'\nWhen I set 'a' to 'again'\nWhen I count 'body'\nEndIf\nThen print 'a'\n"),
         '{"a":"yes"}', "relaxed assertion in the body")
check_eq(COUNTS.body, nil, "rest of branch skipped")
-- The next If starts valid again; a branch left open runs to the end.
output(base .. "If 'a' is 'no'\nWhen I count 'one'\nEndIf\nIf 'a' is 'yes'\nWhen I count 'two'\n")
check_eq(COUNTS.one, nil, "first branch false")
check_eq(COUNTS.two, 1, "second branch valid")
-- Outside a branch the assertion fails the run.
failure(base .. "When 'a' is 'no'\n")
check_eq(QUILL.branch, false, "branch flag down")

-- The heap guard refuses plain strings in ACK before the next statement.
CONF.heapguard = true
check(string.find(failure(V200 .. "Given input is seen\nWhen put a string in ack\nWhen I count 'x'\n"),
      "Quillguard detected an invalid value in HEAP: type string", 1, true), "heap guard")
local MANY = {}
for i = 1, 300 do MANY[i] = "When I set 'v" .. i .. "' to 'a'\n" end
MANY = table.concat(MANY)
-- It also sees a bad value put in place into an object the statement named, or into the
-- keyring, and one stored in an object a later statement replaces; and, from statements that
-- name nothing, a bad object stored anew, in place of another, or in the place of one removed
-- and collected within the statement, however many objects the heap holds.
local guarded = {
  "When I make the table 'x'\nWhen put a string into 'x'\nWhen I count 'x'\n",
  "When I make the table 'keys'\nWhen put a string into the keyring\nWhen I count 'x'\n",
  "When I set 'x' to 'a'\nWhen I count 'x'\nWhen put a string in ack\nWhen I count 'x'\n",
  "When I make the table 'x'\nWhen I count 'x'\nWhen swap a bad table into ack\nWhen I count 'y'\n",
  "When I make the table 'x'\nWhen I count 'x'\nWhen remake a bad table in ack\nWhen I count 'y'\n",
  -- Among many objects, each looked at long before.
  MANY .. "When put a string in ack\nWhen I count 'x'\n",
}
for i, body in ipairs(guarded) do
  ACK = {}
  check(string.find(failure(V200 .. "Given input is seen\n" .. body),
        "Quillguard detected an invalid value in HEAP: type string", 1, true), "heap guard " .. i)
end
CONF.heapguard = false
output(V200 .. "Given input is seen\nWhen put a string in ack\nWhen I count 'x'\n")

-- The garbage a statement leaves is collected before the heap grows by much.
output(V200 .. "Given input is seen\nWhen make garbage\nWhen measure the heap\n")
check(HEAP_KB < GARBAGE_KB, "garbage collected between statements: " .. HEAP_KB .. " KB")

-- have, empty and Iam.
QUILL:begin()
ACK.f = false
ACK.d = { e = { g = 1 } }
check_fails(function() have("f") end, "Cannot find object: f", "false object")
check_eq(have({ "d", "e", "g" }), 1, "have over a path")
check_fails(function() have({ "d", "x" }) end, "Cannot find object: x", "missing level")
check_fails(function() empty("d") end, "Cannot overwrite existing object: d", "empty")
check_fails(function() Iam() end, "No identity specified in WHO", "no identity")
Iam("Alice")
check_eq(WHO, "Alice", "identity")
check_fails(function() Iam("Bob") end, "Identity already defined in WHO", "identity twice")
exitcode(1)

-- Serialisation.
local ser = QUILL.serialize({ a = O.from_hex("0102"), b = 5 })
check_eq(ser:hex(), O.from_string("Kab5"):hex() .. "000102", "serialize table")
local parts = serialize({ z = { y = true, x = O.from_hex("ff") }, a = "s" })
check_eq(parts.strings, "Kasxytrue", "strings part: nested keys not written")
parts = serialize({ b = "t", a = { 2, 1 } })
check_eq(parts.strings, "K1221bt", "arrays by index")
check_eq(QUILL.serialize(12):string(), "12", "number")
check_eq(QUILL.serialize("txt"):string(), "txt", "string")
check_eq(QUILL.serialize(O.from_hex("aa")):hex(), "aa", "octet")
check_fails(function() QUILL.serialize(true) end, "Cannot convert value to octet: boolean", "boolean")
check_fails(function() serialize(1) end, "Cannot serialize: not a table", "not a table")
check_fails(function() serialize({ 1, x = 2 }) end, nil, "mixed keys")
