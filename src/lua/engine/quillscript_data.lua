-- The data layer of the engine: input encodings and output conversions,
-- input formats, schemas, the conversion records that Given statements
-- carry out, the codec records that say how each heap object is written
-- back, the member reader of schema importers, and prune.
--
-- Loaded by the engine before CONF exists: everything here reads CONF, the
-- heap and the engine's registries (QUILL.schemas, QUILL.CODEC) when called.
-- The two functions that belong on QUILL (add_schema, get) are returned for
-- the engine to attach; the rest are the globals statement sets call.

local lua_type = luatype or type
local pairs, ipairs, tonumber, tostring = pairs, ipairs, tonumber, tostring
local match, gsub = string.match, string.gsub

local O = OCTET

local DATA = {}

-- Input encodings ------------------------------------------------------------

local function number_check(v)
  if tonumber(v) == nil then error("Invalid encoding, not a number: " .. type(v), 3) end
end

-- name -> { encoding, conversion, check }
local INPUT = {
  u64 = { "url64", "from_url64", "is_url64" },
  url64 = { "url64", "from_url64", "is_url64" },
  b64 = { "base64", "from_base64", "is_base64" },
  base64 = { "base64", "from_base64", "is_base64" },
  b58 = { "base58", "from_base58", "is_base58" },
  base58 = { "base58", "from_base58", "is_base58" },
  hex = { "hex", "from_hex", "is_hex" },
  bin = { "binary", "from_bin", "is_bin" },
  binary = { "binary", "from_bin", "is_bin" },
  str = { "string", "from_string" },
  string = { "string", "from_string" },
  mnemonic = { "mnemonic", "from_mnemonic" },
}

-- Numbers and booleans pass unchanged through every input conversion. The
-- OCTET readers log why a text is malformed and return false: that must fail
-- the import, not put false on the heap.
local function passing(convert, encoding)
  return function(v)
    local t = lua_type(v)
    if t == "number" or t == "boolean" then return v end
    local res = convert(v)
    if res == nil or res == false then error("Cannot read input as " .. encoding, 2) end
    return res
  end
end

function input_encoding(name)
  if name == "num" or name == "number" then
    return { fun = passing(tonumber, "number"), encoding = "number", check = number_check }
  end
  local entry = lua_type(name) == "string" and INPUT[name]
  if not entry then error("Input encoding not found: " .. tostring(name), 2) end
  local convert, check = O[entry[2]], entry[3] and O[entry[3]]
  return { fun = passing(convert, entry[1]), encoding = entry[1], check = check }
end

-- Output conversions -----------------------------------------------------------

local OUTPUT = {
  string = O.to_string, hex = O.to_hex, base64 = O.to_base64, url64 = O.to_url64,
  base58 = O.to_base58, binary = O.to_bin, bin = O.to_bin, mnemonic = O.to_mnemonic,
  number = tonumber,
}

