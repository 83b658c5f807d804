-- Given statements: the only way input values reach the heap. Each one takes
-- a named value from KEYS (KIN) or DATA (IN), guesses its conversion from the
-- definition word, and acknowledges the converted value into ACK together
-- with its codec; or it declares the contract's own identity.

local lua_type = luatype or type

-- A name read from the input is used as text.
local function index_to_string(v)
  if lua_type(v) == "string" then return v end
  if isquill(type(v)) then return v:octet():string() end
  error("Invalid type to index variable in heap: " .. type(v), 3)
end

-- The top-level input value of a name, KEYS first.
local function top_level(name)
  local v = KIN[name]
  if v == nil or v == false then v = IN[name] end
  return v
end

local function inside(heap, section, name)
  local t = heap[section]
  if lua_type(t) == "table" then return t[name] end
  return nil
end

local function prepare(value, name, definition)
  local record = guess_conversion(value, definition or name)
  record.name = name
  -- Without a definition word a collection of schema values keeps the
  -- schema name the guess found: a dictionary of them needs it.
  record.schema = definition or record.schema
  return record
end

local function pick(name, definition)
  local value = top_level(name)
  if not value then error("Cannot find '" .. name .. "' anywhere (null value?)", 3) end
  if value == "" then error("Found empty string in '" .. name, 3) end
  TMP = prepare(value, name, definition)
  if DEBUG > 1 then QUILL:ftrace("pick found " .. name .. "(" .. tostring(TMP.quilltype) .. ")") end
end

local function pickin(section, name, definition)
  if not section then error("No section specified", 3) end
  local value = inside(KIN, section, name)
  if value == nil then value = inside(IN, section, name) end
  if not value then
    error("Cannot find '" .. name .. "' inside '" .. section .. "' (null value?)", 3)
  end
  if value == "" then
    error("Found empty string '" .. name .. "' inside '" .. section .. "'", 3)
  end
  TMP = prepare(value, name, definition)
  TMP.root = section
  if DEBUG > 1 then QUILL:ftrace("pickin found " .. name .. " in " .. section) end
end

local function keeps_schema(record)
  return record.schema ~= nil and record.schema ~= record.encoding
end

local function ack(name)
  if ACK[name] ~= nil then error("Destination already exists, cannot overwrite: " .. name, 3) end
  ACK[name] = operate_conversion(TMP)
  if keeps_schema(TMP) then QUILL.CODEC[name].schema = TMP.schema end
end

-- One member of a dictionary, e.g. the signatures of several signers.
local function ack_member(key, member)
  local dict = ACK[key]
  if dict == nil then
    dict = {}
    ACK[key] = dict
  elseif lua_type(dict) ~= "table" then
    error("Destination already exists, cannot overwrite: " .. key, 3)
  end
  dict[member] = operate_conversion(TMP)
  local codec = {
    name = TMP.name, luatype = "table", quilltype = "dictionary",
    encoding = TMP.encoding, root = TMP.root,
  }
  if keeps_schema(TMP) then codec.schema = TMP.schema end
  QUILL.CODEC[key] = codec
end

local function done()
  TMP = {}
end

-- The name held by the input value of `name`, for the "named by" forms.
local function name_from(name)
  return index_to_string(top_level(name))
end

local function need_identity()
  if not WHO then error("No identity specified, use: Given I am ...", 3) end
end

Given("nothing", function()
  local inputs = QUILL.inputs or {}
  if inputs.data or inputs.keys then error("Undesired data passed as input", 2) end
end)

Given("am ''", function(name)
  Iam(name)
end)

Given("my name is in a '' named ''", function(definition, name)
  pick(name, definition)
  local value = operate_conversion(TMP)
  done()
  Iam(OCTET.to_string(value))
end)

Given("a ''", function(name)
  pick(name)
  ack(name)
  done()
end)

Given("a '' in ''", function(name, section)
  pickin(section, name)
  ack(name)
  done()
end)

Given("a '' public key from ''", function(kind, section)
  local name = kind .. "_public_key"
  pickin(section, name, name)
  ack_member("public_key_session", section)
  done()
end)

Given("a '' from ''", function(name, section)
  pickin(section, name, name)
  ack_member(name, section)
  done()
end)

Given("a '' named ''", function(definition, name)
  pick(name, definition)
  ack(name)
  done()
end)

Given("a '' named by ''", function(definition, holder)
  local name = name_from(holder)
  pick(name, definition)
  ack(name)
  done()
end)

Given("a '' named '' in ''", function(definition, name, section)
  pickin(section, name, definition)
  ack(name)
  done()
end)

Given("a '' named by '' in ''", function(definition, holder, section)
  local name = name_from(holder)
  pickin(section, name, definition)
  ack(name)
  done()
end)

Given("my ''", function(name)
  need_identity()
  pickin(WHO, name)
  ack(name)
  done()
end)

Given("my '' named ''", function(definition, name)
  pickin(WHO, name, definition)
  ack(name)
  done()
end)

Given("my '' named by ''", function(definition, holder)
  local name = name_from(holder)
  pickin(WHO, name, definition)
  ack(name)
  done()
end)

Given("a '' is valid", function(name)
  pick(name)
  done()
end)

Given("my '' is valid", function(name)
  pickin(WHO, name)
  done()
end)

return true
