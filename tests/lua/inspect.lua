-- The structure printer and the output preparation.

local o = OCTET.from_hex("0102")
local shared = {1}
local t = { 1, "two\n", {a = 1}, name = "x", [true] = 3, [5] = 0.5, ["a b"] = o,
            s1 = shared, s2 = shared, e = OCTET.new() }
t.self = t

local render_cases = {
  { {}, nil, "{}" },
  { "x\0", nil, '"x\\0"' },
  { 3.0, nil, "3.0" },
  { 7, nil, "7" },
  { o, nil, "octet[2] 0102" },
  { OCTET.new(), nil, "octet[0] (null)" },
  { {1, 2}, {newline = " ", indent = ""}, "[2] { 1, 2 }" },
  { {b = 1, a = {c = true}}, nil, "{\n    a = {\n        c = true\n    },\n    b = 1\n}" },
  { {{1}}, {depth = 1}, "[1] {\n    [1] {...}\n}" },
  { {x = 1}, {indent = "\t"}, "{\n\tx = 1\n}" },
  { t, nil, table.concat({
      '<1>[3] {', '    1,', '    "two\\n",', '    {', '        a = 1', '    },',
      '    [5] = 0.5,', '    [true] = 3,', '    ["a b"] = octet[2] 0102,', '    e = octet[0] (null),',
      '    name = "x",', '    s1 = <2>[1] {', '        1', '    },', '    s2 = <table 2>,',
      '    self = <table 1>', '}' }, "\n") },
  { t, {schema = true}, table.concat({
      '<1>[3] {', '    number,', '    string,', '    {', '        a = number', '    },',
      '    [5] = number,', '    [boolean] = number,', '    ["a b"] = octet[2],', '    e = octet[0],',
      '    name = string,', '    s1 = <2>[1] {', '        number', '    },', '    s2 = <table 2>,',
      '    self = <table 1>', '}' }, "\n") },
  { {x = 1, y = 2}, {process = function(v) if v ~= 2 then return v end end}, "{\n    x = 1,\n    y = nil\n}" },
}
for i, c in ipairs(render_cases) do
  check_eq(INSPECT.inspect(c[1], c[2]), c[3], "render case " .. i)
end
check(INSPECT.inspect(print):match("^<function %d+>$"), "a function shows its kind and number")

-- Printing helpers return their argument; warn and schema go to the warnings.
local saved_print, saved_warn = print, warn
local printed, warned = {}, {}
print = function(s) printed[#printed + 1] = s end
warn = function(s) warned[#warned + 1] = s end
local v = {k = o}
check(rawequal(INSPECT.print(v), v), "print returns its argument")
check(rawequal(INSPECT(v), v), "calling INSPECT prints")
check(rawequal(INSPECT.warn(v, "label"), v), "warn returns its argument")
check(rawequal(INSPECT.spy(v), v), "spy returns its argument")
INSPECT.schema(v)
print, warn = saved_print, saved_warn
check_eq(printed[1], "{\n    k = octet[2] 0102\n}", "print renders")
check_eq(printed[2], printed[1], "INSPECT() prints the same")
check_eq(table.concat(warned, "|"), "Spy on: label|" .. printed[1] .. "|" .. printed[1] .. "|{\n    k = octet[2]\n}", "warnings")

-- process: value types converted, the rest copied with the same shape.
local mt = {__index = {tag = o}}
local src = setmetatable({ list = {o, 1, true, "text"}, [o] = "key", nested = {deep = {o}} }, mt)
src.again = src.list
src.loop = src
local out = INSPECT.process(src, "hex")
check(out ~= src and out.list ~= src.list, "tables are copied")
check_eq(out.list[1], "0102", "value converted")
check_eq(out.list[2], 1, "number unchanged")
check_eq(out.list[3], true, "boolean unchanged")
check_eq(out.list[4], "text", "string unchanged")
check_eq(out["0102"], "key", "a value-type key is converted")
check_eq(out.nested.deep[1], "0102", "nested value converted")
check(rawequal(out.again, out.list), "a table met twice is copied once")
check(rawequal(out.loop, out), "a cycle survives")
check_eq(getmetatable(out).__index.tag, "0102", "the metatable is processed too")
check_eq(src.list[1], o, "the original is untouched")

local format_cases = {
  { "base64", "AQI=" }, { "url64", "AQI" }, { "hex", "0102" }, { "bin", "0000000100000010" },
  { "binary", "0000000100000010" }, { "string", "\1\2" }, { "number", nil },
  { function(x) return "f:" .. x:hex() end, "f:0102" },
  { nil, "0102" },                                   -- the debug encoding
  { "no_such_encoding", "AQI=" },                    -- the configured output encoding
}
for i, c in ipairs(format_cases) do
  check_eq(INSPECT.process({k = o}, c[1]).k, c[2], "format case " .. i)
end
check(rawequal(INSPECT.process({k = o}, "boolean").k, o), "boolean passes the value on")
check_eq(INSPECT.process(o, "hex"), "0102", "a value alone")
check_eq(INSPECT.process(5, "hex"), 5, "a number alone")

-- Without a configured output encoding an unknown name cannot be resolved.
local saved_output = CONF.output.encoding
CONF.output.encoding = nil
local ok, err = pcall(INSPECT.process, {k = o}, "no_such_encoding")
CONF.output.encoding = saved_output
check(not ok and err:find("CONF.output.encoding is not configured", 1, true), "no output encoding: " .. tostring(err))

print("inspect: ok")
