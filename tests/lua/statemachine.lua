-- statemachine: the parser's machine, driven through a table of lines.

local MACHINE = require('statemachine')

local function fail(fmt, ...) error(string.format(fmt, ...), 2) end

-- The parser's transition table.
local events = {
  { name = "enter_rule", from = { "init", "rule", "scenario" }, to = "rule" },
  { name = "enter_scenario", from = { "init", "rule", "scenario" }, to = "scenario" },
  { name = "enter_given", from = { "init", "rule", "scenario", "given" }, to = "given" },
  { name = "enter_when", from = { "given", "when", "then", "endif" }, to = "when" },
  { name = "enter_then", from = { "given", "when", "then", "endif" }, to = "then" },
  { name = "enter_if", from = { "if", "given", "when", "then", "endif" }, to = "if" },
  { name = "enter_whenif", from = { "if", "whenif", "thenif" }, to = "whenif" },
  { name = "enter_thenif", from = { "if", "whenif", "thenif" }, to = "thenif" },
  { name = "enter_endif", from = { "whenif", "thenif" }, to = "endif" },
}
local and_from = { "given", "when", "then", "if", "whenif", "thenif" }
for _, state in ipairs(and_from) do
  events[#events + 1] = { name = "enter_and", from = state, to = state }
end

local calls = {}
local function record(machine, event, from, to, ctx)
  -- the state is already the target when the handler runs
  calls[#calls + 1] = table.concat({ event, from, to, machine.current, ctx and ctx.msg or "-" }, " ")
end
local callbacks = {}
for _, state in ipairs({ "rule", "scenario", "given", "when", "then", "if", "whenif", "thenif", "endif" }) do
  callbacks["on" .. state] = record
end

local function new_machine()
  return MACHINE.create({ initial = "init", events = events, callbacks = callbacks })
end

-- A contract as a list of prefixes; a prefix whose event is refused shows
-- as false and leaves the state unchanged.
local cases = {
  { { "rule", "scenario", "given", "and", "when", "then", "when" },
    { true, true, true, true, true, true, true }, "when" },
  { { "given", "if", "and", "whenif", "thenif", "endif", "then" },
    { true, true, true, true, true, true, true }, "then" },
  { { "and" }, { false }, "init" },
  { { "when" }, { false }, "init" },
  { { "rule", "and" }, { true, false }, "rule" },
  { { "given", "if", "endif" }, { true, true, false }, "if" },
  { { "given", "if", "whenif", "endif", "and" }, { true, true, true, true, false }, "endif" },
  { { "given", "when", "given" }, { true, true, false }, "when" },
  { { "given", "if", "whenif", "if" }, { true, true, true, false }, "whenif" },
}
for i, case in ipairs(cases) do
  local m = new_machine()
  for j, prefix in ipairs(case[1]) do
    local before = m.current
    local ok = m["enter_" .. prefix](m, { msg = prefix })
    if ok ~= case[2][j] then fail("case %d line %d (%s): expected %s", i, j, prefix, tostring(case[2][j])) end
    if not ok and m.current ~= before then fail("case %d line %d: a refused event changed the state", i, j) end
  end
  if m.current ~= case[3] then fail("case %d: final state %s, expected %s", i, m.current, case[3]) end
end

-- Handler arguments, and no handler for a refused event.
calls = {}
local m = new_machine()
m:enter_given({ msg = "Given x" })
m:enter_and({ msg = "and y" })
m:enter_rule({ msg = "rule z" })
local expected = { "enter_given init given given Given x", "enter_and given given given and y" }
if #calls ~= #expected then fail("handler calls: %d", #calls) end
for i = 1, #expected do
  if calls[i] ~= expected[i] then fail("handler call %d: %s", i, calls[i]) end
end

-- Queries.
if not m:is("given") or m:is("when") then fail("is") end
if not m:can("enter_when") or m:can("enter_rule") or not m:cannot("enter_endif") then fail("can") end
if m.enter_nothing ~= nil then fail("unknown events are absent") end

-- A handler set on the machine later, errors passing through, "*" states.
local n = MACHINE.create({ initial = "a", events = {
  { name = "go", from = "a", to = "b" },
  { name = "reset", from = "*", to = "a" },
} })
local seen
n.onb = function(machine, event, from, to) seen = event .. ":" .. from .. ">" .. to end
if not n:go() or seen ~= "go:a>b" then fail("late handler: %s", tostring(seen)) end
n.ona = function() error("handler failed") end
local ok, err = pcall(n.reset, n)
if ok or not tostring(err):find("handler failed", 1, true) then fail("handler error must pass through") end
if n.current ~= "a" then fail("state set before the handler") end

local bad_ok = pcall(MACHINE.create, { events = { { name = "can", from = "a", to = "b" } } })
if bad_ok then fail("reserved event names are refused") end

print("statemachine: ok")
