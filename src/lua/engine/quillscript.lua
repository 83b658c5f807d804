-- The Quillscript engine (the global QUILL): the statement registries, the
-- parser that turns a contract into statement records, the runner that
-- executes them over the heap, the heap access and checks shared by every
-- statement set, the branch flags, the engine's assertion and error exit,
-- and the trace. Its data layer (quillscript_data) is loaded at the end.

local lua_type = luatype or type
local pairs, ipairs, next, tostring, tonumber = pairs, ipairs, next, tostring, tonumber
local find, gsub, lower, sub, match = string.find, string.gsub, string.lower, string.sub, string.match
local unpack = table.unpack

-- How far the heap may grow past its size after the last full collection
-- before the runner collects again.
local HEAP_GROWTH = 1.25

-- The values the heap guard has checked, as keys (raw identity, no __eq);
-- weak, so it keeps no removed object alive.
local function guard_memory()
  return setmetatable({}, { __mode = "k" })
end

local QUILL = {
  given_steps = {},
  when_steps = {},
  if_steps = {},
  then_steps = {},
  endif_steps = { endif = function() end },
  schemas = {},
  branch = false,
  branch_valid = false,
  id = 0,
  AST = {},
  traceback = {},
  -- Empty outside a contract, so plain Lua scripts can use the codecs that consult it.
  CODEC = {},
  checks = { version = false },
  OK = true,
  guarded = {},
  collect_above = 0,
  shapes = {},
}

-- Registration ---------------------------------------------------------------

-- Each registry has a lookup index: lowercased pattern -> pattern. Matching is
-- case-insensitive, so a lookup on the lowercased key finds what a scan with
-- strcasecmp would; entries written into a registry directly are found by the
-- scan that follows a failed lookup.
local INDEX = setmetatable({}, { __mode = "k" })

local function index_of(registry)
  local idx = INDEX[registry]
  if not idx then
    idx = {}
    for pattern in pairs(registry) do
      local k = lower(pattern)
      if idx[k] == nil then idx[k] = pattern end
    end
    INDEX[registry] = idx
  end
  return idx
end

local function register(registry, pattern, fn)
  registry[pattern] = fn
  local idx = index_of(registry)
  local k = lower(pattern)
  if idx[k] == nil then idx[k] = pattern end
end

function Given(pattern, fn)
  if QUILL.given_steps[pattern] ~= nil then
    error("Conflicting GIVEN statement loaded by scenario: " .. pattern, 2)
  end
  register(QUILL.given_steps, pattern, fn)
end

function When(pattern, fn)
  if QUILL.when_steps[pattern] ~= nil then
    error("Conflicting WHEN statement loaded by scenario: " .. pattern, 2)
  end
  register(QUILL.when_steps, pattern, fn)
end

function IfWhen(pattern, fn)
  if QUILL.if_steps[pattern] ~= nil or QUILL.when_steps[pattern] ~= nil then
    error("Conflicting IF-WHEN statement loaded by scenario: " .. pattern, 2)
  end
  register(QUILL.if_steps, pattern, fn)
  register(QUILL.when_steps, pattern, fn)
end

function Then(pattern, fn)
  if QUILL.then_steps[pattern] ~= nil then
    error("Conflicting THEN statement loaded by scenario : " .. pattern, 2)
  end
  register(QUILL.then_steps, pattern, fn)
end

-- Trace ----------------------------------------------------------------------

