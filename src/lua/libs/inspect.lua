-- The structure printer (INSPECT and I) and the output preparation that
-- turns every value type inside a structure into text before encoding.
--
-- INSPECT.inspect(value, options) renders a value as indented text. Tables
-- show their sequence part first, then the other keys sorted by kind
-- (numbers, booleans, strings, others); a table longer than zero is
-- prefixed with "[n] "; a table shown more than once gets a number, "<n>"
-- where it first appears and "<table n>" where it appears again. Value
-- types show a tag, their byte length and their bytes in the debug encoding.
-- With the option `schema` only names and nesting are shown: no value of
-- any kind, so the heap's shape can be printed without key material.

local INSPECT = {}

local lua_type = luatype or type
local getmetatable, setmetatable, next, tostring = getmetatable, setmetatable, next, tostring
local format, gsub, match, rep = string.format, string.gsub, string.match, string.rep
local concat, sort = table.concat, table.sort
local math_type = math.type

-- Output conversions -------------------------------------------------------

-- The debug encoding; before the configuration exists (while the start-up
-- script runs), plain hexadecimal.
local function debug_conversion()
  local conf = rawget(_G, "CONF")
  local encoding = conf and conf.debug and conf.debug.encoding
  if encoding and encoding.fun then return encoding.fun end
  return function(v) return (type(v) == "quillon.octet" and v or v:octet()):hex() end
end

local function conversion(fmt)
  local t = lua_type(fmt)
  if t == "function" then return fmt end
  if t == "string" then
    local conf = rawget(_G, "CONF")
    if not (conf and conf.output and conf.output.encoding) then
      error("CONF.output.encoding is not configured", 3)
    end
    return guess_outcast(fmt)
  end
  return debug_conversion()
end

-- The conversion INSPECT.process(value, fmt) applies, or nil when asking for
-- it fails (INSPECT.process then raises that error itself).
function INSPECT.conversion(fmt)
  local ok, convert = pcall(conversion, fmt)
  if ok then return convert end
  return nil
end

-- A converted copy of value: value types replaced by their text, tables
-- copied with their keys and metatables processed the same way. A table met
-- twice is copied once, so shared parts and cycles stay as they were.
function INSPECT.process(value, fmt)
  local convert = conversion(fmt)
  local seen = {}
  local function walk(v)
    local t = lua_type(v)
    if t == "userdata" then
      if isquill(type(v)) then return convert(v) end
      return v
    end
    if t ~= "table" then return v end
    local done = seen[v]
    if done then return done end
    local res = {}
    seen[v] = res
    for k, x in next, v do
      local tk, tx = lua_type(k), lua_type(x)
      if tk == "table" or tk == "userdata" then k = walk(k) end
      if tx == "table" or tx == "userdata" then x = walk(x) end
      if k ~= nil then res[k] = x end
    end
    local mt = getmetatable(v)
    if mt ~= nil then setmetatable(res, walk(mt)) end
    return res
  end
  return walk(value)
end

-- Rendering ----------------------------------------------------------------

local keywords = {}
for word in ("and break do else elseif end false for function goto if in "
             .. "local nil not or repeat return then true until while"):gmatch("%a+") do
  keywords[word] = true
end

local function is_identifier(k)
  return lua_type(k) == "string" and match(k, "^[_%a][_%w]*$") ~= nil and not keywords[k]
end

local short_escapes = {
  ["\\"] = "\\\\", ['"'] = '\\"', ["\a"] = "\\a", ["\b"] = "\\b", ["\f"] = "\\f",
  ["\n"] = "\\n", ["\r"] = "\\r", ["\t"] = "\\t", ["\v"] = "\\v", ["\127"] = "\\127",
}

local function quote(s)
  s = gsub(s, '[%c\\"]', function(c) return short_escapes[c] or format("\\%d", c:byte()) end)
  return '"' .. s .. '"'
end

local kind_order = { number = 1, boolean = 2, string = 3 }

local function key_less(a, b)
  local ta, tb = lua_type(a), lua_type(b)
  local oa, ob = kind_order[ta] or 4, kind_order[tb] or 4
  if oa ~= ob then return oa < ob end
  if ta == "number" or ta == "string" then return a < b end
  if ta == "boolean" then return (not a) and b end
  return ta < tb
end

local value_tags = {
  ["quillon.octet"] = "octet", ["quillon.big"] = "int", ["quillon.ecp"] = "ecp",
  ["quillon.ecp2"] = "ecp2", ["quillon.fp12"] = "fp12",
}

local points = { ["quillon.ecp"] = true, ["quillon.ecp2"] = true }

