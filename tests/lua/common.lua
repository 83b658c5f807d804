-- The common functions of the runtime: type names, sorted iteration, tree and text helpers.

-- Type names: value types report their class, everything else its interpreter type.
local type_cases = {
  { OCTET.new(), "quillon.octet" },
  { 1, "number" }, { 1.5, "number" }, { "x", "string" }, { {}, "table" },
  { nil, "nil" }, { true, "boolean" }, { print, "function" },
  { coroutine.create(function() end), "thread" },
}
for i, c in ipairs(type_cases) do
  check_eq(type(c[1]), c[2], "type case " .. i)
end
check_eq(luatype(OCTET.new()), "userdata", "luatype of an OCTET")
check_eq(lua_pairs, pairs, "lua_pairs")
check_eq(lua_ipairs, ipairs, "lua_ipairs")
check(isquill(type(OCTET.new())), "isquill of a class name")
check(not isquill("userdata"), "isquill of a plain type")
check_fails(function() isquill(nil) end, nil, "isquill needs a text")

-- Sorted iteration, whatever order the table was filled in.
local function collect(t)
  local keys, values = {}, {}
  for k, v in sort_pairs(t) do
    keys[#keys + 1] = tostring(k)
    values[#values + 1] = tostring(v)
  end
  return table.concat(keys, ","), table.concat(values, ",")
end
local sort_cases = {
  { {b = 1, a = 2}, "a,b", "2,1" },
  { {[10] = "x", [2] = "y", [-1] = "z"}, "-1,2,10", "z,y,x" },
  { {B = 1, a = 2, ["a b"] = 3, _ = 4}, "B,_,a,a b", "1,4,2,3" },
  { {}, "", "" },
}
for i, c in ipairs(sort_cases) do
  local keys, values = collect(c[1])
  check_eq(keys, c[2], "sort_pairs keys " .. i)
  check_eq(values, c[3], "sort_pairs values " .. i)
end
check_eq(sort_ipairs, sort_pairs, "sort_ipairs is sort_pairs")
check_fails(function() for _ in sort_pairs({1, x = 2}) do end end, "attempt to compare", "mixed keys")

-- deepcopy: tables are new at every level, with their metatables; values are shared.
local mt = {__index = {kind = "copied"}}
local o = OCTET.from_hex("0102")
local shared = {1}
local src = setmetatable({a = {b = {c = o}}, s = shared, t = shared}, mt)
src.self = src
local cp = deepcopy(src)
check(cp ~= src and cp.a ~= src.a and cp.a.b ~= src.a.b, "deepcopy makes new tables")
check(rawequal(cp.a.b.c, o), "deepcopy keeps value types by reference")
check_eq(cp.kind, "copied", "deepcopy copies the metatable")
check(getmetatable(cp) ~= mt, "the metatable is a copy")
check(cp.s == cp.t and cp.s ~= shared, "a shared table stays shared in the copy")
check(cp.self == cp, "a cycle stays a cycle")
for _, v in ipairs({1, "x", true, o}) do check(rawequal(deepcopy(v), v), "deepcopy of a non-table") end

-- deepmap: leaves mapped with their key and the extra arguments, shape and metatable kept.
local mapped = deepmap(function(v, k, add) return tostring(k) .. "=" .. (v + add) end,
                       setmetatable({x = 1, list = {10, 20}}, mt), 5)
check_eq(mapped.x, "x=6", "deepmap leaf")
check_eq(mapped.list[2], "2=25", "deepmap nested leaf")
check_eq(getmetatable(mapped), mt, "deepmap keeps the metatable")
-- the caller of the function that called deepmap is blamed
local function helper(f, t) return deepmap(f, t) end
local function caller() return helper(1, {}) end
local ok, err = pcall(caller)
check(not ok and err:find("Internal error: deepmap 1st argument is not a function", 1, true), "deepmap fun")
check(err:find("^%[string") ~= nil, "deepmap error carries a position: " .. err)
check_fails(function() deepmap(print, "x") end, "Internal error: deepmap 2nd argument is not a table", "deepmap t")

-- uscore and space: two results for text, numbers unchanged, anything else refused.
local text_cases = {
  { uscore, "a b  c", "a_b__c", 3 },
  { uscore, "plain", "plain", 0 },
  { space, "a_b__c", "a b  c", 3 },
}
for i, c in ipairs(text_cases) do
  local s, n = c[1](c[2])
  check_eq(s, c[3], "text case " .. i)
  check_eq(n, c[4], "text case count " .. i)
end
check_eq(uscore(7), 7, "uscore of a number")
check_eq(space(7.5), 7.5, "space of a number")
check_fails(function() uscore({}) end, "Underscore transform not a string or number: table", "uscore table")
check_fails(function() space(OCTET.new()) end, "Whitespace transform not a string or number: quillon.octet", "space octet")

check_eq(fif(true, 1, 2), 1, "fif true")
check_eq(fif(0, 1, 2), 1, "fif 0 is true")
check_eq(fif(nil, 1, 2), 2, "fif nil")
check_eq(fif(false, 1, 2), 2, "fif false")

-- isarray and isdictionary on tables, names in the heap and other values.
local saved_warn = warn
local warned = {}
warn = function(msg) warned[#warned + 1] = msg end
check_eq(isarray(nil), false, "isarray(nil)")
check_eq(isdictionary(false), false, "isdictionary(false)")
warn = saved_warn
check_eq(warned[1], "Argument of isarray() is nil", "isarray warning")
check_eq(warned[2], "Argument of isdictionary() is nil", "isdictionary warning")
local shape_cases = {
  { {}, 0, 0 },
  { {1, 2, 3}, 3, false },
  { {x = 1}, false, 1 },
  { {x = 1, y = 2}, false, 2 },
  { {1, x = 2}, false, false },
  { 12, false, false },
  { OCTET.new(), false, false },
}
for i, c in ipairs(shape_cases) do
  check_eq(isarray(c[1]), c[2], "isarray case " .. i)
  check_eq(isdictionary(c[1]), c[3], "isdictionary case " .. i)
end
-- a name: what the heap's codec says about the object
local saved_ack, saved_quill = rawget(_G, "ACK"), rawget(_G, "QUILL")
ACK = { list = {1}, dict = {a = 1}, sch = {a = 1}, elem = OCTET.new() }
QUILL = { CODEC = { list = {quilltype = "array"}, dict = {quilltype = "dictionary"},
                    sch = {quilltype = "schema"}, elem = {quilltype = "array"} } }
local name_cases = {
  { "list", true, false }, { "dict", false, true }, { "sch", false, true },
  { "elem", false, false }, { "missing", false, false },
}
for i, c in ipairs(name_cases) do
  check_eq(isarray(c[1]), c[2], "isarray name " .. i)
  check_eq(isdictionary(c[1]), c[3], "isdictionary name " .. i)
end

-- have and empty, by name and by path
check(have("list")[1] == 1, "have by name")
ACK["a_b"] = {c_d = 5}
check_eq(have("a b"), ACK.a_b, "have underscores the name")
check_eq(have({"a b", "c d"}), 5, "have by path")
check_fails(function() have("nothing") end, "Cannot find object: nothing", "have of a missing name")
check_fails(function() have({"a b", "x"}) end, "Cannot find object: x", "have of a missing level")
check_fails(function() empty("a b") end, "Cannot overwrite existing object: a b", "empty of a taken name")
empty("free name")
ACK, QUILL = saved_ack, saved_quill

-- array_contains
check_eq(array_contains({1, 2, 3}, 2), true, "contains")
check_eq(array_contains({1, 2, 3}, 4), false, "does not contain")
local o1 = OCTET.from_hex("ab")
check_eq(array_contains({OCTET.from_hex("01"), OCTET.from_hex("ab")}, o1), true, "contains an equal OCTET")
check_fails(function() array_contains("x", 1) end, "Internal error: array_contains argument is not a table", "not a table")
check_fails(function() array_contains({a = 1}, 1) end, "Internal error: array_contains argument is not an array", "not an array")

-- strtok
local tok_cases = {
  { "a b  c", nil, "a|b|c" },
  { "  ", nil, "" },
  { "k=v;x=y", "[^;]+", "k=v|x=y" },
}
for i, c in ipairs(tok_cases) do
  check_eq(table.concat(strtok(c[1], c[2]), "|"), c[3], "strtok case " .. i)
end
check_eq(next(strtok(nil)), nil, "strtok of nil")
check_fails(function() strtok(12) end, "strtok error: argument is not a string", "strtok of a number")

-- help prints the class methods, sorted, without tables and private names
local saved_print = print
local printed = {}
print = function(s) printed[#printed + 1] = s end
help({ zeta = print, alpha = print, _hidden = print, sub = {} })
help()
print = saved_print
check_eq(table.concat(printed, "|"), "class method: alpha|class method: zeta|usage: help(module)|"
         .. "example > help(octet)|example > help(ecdh)|example > help(ecp)", "help output")

-- quillguard: numbers, booleans and value types pass; anything else fails after the heap's
-- shape is warned, with no value in it.
for _, v in ipairs({1, 2.5, true, false, OCTET.new()}) do quillguard(v) end
local secret = "c2VjcmV0IGtleSBtYXRlcmlhbA=="
ACK = { keys = { private = OCTET.from_base64(secret), note = secret } }
warned = {}
warn = function(msg) warned[#warned + 1] = msg end
ok, err = pcall(function() quillguard("plain text") end)
warn = saved_warn
ACK = saved_ack
check(not ok and err:find("Quillguard detected an invalid value in HEAP: type string", 1, true), "quillguard: " .. tostring(err))
check_eq(#warned, 1, "quillguard warns the heap once")
check(warned[1]:find("private", 1, true) and warned[1]:find("note", 1, true), "the heap's names are shown")
check(not warned[1]:find(secret, 1, true), "no value is shown")
check(not warned[1]:find(OCTET.from_base64(secret):hex(), 1, true), "no value bytes are shown")

xxx("not shown at the default verbosity")

-- Embedded scripts keep their chunk names and line information, precompiled or not.
local _, trace = xpcall(sort_pairs, debug.traceback, nil)
local line = trace:match('\n%s*%[string "quillon_common"%]:(%d+): in function')
check(line and tonumber(line) > 1, "chunk name and line information: " .. trace)
ok, err = pcall(sort_pairs, nil)
check(not ok and err:find('^%[string "quillon_common"%]:%d+: '), "error position: " .. tostring(err))

print("common: ok")