function QUILL:trace(text)
  text = trim(tostring(text))
  if sub(text, 1, 1) == "[" then
    self.traceback[#self.traceback + 1] = text
  else
    self.traceback[#self.traceback + 1] = " .  " .. text
  end
end

function QUILL:ftrace(text)
  self.traceback[#self.traceback + 1] = " D  QUILL:" .. trim(tostring(text))
end

function QUILL:wtrace(text)
  self.traceback[#self.traceback + 1] = " W  QUILL:" .. trim(tostring(text))
end

function debug_traceback()
  for _, line in ipairs(QUILL.traceback) do warn(line) end
end

function debug_heap_dump()
  warn(INSPECT.inspect({
    a_GIVEN_in = IN, b_GIVEN_in = KIN, c_WHEN_ack = ACK, d_THEN_out = OUT,
  }))
end

function QUILL.heap()
  return { IN = IN, KIN = KIN, TMP = TMP, ACK = ACK, OUT = OUT }
end

function QUILL.debug()
  debug_traceback()
  debug_heap_dump()
end

function QUILL.debug_json()
  write(JSON.encode({
    TRACE = QUILL.traceback,
    HEAP = { IN = IN, TMP = TMP, ACK = ACK, OUT = OUT },
  }))
end

-- Failure texts ----------------------------------------------------------------

-- A message without the interpreter's position prefixes ('[string "x"]:12: '):
-- those name our own scripts, not the contract. The full text goes to the
-- debug lines.
function QUILL.reason(err)
  local text = tostring(err)
  local bare = gsub(text, '%[string "[^"]*"%]:%d+: ', "")
  repeat
    local before = bare
    bare = gsub(bare, "^[%w_%.]+:%d+: ", "")
  until bare == before
  if bare ~= text then xxx(text, 3) end
  return bare
end

-- The line a person reads first when the run fails: where, what was written,
-- why. The host logs it last.
function QUILL.fail(line, source, reason, hints)
  local text = reason
  if source then text = source .. ": " .. text end
  if line then text = "line " .. line .. ": " .. text end
  if hints and #hints > 0 then text = text .. "; " .. table.concat(hints, "; ") end
  QUILL.failure = (gsub(text, "%s*\n%s*", " "))
  return QUILL.failure
end

-- One notice for the first failed check of a statement inside a branch.
function QUILL.branch_false(message)
  local x = QUILL.current
  if not x or QUILL.noticed == x.id then return end
  QUILL.noticed = x.id
  local text = "line " .. x.line .. ": " .. x.source .. ": " .. tostring(message)
  notice((gsub(text, "%s*\n%s*", " ")) .. " (the branch is skipped)")
end

-- Assertion and identity -----------------------------------------------------

-- Inside a branch a failed assertion only makes the branch false; outside it
-- fails the statement.
function QUILL.assert(condition, message)
  if condition then return true end
  QUILL.branch_valid = false
  if QUILL.branch then
    QUILL:trace(message)
    QUILL.branch_false(message)
    return
  end
  QUILL:trace("ERR " .. tostring(message))
  QUILL.OK = false
  exitcode(1)
  error(message, 2)
end

-- Heap access ----------------------------------------------------------------

-- The heap object of that name, or at that path of names through nested
-- tables; a missing one fails.
function have(obj)
  local ack = ACK or {}
  if lua_type(obj) == "table" then
    local v = ack
    for _, name in ipairs(obj) do
      v = lua_type(v) == "table" and v[uscore(name)] or nil
      if not v then error("Cannot find object: " .. name, 2) end
    end
    return v
  end
  local v = ack[uscore(obj)]
  if not v then error("Cannot find object: " .. obj, 2) end
  return v
end

-- Through the engine's assertion, so that inside a branch an object that
-- exists already makes the branch false instead of failing the run.
function empty(name)
  if ACK[uscore(name)] then
    QUILL.assert(false, "Cannot overwrite existing object: " .. tostring(name))
  end
end

-- Whether a statement may create the object. Inside a branch a taken name
-- only makes the branch false, so the statement must then stop rather than
-- overwrite the object.
function QUILL.free(name)
  empty(name)
  return ACK[uscore(name)] == nil
end

-- The heap object of that name, which must be a table.
function QUILL.table_object(name)
  local t = have(name)
  if lua_type(t) ~= "table" then error("Object is not a table: " .. name, 0) end
  return t
end

-- The keys of a table in a fixed order (numbers first, then strings), so that
-- reductions and sums visit members the same way on every run.
function QUILL.sorted_keys(t)
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = k end
  table.sort(keys, function(x, y)
    local tx, ty = lua_type(x), lua_type(y)
    if tx ~= ty then return tx < ty end
    if tx == "number" or tx == "string" then return x < y end
    return tostring(x) < tostring(y)
  end)
  return keys
end

-- Stores a new object with its codec; a refused codec leaves no object behind.
function QUILL.store(name, value, parameters, clone)
  ACK[name] = value
  local ok, err = pcall(new_codec, name, parameters, clone)
  if not ok then
    ACK[name] = nil
    error(err, 0)
  end
end

-- The quilltype recorded for a heap object that is a table, or nil. Heap and
-- codecs are read as scripts see them, through the globals ACK and QUILL.
local function heap_quilltype(name)
  if lua_type(ACK) ~= "table" or lua_type(ACK[name]) ~= "table" then return nil end
  local codecs = lua_type(_G.QUILL) == "table" and _G.QUILL.CODEC
  local codec = codecs and codecs[name]
  return codec and codec.quilltype
end

-- The number of entries when every key has the wanted type, else false.
local function count_keys(t, key_type)
  local n = 0
  for k in pairs(t) do
    if lua_type(k) ~= key_type then return false end
    n = n + 1
  end
  return n
end

-- A name asks the heap object's codec; a table answers by its keys.
function isarray(x)
  if not x then
    warn("Argument of isarray() is nil")
    return false
  end
  local t = lua_type(x)
  if t == "string" then return heap_quilltype(x) == "array" end
  if t == "table" then return count_keys(x, "number") end
  return false
end

function isdictionary(x)
  if not x then
    warn("Argument of isdictionary() is nil")
    return false
  end
  local t = lua_type(x)
  if t == "string" then
    local q = heap_quilltype(x)
    return q == "dictionary" or q == "schema"
  end
  if t == "table" then return count_keys(x, "string") end
  return false
end

-- Names and nesting of the heap tables, never their values: the only heap
-- dump that diagnostics print on their own.
local function heap_schema()
  return INSPECT.inspect({ SCHEMA = QUILL.heap() }, { schema = true })
end

-- The heap guard's test of one value.
function quillguard(v)
  local t = type(v)
  if t == "number" or t == "boolean" or isquill(t) then return end
  warn(heap_schema())
  error("Quillguard detected an invalid value in HEAP: type " .. t, 2)
end

-- The error exit of a failed statement. It names the failure, prints the
-- engine's trace and the shape of the heap (names and nesting, never
-- values, so no key material reaches the diagnostics) and raises.
function fatal(msg)
  pcall(function()
    if lua_type(msg) == "string" then warn(trim(msg)) end
    debug_traceback()
    warn(heap_schema())
  end)
  error(msg or "fatal error", 0)
end

function Iam(name)
  if name then
    QUILL.assert(not WHO, "Identity already defined in WHO")
    QUILL.assert(lua_type(name) == "string", "Own name not a string")
    WHO = name
  else
    QUILL.assert(WHO, "No identity specified in WHO")
  end
end

-- Serialisation --------------------------------------------------------------

function QUILL.serialize(value)
  local t = type(value)
  if t == "table" then
    local s = serialize(value)
    return OCTET.from_string(s.strings) .. s.octets
  elseif t == "number" then
    return OCTET.from_string(tostring(value))
  elseif t == "string" then
    return OCTET.from_string(value)
  elseif isquill(t) then
    return value:octet()
  end
  error("Cannot convert value to octet: " .. t, 2)
end

-- Parser: rules and scenarios -------------------------------------------------

-- The runs of the pattern (by default, of non-space characters) in the text.
function strtok(text, pattern)
  if text == nil then return {} end
  QUILL.assert(lua_type(text) == "string", "strtok error: argument is not a string")
  local res, n = {}, 0
  for word in string.gmatch(text, pattern or "%S+") do
    n = n + 1
    res[n] = word
  end
  return res
end

local function set_value(v)
  local n = tonumber(v)
  if n ~= nil then return n end
  if v == "true" then return true end
  if v == "false" then return false end
  return v
end

local function check_version(text)
  local wanted = V(text)
  if wanted == QUILLON_VERSION then
    act("Quillscript version match: " .. tostring(QUILLON_VERSION))
  elseif wanted < QUILLON_VERSION then
    warn("Quillscript written for an older version: " .. text)
  else
    warn("Quillscript written for a newer version: " .. text)
  end
  QUILL.checks.version = true
  return true
end

-- Each rule: words 2 and on of the lowercased line; returns true when applied.
local function apply_rule(w)
  local a, b, c = w[2], w[3], w[4]
  if a == "check" and b == "version" and c then return check_version(c) end
  if a == "input" then
    if b == "encoding" and c then CONF.input.encoding = input_encoding(c); return true end
    if b == "format" and c then CONF.input.format = get_format(c); return true end
    if b == "untagged" then CONF.input.tagged = false; return true end
  elseif a == "output" then
    if b == "encoding" then CONF.output.encoding = { fun = guess_outcast(c), name = c }; return true end
    if b == "format" then CONF.output.format = get_format(c); return true end
    if b == "versioning" then CONF.output.versioning = true; return true end
    if b == "ast" then CONF.output.AST = true; return true end
  elseif a == "unknown" and b == "ignore" then
    CONF.parser.strict_match = false
    return true
  elseif a == "collision" and b == "ignore" then
    CONF.heap.check_collision = false
    return true
  elseif a == "caller" and b == "portico-mw" then
    CONF.parser.strict_match = false
    CONF.heap.check_collision = false
    return true
  elseif a == "set" and b and c then
    CONF[b] = set_value(c)
    return true
  end
  return false
end

local function onrule(_, _, _, _, ctx)
  local line = ctx.msg
  local words = strtok(lower(trim((gsub(line, " +", " ")))))
  if not apply_rule(words) then
    QUILL.fail(ctx.Z.line, line, "Rule invalid", { require("parse_hints").RULES })
    error("Rule invalid: " .. line, 0)
  end
  act(line)
end

local function onscenario(_, _, _, _, ctx)
  local head = match(lower(ctx.msg), "^[^:]*")
  local words = strtok(head)
  local name = words[2]
  if not name then return end
  if not load_scenario("quillscript_" .. trimq(name)) then
    ctx.Z.missing_scenarios[#ctx.Z.missing_scenarios + 1] = trimq(name)
  end
  ctx.Z:trace("Scenario " .. name)
end

-- Parser: statements -----------------------------------------------------------

local REGISTRY = {
  given = { "given_steps", "given" }, when = { "when_steps", "when" },
  ["then"] = { "then_steps", "then" }, ["if"] = { "if_steps", "if" },
  whenif = { "when_steps", "when" }, thenif = { "then_steps", "then" },
  endif = { "endif_steps", "endif" },
}

local function replace_first(s, what, with)
  local i, j = find(s, what, 1, true)
  if not i then return s end
  return sub(s, 1, i - 1) .. with .. sub(s, j + 1)
end

local function replace_leading(s, what, with)
  if find(s, what, 1, true) == 1 then return with .. sub(s, #what + 1) end
  return s
end

local LEADING = { "when ", "then ", "given ", "if ", "and " }

-- The key of a statement line: its arguments collapsed to '' and the words
-- that carry no meaning dropped, in a fixed order of steps.
function QUILL.normalize(line, to)
  local k = gsub(line, "'[^']*'", "''")
  k = replace_first(k, " I ", " ")
  k = lower(k)
  if to == "then" or to == "thenif" then k = replace_first(k, " the ", " ") end
  if to == "given" then
    k = replace_first(k, " the ", " a ")
    k = replace_first(k, " have ", " ")
  end
  for i = 1, #LEADING do k = replace_leading(k, LEADING[i], "") end
  k = replace_leading(k, "that ", " ")
  k = replace_first(k, " valid ", " ")
  k = replace_first(k, " known as ", " ")
  k = replace_first(k, " all ", " ")
  k = replace_first(k, " inside ", " in ")
  k = replace_leading(k, "an ", "a ")
  k = gsub(k, " +", " ")
  return k
end

local function scan(registry, key)
  for pattern in pairs(registry) do
    if strcasecmp(key, pattern) then return pattern end
  end
end

-- The pattern of the registry that the key matches, or nil.
local function lookup(registry, key)
  local pattern = index_of(registry)[lower(match(key, "^%s*(.*)$"))]
  if pattern ~= nil and registry[pattern] ~= nil then return pattern end
  pattern = scan(registry, key)
  if pattern ~= nil then register(registry, pattern, registry[pattern]) end
  return pattern
end

local function arguments(line)
  local args = {}
  for a in string.gmatch(line, "'([^']*)'") do args[#args + 1] = (gsub(a, " ", "_")) end
  return args
end

-- The key of a line, made once per section and shape of line (its words with
-- the arguments collapsed): normalising reads nothing else, and contracts
-- repeat their shapes with other names.
local function key_of(Z, line, to)
  local shape = gsub(line, "'[^']*'", "''")
  local keys = Z.shapes[to]
  if not keys then
    keys = {}
    Z.shapes[to] = keys
  end
  local key = keys[shape]
  if key == nil then
    key = QUILL.normalize(line, to)
    keys[shape] = key
  end
  return key
end

local function onstatement(_, _, from, to, ctx)
  local Z, line = ctx.Z, ctx.msg
  if DEBUG >= 3 then xxx("Quillscript parser from: " .. from .. " to: " .. to, 3) end
  local names = REGISTRY[to]
  local registry, section = Z[names[1]], names[2]
  local key = key_of(Z, line, to)
  local pattern = lookup(registry, key)
  if pattern == nil then
    if CONF.parser.strict_match then
      debug_traceback()
      exitcode(1)
      local hints = require("parse_hints").for_unmatched(line, to, section, {
        given = Z.given_steps, when = Z.when_steps, ["then"] = Z.then_steps, ["if"] = Z.if_steps,
        endif = Z.endif_steps,
      }, QUILL.normalize, lookup)
      for _, name in ipairs(Z.missing_scenarios) do
        hints[#hints + 1] = "there is no scenario '" .. name .. "'"
      end
      QUILL.fail(Z.line, line, "Quillscript pattern not found (" .. section .. ")", hints)
      error("Quillscript pattern not found (" .. section .. "): " .. line, 0)
    end
    warn("Quillscript pattern ignored: " .. line)
    return
  end
  local hook = registry[pattern]
  if lua_type(hook) ~= "function" then error("Quillscript function missing: " .. pattern, 0) end
  Z.id = Z.id + 1
  Z.AST[#Z.AST + 1] = {
    id = Z.id, args = arguments(line), source = line, line = Z.line,
    section = to, from = from, to = to, hook = hook,
  }
end

local function new_machine()
  return MACHINE.create({
    initial = "init",
    events = {
      { name = "enter_rule", from = { "init", "rule", "scenario" }, to = "rule" },
      { name = "enter_scenario", from = { "init", "rule", "scenario" }, to = "scenario" },
      { name = "enter_given", from = { "init", "rule", "scenario", "given" }, to = "given" },
      { name = "enter_when", from = { "given", "when", "then", "endif" }, to = "when" },
      { name = "enter_then", from = { "given", "when", "then", "endif" }, to = "then" },
      { name = "enter_if", from = { "if", "given", "when", "then", "endif" }, to = "if" },
      { name = "enter_whenif", from = { "if", "whenif", "thenif" }, to = "whenif" },
      { name = "enter_thenif", from = { "if", "whenif", "thenif" }, to = "thenif" },
      { name = "enter_endif", from = { "whenif", "thenif" }, to = "endif" },
      { name = "enter_and", from = "given", to = "given" },
      { name = "enter_and", from = "when", to = "when" },
      { name = "enter_and", from = "then", to = "then" },
      { name = "enter_and", from = "if", to = "if" },
      { name = "enter_and", from = "whenif", to = "whenif" },
      { name = "enter_and", from = "thenif", to = "thenif" },
    },
    callbacks = {
      onrule = onrule, onscenario = onscenario,
      ongiven = onstatement, onwhen = onstatement, onthen = onstatement,
      onif = onstatement, onwhenif = onstatement, onthenif = onstatement,
      onendif = onstatement,
    },
  })
end

local STARTS = "a statement begins with Given, When, Then, If, EndIf or and; settings with rule, scenarios with Scenario"

-- One line through the state machine; a failure names the line.
function QUILL:parse_line(number, raw, line, branching)
  local prefix = parse_prefix(line)
  if not prefix then
    self.fail(number, line, "Invalid Quillscript line", { STARTS })
    error("Invalid Quillscript line " .. number .. ": " .. raw, 0)
  end
  self.OK = true
  exitcode(0)
  if prefix == "if" then branching = true end
  if branching then
    if prefix == "when" then prefix = "whenif" elseif prefix == "then" then prefix = "thenif" end
  end
  if prefix == "endif" then branching = false end
  local machine = self.machine
  local event = "enter_" .. prefix
  if not machine.transitions[event] then
    self.fail(number, line, "Invalid Quillscript line", { STARTS })
    error("Invalid Quillscript line " .. number .. ": '" .. line .. "'", 0)
  end
  local from = machine.current
  local ok, res = pcall(machine[event], machine, { msg = line, Z = self })
  if not ok then
    local reason = self.reason(res)
    if not self.failure then self.fail(number, line, reason) end
    error(reason, 0)
  end
  if not res then
    local plain = gsub(gsub(prefix, "^whenif$", "when"), "^thenif$", "then")
    self.fail(number, line, "Invalid transition from: " .. from,
      { require("parse_hints").transition(plain, from) })
    error(line .. "\n    Invalid transition from: " .. machine.current, 0)
  end
  return branching
end

function QUILL:parse(text)
  if #text < 9 then
    warn("Quillscript text too short to parse")
    return false
  end
  text = trim(text)
  if sub(text, -1) ~= "\n" then text = text .. "\n" end
  local number, branching = 0, false
  for raw in string.gmatch(text, "([^\n]*)\n") do
    number = number + 1
    local line = trim(raw)
    if line ~= "" and sub(line, 1, 1) ~= "#" then
      self.line = number
      branching = self:parse_line(number, raw, line, branching)
    end
  end
  self.line = nil
  return true
end

-- Runner -----------------------------------------------------------------------

function QUILL:begin()
  self.id = 0
  self.AST = {}
  self.traceback = {}
  self.CODEC = {}
  self.checks = { version = false }
  self.OK = true
  self.branch = false
  self.branch_valid = false
  self.failure = nil
  self.missing_scenarios = {}
  self.current = nil
  self.noticed = nil
  IN, KIN, TMP, ACK, OUT, WHO = {}, {}, {}, {}, {}, nil
  self.guarded = guard_memory()
  self.slots = nil
  self.shapes = {}
  collectgarbage("collect")
  self.collect_above = collectgarbage("count") * HEAP_GROWTH
  self.machine = new_machine()
end

-- Every key, at every depth, with its spaces turned into underscores. Two keys
-- of one object that become the same name are refused: which one survived
-- would depend on the table order.
local function underscored(t)
  local res = {}
  for k, v in pairs(t) do
    if lua_type(k) == "string" then k = gsub(k, " ", "_") end
    if res[k] ~= nil then
      error("duplicate key '" .. tostring(k) .. "': a space and an underscore name the same object", 0)
    end
    if lua_type(v) == "table" then v = underscored(v) end
    res[k] = v
  end
  return res
end

-- An input that decodes to anything but a table fails: read as empty, it
-- would only surface later as a missing object.
local function decoded(text)
  local res = CONF.input.format.fun(text)
  if lua_type(res) ~= "table" then
    error(string.upper(CONF.input.format.name) .. " decode has not returned a table", 0)
  end
  return underscored(res)
end

-- A failure names the input it comes from ("DATA: ...", "KEYS: ...").
local function import(name, text)
  local ok, res = pcall(decoded, text)
  if not ok then error(name .. ": " .. tostring(res), 0) end
  return res
end

local function check_collision()
  local found = {}
  for k in pairs(IN) do
    if KIN[k] ~= nil then found[#found + 1] = tostring(k) end
  end
  if #found > 0 then
    table.sort(found)
    error("Object name collision in input: " .. found[1], 0)
  end
end

-- The mark of a value type seen to pass: a script cannot change the class of
-- a userdata, so it is not asked again (quillguard costs far more than the
-- look-up). Tables are walked whenever they are reached, as a statement may
-- have changed them in place.
local PASSED = "passed"

local function guard_leaf(checked, v, lt)
  if lt ~= "number" and lt ~= "boolean" then
    quillguard(v)
    checked[v] = PASSED
  end
end

local function guard(checked, t)
  for _, v in pairs(t) do
    if checked[v] ~= PASSED then
      local lt = lua_type(v)
      if lt == "table" then guard(checked, v) else guard_leaf(checked, v, lt) end
    end
  end
end

local function guard_value(checked, v)
  if checked[v] == PASSED then return end
  local lt = lua_type(v)
  if lt == "table" then guard(checked, v) else guard_leaf(checked, v, lt) end
end

-- A value checked once (remembered weakly) is not walked again, unless a
-- statement names it.
local function guard_once(checked, v)
  if not checked[v] then
    guard_value(checked, v)
    if checked[v] == nil and v == v then checked[v] = true end -- NaN is no key (and always valid)
  end
end

-- The values new in a slot of ACK since the guard last looked, however they were stored;
-- nil when they are too many to list.
local function new_in_ack(Z)
  local found = table.pack(slot_changes(ACK, Z.slots))
  Z.slots = found[1]
  if found[2] then return found end
end

local function guard_named(checked, name)
  local v = ACK[name]
  if v ~= nil then guard_value(checked, v) end
end

-- The name of the own object, underscored once per identity.
local function own_name(Z, who)
  if Z.who_text ~= who then Z.who_text, Z.who_name = who, uscore(who) end
  return Z.who_name
end

-- The heap guard looks only at what the last statement (x, run while WHO was
-- who) can have changed: objects stored anew or replaced (found by comparing
-- ACK's slots with a copy made before the statement, at a small fraction of
-- the cost of a look per name), the objects it named (which it may have
-- changed in place), and the keyring and own object, which statements fill
-- in place. A walk of all of ACK before every statement made a contract
-- quadratic in its length.
local function guard_changed(Z, x, who)
  local checked = Z.guarded
  local found = lua_type(ACK) == "table" and new_in_ack(Z)
  if found then
    for i = 3, found.n do guard_once(checked, found[i]) end
  else
    for _, v in next, ACK do guard_once(checked, v) end
  end
  if not x then return end
  local args = x.args
  for i = 1, #args do guard_named(checked, args[i]) end
  guard_named(checked, "keys")
  if lua_type(who) == "string" then guard_named(checked, own_name(Z, who)) end
end

-- A full collection once the heap has grown by a fraction since the last
-- one: memory stays small without paying a collection after every
-- statement.
local function collect_when_grown(Z)
  if collectgarbage("count") > Z.collect_above then
    collectgarbage("collect")
    Z.collect_above = collectgarbage("count") * HEAP_GROWTH
  end
end

-- Failures outside a statement (inputs, heap guard) end the run the same way
-- as a failed statement, without a source line.
local function protected(fn, ...)
  local ok, err = pcall(fn, ...)
  if not ok then
    local reason = QUILL.reason(err)
    QUILL:trace("[!] " .. reason)
    QUILL.fail(nil, nil, reason)
    fatal(reason)
  end
end

local function load_inputs()
  QUILL.inputs = { data = DATA ~= nil, keys = KEYS ~= nil }
  if DATA ~= nil then
    IN = import("DATA", DATA)
    DATA = nil
  end
  if KEYS ~= nil then
    KIN = import("KEYS", KEYS)
    KEYS = nil
  end
end

-- Whether the record runs, after updating the branch flags.
local function runs(Z, x)
  if x.section == "if" then
    if not Z.branch then Z.branch_valid = true end
    Z.branch = true
    return true
  end
  if x.section == "endif" then
    Z.branch = false
    return false
  end
  if Z.branch then return Z.branch_valid end
  return true
end

function QUILL:run()
  if not self.checks.version then
    warn("Quillscript is missing version check, please add: rule check version N.N.N")
  end
  protected(load_inputs)
  if CONF.heap.check_collision then protected(check_collision) end
  local last, last_who -- the last statement run with the guard on, and WHO then
  for _, x in ipairs(self.AST) do
    if runs(self, x) then
      if x.from == "given" and x.to ~= "given" then
        IN, KIN = {}, {}
      end
      if CONF.heapguard then
        protected(guard_changed, self, last, last_who)
        last, last_who = x, WHO
      else
        last = nil
        if self.slots or next(self.guarded) then
          -- unwatched changes: check everything once it is back on
          self.guarded, self.slots = guard_memory(), nil
        end
      end
      self.OK = true
      exitcode(0)
      self:trace(x.source)
      self.current = x
      local ok, err = pcall(x.hook, unpack(x.args))
      self.current = nil
      if not ok or not self.OK then
        local reason = "statement failed"
        if not ok and err ~= nil then
          reason = self.reason(err)
          self:trace("[!] " .. reason)
        end
        self.fail(x.line, x.source, reason)
        fatal(x.source)
      end
      collect_when_grown(self)
    end
  end
  self:trace("--- Quillscript execution completed")
  if lua_type(OUT) == "table" then
    self:trace("<<< Encoding { OUT } to JSON")
    print(JSON.encode(OUT))
    self:trace(">>> Encoding successful")
  else
    self:trace("<<< Printing OUT (plain format, not a table)")
    print(OUT)
  end
end

-- The data layer belongs to the engine: the rules above read its encodings
-- and formats, and every statement set its schemas and codecs. It is marked
-- loaded like the statement sets, so a contract's Scenario line cannot run
-- it again.
local data = require('quillscript_data')
QUILL.add_schema, QUILL.get = data.add_schema, data.get
SCENARIOS.quillscript_data = true

return QUILL