-- Numbers and booleans pass; other engine values go through their OCTET.
-- An empty value has no text in any encoding (nil, so it is left out). Any
-- other value a converter cannot write (false or nil, as the mnemonic of 17
-- bytes) fails, never reaching the output as false or as nothing; only
-- "number" may give nothing, as it picks the numbers out. `name`, when the
-- caller knows it, is the object's name for the message.
local function outcast(convert, encoding)
  return function(v, name)
    local t = lua_type(v)
    if t == "number" or t == "boolean" then return v end
    if t == "userdata" and type(v) ~= "quillon.octet" then v = v:octet() end
    local res = convert(v)
    if res == false or (res == nil and encoding ~= "number" and #v > 0) then
      if name == nil then error("Cannot convert object to " .. encoding, 2) end
      error("Cannot convert object to " .. encoding .. ": " .. tostring(name), 2)
    end
    return res
  end
end

local OUTCAST = {}
for name, convert in pairs(OUTPUT) do OUTCAST[name] = outcast(convert, name) end
OUTCAST.boolean = function(v) return v end

function guess_outcast(name)
  if name == nil then error("guess_outcast called with nil argument", 2) end
  if lua_type(name) ~= "string" then
    error("guess_outcast called with wrong argument: " .. type(name), 2)
  end
  local fun = OUTCAST[name]
  if fun then return fun end
  local schema = QUILL.schemas[uscore(name)]
  if lua_type(schema) == "table" then
    if lua_type(schema.export) ~= "function" then
      error("Guess outcast cannot find schema export", 2)
    end
    return schema.export
  end
  return CONF.output.encoding.fun
end

-- Formats ----------------------------------------------------------------------

function get_format(name)
  if name == "json" or name == "JSON" then return { fun = JSON.auto, name = "json" } end
  if name == "cbor" or name == "CBOR" then return { fun = CBOR.auto, name = "cbor" } end
  error("Conversion format not supported: " .. tostring(name), 2)
end

-- Schemas ------------------------------------------------------------------------

function DATA.add_schema(schemas)
  for name, schema in pairs(schemas) do
    if QUILL.schemas[name] ~= nil then
      error("Add schema denied, already registered schema: " .. name, 2)
    end
    if name == "whoami" then error("Add schema denied, reserved name: whoami", 2) end
    QUILL.schemas[name] = schema
  end
end

-- A definition word naming a collection: (collection, element definition).
-- The single words "array" and "dictionary" give no element definition.
local function collection_of(definition)
  if definition == "array" or definition == "dictionary" then return definition, nil end
  local element, kind = match(definition, "^(.*)_([a-z]+)$")
  if kind ~= "array" and kind ~= "dictionary" then return nil end
  return kind, element
end

local function taken(definition, found, tail)
  return "Cannot take object: expected '" .. definition .. "' but found '" .. found .. "'" .. tail
end

local function with_fields(record, fields)
  for k, v in pairs(fields) do record[k] = v end
  return record
end

function guess_conversion(value, definition)
  local t = lua_type(value)
  if not definition then error("Cannot take undefined object, found a " .. type(value), 2) end
  local schema = QUILL.schemas[definition]
  if schema then
    return {
      fun = schema, quilltype = "schema", luatype = t, raw = value,
      encoding = lua_type(schema) == "table" and "complex" or CONF.output.encoding.name,
    }
  end
  local kind, element = collection_of(definition)
  if t == "string" then
    if kind then error(taken(definition, "string", " (not a table)"), 2) end
    return with_fields(input_encoding(definition),
      { luatype = "string", quilltype = "element", raw = value })
  elseif t == "table" then
    if not kind then error(taken(definition, "table", " (not a dictionary or array)"), 2) end
    if not element then
      error("Cannot take object: '" .. definition .. "' names no element definition", 2)
    end
    local element_schema = QUILL.schemas[element]
    if element_schema then
      if lua_type(element_schema) == "table" then
        error("Cannot take object: " .. kind .. " of complex schema '" .. element
              .. "' is not supported", 2)
      end
      return {
        fun = element_schema, quilltype = "schema", schema = element, luatype = "table",
        raw = value, encoding = kind,
      }
    end
    return with_fields(input_encoding(element),
      { luatype = "table", quilltype = kind, raw = value })
  elseif t == "number" then
    if kind then error(taken(definition, "number", " (not a table)"), 2) end
    if definition ~= "number" then error(taken(definition, "number", ""), 2) end
    if value > 2147483647 then error("Overflow of number object over 32bit signed size", 2) end
    return with_fields(input_encoding("number"),
      { luatype = "number", quilltype = "element", raw = value })
  end
  error("Cannot take object: invalid conversion for type " .. type(value) .. ": "
        .. tostring(definition), 2)
end

-- Performing a conversion ------------------------------------------------------------

local function each_leaf(fun, t)
  for _, v in pairs(t) do
    if lua_type(v) == "table" then each_leaf(fun, v) else fun(v) end
  end
end

-- The schema of a dictionary of schema values applies to one member of each
-- entry: the member named after the schema (the definition word without its
-- "_dictionary").
local function schema_member(record)
  local name = record.schema
  if lua_type(name) ~= "string" then error("Dictionary of schema values without schema name", 3) end
  return (gsub(name, "_dictionary$", ""))
end

local function import_schema(record)
  local fun, raw = record.fun, record.raw
  if record.encoding == "complex" then return fun.import(raw) end
  if (record.encoding == "array" or record.encoding == "dictionary")
     and lua_type(fun) ~= "function" then
    error("Cannot import a " .. record.encoding .. " of complex schema values", 3)
  end
  if record.encoding == "array" then
    local res = {}
    for i, v in ipairs(raw) do res[i] = fun(v) end
    return res
  end
  if record.encoding == "dictionary" then
    local member, res = schema_member(record), {}
    for k, v in pairs(raw) do
      local part = lua_type(v) == "table" and v[member] or nil
      if part == nil then
        error("Cannot find '" .. member .. "' in dictionary entry: " .. tostring(k), 3)
      end
      res[k] = fun(part)
    end
    return res
  end
  return fun(raw)
end

function operate_conversion(record)
  if not record.fun then error("No conversion operation guessed", 2) end
  QUILL.CODEC[record.name] = {
    name = record.name, encoding = record.encoding, quilltype = record.quilltype,
    luatype = record.luatype, root = record.root,
  }
  if record.quilltype == "schema" then return import_schema(record) end
  local fun, check = record.fun, record.check
  if lua_type(record.raw) == "table" then
    if check then each_leaf(check, record.raw) end
    return deepmap(function(v) return fun(v) end, record.raw)
  end
  if check then check(record.raw) end
  return fun(record.raw)
end

-- Reading a member of a schema's input ------------------------------------------------

function DATA.get(obj, key, conversion, encoding)
  if lua_type(key) ~= "string" then error("QUILL.get key is not a string", 2) end
  if conversion ~= nil and lua_type(conversion) ~= "function" then
    error("QUILL.get invalid conversion function", 2)
  end
  if encoding ~= nil and lua_type(encoding) ~= "function" then
    error("QUILL.get invalid encoding function", 2)
  end
  local value
  if obj == nil then
    value = KIN[key]
    if value == nil then value = IN[key] end
  elseif key == "." then
    value = obj
  else
    value = obj[key]
  end
  if value == nil then error("Key not found in object conversion: " .. key, 2) end
  local decode = encoding or CONF.input.encoding.fun
  local t, res = type(value), nil
  if isquill(t) then
    res = value
    if conversion then res = conversion(value) end
  elseif t == "string" then
    res = decode(value)
    if conversion then res = conversion(res) end
  elseif t == "number" then
    res = value
  elseif t == "table" then
    res = deepmap(function(v) return decode(v) end, value)
    if conversion then res = deepmap(function(v) return conversion(v) end, res) end
  end
  if res == nil or not QUILL.OK then
    error("QUILL.get on invalid key: " .. key .. " (" .. t .. ")", 2)
  end
  return res
end

-- Codecs ---------------------------------------------------------------------------------

function check_codec(name)
  local codec = QUILL.CODEC[name]
  local default = CONF.output.encoding.name
  if not codec then
    xxx("Object has no CODEC registration: " .. tostring(name), 3)
    return default
  end
  if codec.quilltype == "schema" then
    if codec.encoding ~= "complex" then return default end
    local schema_name = codec.schema or codec.name
    local schema = QUILL.schemas[schema_name]
    if not schema then error("Complex export for schema not found: " .. tostring(schema_name), 2) end
    if lua_type(schema) ~= "table" or lua_type(schema.export) ~= "function" then
      error("Complex export for schema is not a function: " .. tostring(schema_name), 2)
    end
    return schema_name
  end
  return codec.encoding or default
end

local function key_kinds(t)
  local strings, numbers = true, true
  for k in pairs(t) do
    if lua_type(k) ~= "string" then strings = false end
    if lua_type(k) ~= "number" then numbers = false end
  end
  return strings, numbers
end

function new_codec(name, parameters, clone)
  if name == nil then error("Missing name in new codec", 2) end
  if lua_type(name) == "string" then name = uscore(name) end
  if ACK[name] == nil then error("Cannot create codec, object not found: " .. tostring(name), 2) end
  if QUILL.CODEC[name] ~= nil then error("Cannot overwrite QUILL.CODEC." .. tostring(name), 2) end
  local record
  if clone ~= nil then
    local source = QUILL.CODEC[clone]
    if not source then error("Clone not found in QUILL.CODEC." .. tostring(clone), 2) end
    record = deepcopy(source)
    record.name = name
  else
    record = { name = name }
  end
  if parameters then
    for k, v in pairs(parameters) do record[k] = v end
  end
  local value = ACK[name]
  if record.luatype == nil then record.luatype = lua_type(value) end
  if record.quilltype == nil then
    if lua_type(value) == "table" then
      local strings, numbers = key_kinds(value)
      if strings then
        record.quilltype = "dictionary"
      elseif numbers then
        record.quilltype = "array"
      else
        error("Unknown quilltype for lua table: " .. tostring(name), 2)
      end
    else
      record.quilltype = "element"
    end
  end
  QUILL.CODEC[name] = record
  return record
end

-- Pruning ------------------------------------------------------------------------------------

-- First every empty leaf goes, then every member that is an empty table; the
-- second step looks at a member before descending, so a table emptied only by
-- that step stays. Numbers and booleans have no length and are never empty.
local function drop_empty_leaves(t)
  local res = {}
  for k, v in pairs(t) do
    local lt = lua_type(v)
    if lt == "table" then
      res[k] = drop_empty_leaves(v)
    elseif lt == "number" or lt == "boolean" or #v > 0 then
      res[k] = v
    end
  end
  return res
end

local function drop_empty_tables(t)
  for k, v in pairs(t) do
    if lua_type(v) == "table" then
      if next(v) == nil then t[k] = nil else drop_empty_tables(v) end
    end
  end
  return t
end

function prune(tab)
  if lua_type(tab) ~= "table" then error("Cannot prune: not a table", 2) end
  return drop_empty_tables(drop_empty_leaves(tab))
end

return DATA
