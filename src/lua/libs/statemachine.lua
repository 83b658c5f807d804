-- Finite-state machine (the global MACHINE), as the parser drives it.
--
--   local m = MACHINE.create({
--     initial = "init",
--     events = {
--       { name = "enter_rule", from = { "init", "rule" }, to = "rule" },
--       { name = "enter_and", from = "given", to = "given" },
--       ...
--     },
--     callbacks = { onrule = function(machine, event, from, to, ctx) ... end },
--   })
--
-- Firing an event is a method call: m:enter_rule(ctx), the same as
-- m["enter_rule"](m, ctx). When the event has no entry for the current state
-- it returns false and nothing changes. Otherwise the current state becomes
-- the target first, then the handler "on" .. target (if any) is called with
-- (machine, event name, previous state, target state, ...) and the call
-- returns true. Errors raised by a handler pass through. An event may be
-- listed more than once with different from-states and targets; "*" as a
-- from-state means any state.
--
-- Handlers are looked up on the machine when an event fires, so they may be
-- given in `callbacks` or set later as m.onrule = function ... end.
-- m.current is the current state; m:is(state), m:can(event) and
-- m:cannot(event) answer questions without changing anything.

local MACHINE = {}

local Machine = {}
Machine.__index = Machine

local RESERVED = { current = true, is = true, can = true, cannot = true, transitions = true }

function Machine:is(state)
  return self.current == state
end

local function target_of(machine, event)
  local map = machine.transitions[event]
  if not map then return nil end
  local to = map[machine.current]
  if to == nil then to = map["*"] end
  return to
end

function Machine:can(event)
  return target_of(self, event) ~= nil
end

function Machine:cannot(event)
  return not self:can(event)
end

local function event_function(name)
  return function(machine, ...)
    local to = target_of(machine, name)
    if to == nil then return false end
    local from = machine.current
    machine.current = to
    local handler = machine["on" .. to]
    if handler then handler(machine, name, from, to, ...) end
    return true
  end
end

local function add_event(machine, event)
  local name, to, from = event.name, event.to, event.from
  if type(name) ~= "string" or RESERVED[name] then
    error("statemachine: invalid event name " .. tostring(name), 3)
  end
  if to == nil then error("statemachine: event " .. name .. " has no target state", 3) end
  if type(from) ~= "table" then from = { from } end
  local map = machine.transitions[name]
  if not map then
    map = {}
    machine.transitions[name] = map
    machine[name] = event_function(name)
  end
  for _, state in ipairs(from) do map[state] = to end
end

function MACHINE.create(options)
  options = options or {}
  local machine = setmetatable({ current = options.initial or "none", transitions = {} }, Machine)
  for _, event in ipairs(options.events or {}) do add_event(machine, event) end
  for name, handler in pairs(options.callbacks or {}) do machine[name] = handler end
  return machine
end

return MACHINE