local function render_value_type(v, class, schema)
  local tag = value_tags[class]
  if not tag then return match(class, "^quillon%.(.*)$") or class end
  local o = class == "quillon.octet" and v or v:octet()
  local head = tag .. "[" .. #o .. "]"
  if schema then return head end
  if points[class] and v:isinf() then return head .. " (Infinity)" end
  if #o == 0 then return head .. " (null)" end
  local text = debug_conversion()(o)
  return head .. " " .. tostring(text)
end

-- Counts how often each table is reached, to number the shared ones.
local function count_tables(v, counts)
  if lua_type(v) ~= "table" then return end
  local n = counts[v]
  counts[v] = (n or 0) + 1
  if n then return end
  for k, x in next, v do
    count_tables(k, counts)
    count_tables(x, counts)
  end
end

local Renderer = {}
Renderer.__index = Renderer

function Renderer:put(text)
  local n = self.n + 1
  self.n = n
  self.buf[n] = text
end

function Renderer:line(level)
  self:put(self.newline)
  self:put(rep(self.indent, level))
end

function Renderer:leaf(v)
  local t = lua_type(v)
  if self.schema then
    if t == "userdata" and isquill(type(v)) then return render_value_type(v, type(v), true) end
    return t
  end
  if t == "string" then return quote(v) end
  if t == "number" or t == "nil" or t == "boolean" then return tostring(v) end
  if t == "userdata" then
    local class = type(v)
    if isquill(class) then return render_value_type(v, class, false) end
  end
  local id = self.ids[v]
  if not id then
    self.next_id = self.next_id + 1
    id = self.next_id
    self.ids[v] = id
  end
  return "<" .. t .. " " .. id .. ">"
end

-- Keys are names: text and numbers show even in a schema, other kinds by their type.
function Renderer:key(k)
  if is_identifier(k) then return k end
  local t = lua_type(k)
  if t == "string" then return "[" .. quote(k) .. "]" end
  if t == "number" then return "[" .. tostring(k) .. "]" end
  return "[" .. self:leaf(k) .. "]"
end

function Renderer:table_id(t)
  local id = self.ids[t]
  if id then return id, false end
  self.next_id = self.next_id + 1
  id = self.next_id
  self.ids[t] = id
  return id, true
end

function Renderer:value(v, level)
  local item = v
  if self.process then
    item = self.process(v, level)
    if item == nil then return self:put("nil") end
  end
  if lua_type(item) ~= "table" then return self:put(self:leaf(item)) end
  self:table(item, level)
end

function Renderer:table(t, level)
  if self.shown[t] then
    return self:put("<table " .. self.ids[t] .. ">")
  end
  if self.counts[t] and self.counts[t] > 1 then
    local id = self:table_id(t)
    self:put("<" .. id .. ">")
  end
  local length = #t
  if length > 0 then self:put("[" .. length .. "] ") end
  self.shown[t] = true
  if level >= self.depth then return self:put("{...}") end
  local keys, nk = {}, 0
  for k in next, t do
    if not (math_type(k) == "integer" and k >= 1 and k <= length) then
      nk = nk + 1
      keys[nk] = k
    end
  end
  sort(keys, key_less)
  if length == 0 and nk == 0 then return self:put("{}") end
  self:put("{")
  local first = true
  local function sep()
    if not first then self:put(",") end
    first = false
    self:line(level + 1)
  end
  for i = 1, length do
    sep()
    self:value(t[i], level + 1)
  end
  for i = 1, nk do
    local k = keys[i]
    sep()
    self:put(self:key(k))
    self:put(" = ")
    self:value(t[k], level + 1)
  end
  self:line(level)
  self:put("}")
end

function INSPECT.inspect(value, options)
  options = options or {}
  local counts = {}
  count_tables(value, counts)
  local r = setmetatable({
    buf = {}, n = 0, ids = {}, next_id = 0, shown = {}, counts = counts,
    depth = options.depth or math.huge,
    newline = options.newline or "\n",
    indent = options.indent or "    ",
    process = options.process,
    schema = options.schema,
  }, Renderer)
  r:value(value, 0)
  return concat(r.buf, "", 1, r.n)
end

function INSPECT.print(v, options)
  print(INSPECT.inspect(v, options))
  return v
end

function INSPECT.warn(v, options)
  if lua_type(options) == "string" then
    warn("Spy on: " .. options)
    options = nil
  end
  warn(INSPECT.inspect(v, options))
  return v
end
INSPECT.spy = INSPECT.warn

function INSPECT.schema(v)
  warn(INSPECT.inspect(v, { schema = true }))
  return v
end

return setmetatable(INSPECT, {
  __call = function(_, ...) return INSPECT.print(...) end,
})
