-- Then statements: choose what the contract outputs. Each converts heap
-- objects to output form, by default the way they were read (their codec),
-- and stores them in OUT, which the runner prints as one JSON object.

local lua_type = luatype or type

local function complex_schema(conversion)
  if lua_type(conversion) ~= "string" then return nil end
  local schema = QUILL.schemas[uscore(conversion)]
  if lua_type(schema) == "table" then return schema end
  return nil
end

-- The output form of the heap value `name` under a conversion name; the
-- name is only for the message of a conversion that fails.
local function write(value, conversion, name)
  local fun = guess_outcast(conversion)
  local schema = complex_schema(conversion)
  if schema then
    -- A schema that exports a list (of unspent outputs, say) says so with `list`.
    if lua_type(value) == "table" and not isdictionary(value)
       and not (schema.list and isarray(value)) then
      error("Complex schema value is not a dictionary: " .. conversion, 3)
    end
    return fun(value)
  end
  if lua_type(value) ~= "table" then return fun(value, name) end
  return deepmap(function(leaf) return fun(leaf, name) end, value)
end

-- Into OUT[destination]: replaced when no heap object has that name, else
-- appended to an array, set under `key` in a dictionary, or gathered with an
-- earlier single value into an array.
local function insert(destination, value, key)
  if ACK[destination] == nil then
    OUT[destination] = value
    return
  end
  local current = OUT[destination]
  if lua_type(current) == "table" then
    if isarray(current) then
      current[#current + 1] = value
    else
      current[key] = value
    end
  elseif current == nil then
    OUT[destination] = { value }
  else
    OUT[destination] = { current, value }
  end
end

-- The statements with "my" need the identity; inside a branch a missing one
-- only makes the branch false, and the statement stops there.
local function identity()
  Iam()
  return WHO
end

-- The identity's entry in OUT as a dictionary, made if missing.
local function my_output()
  local mine = OUT[WHO]
  if mine == nil then
    mine = {}
    OUT[WHO] = mine
  elseif lua_type(mine) ~= "table" then
    error("Output of the identity is not a dictionary: " .. WHO, 3)
  end
  return mine
end

local function keys_export()
  local keys = have("keys")
  return QUILL.schemas.keys.export(keys)
end

Then("nothing", function() end)

Then("print string ''", function(text)
  local output = OUT.output
  if output == nil then
    OUT.output = { text }
  elseif lua_type(output) == "table" then
    output[#output + 1] = text
  else
    OUT.output = { output, text }
  end
end)

Then("print ''", function(name)
  OUT[name] = write(have(name), check_codec(name), name)
end)

Then("print '' as ''", function(name, conversion)
  OUT[name] = write(have(name), conversion, name)
end)

Then("print '' from ''", function(member, container)
  OUT[member] = write(have({ container, member }), check_codec(container), member)
end)

Then("print '' from '' as ''", function(member, container, conversion)
  OUT[member] = write(have({ container, member }), conversion, member)
end)

Then("print '' from '' as '' in ''", function(member, container, conversion, destination)
  insert(destination, write(have({ container, member }), conversion, member), member)
end)

Then("print '' as '' in ''", function(name, conversion, destination)
  insert(destination, write(have(name), conversion, name), name)
end)

Then("print my '' from '' as ''", function(member, container, conversion)
  if not identity() then return end
  insert(WHO, write(have({ container, member }), conversion, member), member)
end)

Then("print my '' from ''", function(member, container)
  if not identity() then return end
  local value = write(have({ container, member }), check_codec(container), member)
  my_output()[member] = value
end)

Then("print my '' as ''", function(name, conversion)
  if not identity() then return end
  insert(WHO, write(have(name), conversion, name), name)
end)

Then("print my ''", function(name)
  if not identity() then return end
  local value = write(have(name), check_codec(name), name)
  my_output()[name] = value
end)

Then("print keys", function()
  OUT.keys = keys_export()
end)

Then("print keys for ''", function(kind)
  local export = keys_export()
  if lua_type(OUT.keys) ~= "table" then OUT.keys = {} end
  OUT.keys[kind] = export[kind]
end)

Then("print my keys", function()
  if not identity() then return end
  OUT[WHO] = { keys = keys_export() }
end)

Then("print my keys for ''", function(kind)
  if not identity() then return end
  local export = keys_export()
  local mine = my_output()
  if lua_type(mine.keys) ~= "table" then mine.keys = {} end
  mine.keys[kind] = export[kind]
end)

-- Every object of the heap, or every member of one object, each under its
-- own name; `conversion_of(name)` gives the conversion of each.
local function print_all(target, source, conversion_of)
  for name, value in sort_pairs(source) do
    target[name] = write(value, conversion_of(name), name)
  end
end

local function own_codec(name) return check_codec(name) end

local function fixed(conversion)
  return function() return conversion end
end

Then("print data", function()
  print_all(OUT, ACK, own_codec)
end)

Then("print data as ''", function(conversion)
  print_all(OUT, ACK, fixed(conversion))
end)

Then("print data from ''", function(container)
  print_all(OUT, have(container), fixed(check_codec(container)))
end)

Then("print data from '' as ''", function(container, conversion)
  print_all(OUT, have(container), fixed(conversion))
end)

Then("print my data", function()
  if not identity() then return end
  local mine = {}
  OUT[WHO] = mine
  print_all(mine, ACK, own_codec)
end)

Then("print my data as ''", function(conversion)
  if not identity() then return end
  local mine = {}
  OUT[WHO] = mine
  print_all(mine, ACK, fixed(conversion))
end)

Then("print my data from ''", function(container)
  if not identity() then return end
  local mine = {}
  OUT[WHO] = mine
  print_all(mine, have(container), own_codec)
end)

Then("print my data from '' as ''", function(container, conversion)
  if not identity() then return end
  local mine = {}
  OUT[WHO] = mine
  print_all(mine, have(container), fixed(conversion))
end)

Then("print object named by ''", function(holder)
  local held = have(holder)
  if not isquill(type(held)) then
    error("Invalid type to index variable in heap: " .. type(held), 2)
  end
  local name = held:octet():string()
  OUT[name] = write(have(name), check_codec(name), name)
end)

return true
