-- The environment every script gets: trimmed standard libraries, text-only loading.
for _, name in ipairs({"dofile", "loadfile", "os", "package"}) do
  check_eq(_G[name], nil, name .. " is absent")
end
for _, name in ipairs({"coroutine", "table", "io", "string", "math", "utf8", "debug", "bit32"}) do
  check_eq(type(_G[name]), "table", name .. " is a library")
end
for _, name in ipairs({"print", "printerr", "write", "warn", "act", "quill_fatal", "exitcode", "require",
                       "parse_prefix", "strcasecmp", "trim", "trimq", "jsontok"}) do
  check_eq(type(_G[name]), "function", name .. " is a function")
end
check(load == loadstring, "loadstring is load")
check_eq(io.write, write, "io.write is write")
local io_fields = 0
for _ in pairs(io) do io_fields = io_fields + 1 end
check_eq(io_fields, 1, "io holds write alone")

-- debug holds traceback alone: nothing reads or writes upvalues, locals, hooks, the registry
-- or the metatable of a non-table value.
local debug_fields = {}
for name in pairs(debug) do debug_fields[#debug_fields + 1] = name end
check_eq(table.concat(debug_fields, ","), "traceback", "debug holds traceback alone")
check_eq(require("debug"), debug, "require gives the same debug table")
check(debug.traceback("here"):find("^here\nstack traceback:"), "traceback works")

-- Text chunks load and run, with a name and an environment.
check_eq(load("return 1 + 1")(), 2, "text chunk")
check_eq(load("return x", "named", "t", {x = 7})(), 7, "environment argument")
local _, err = load("syntax error here", "named")
check(string.find(err, '[string "named"]', 1, true), "chunk name in syntax error")

-- Binary chunks are refused whatever mode is asked for, also through a reader function.
local binary = string.dump(function() return 42 end)
for _, mode in ipairs({"b", "bt", "t"}) do
  local f, msg = load(binary, "bin", mode)
  check_eq(f, nil, "binary chunk with mode " .. mode)
  check(string.find(msg, "binary chunk", 1, true), "binary refusal message")
end
check_eq(loadstring(binary), nil, "loadstring refuses binary")
local sent = false
local f = load(function() if sent then return nil end sent = true return binary end)
check_eq(f, nil, "binary chunk from a reader")

-- Numbers: 32-bit integers and single-precision floats.
check_eq(math.maxinteger, 2147483647, "integer width")
check_eq(math.maxinteger + 1, math.mininteger, "integers wrap")
check_eq(string.format("%.7g", 1/3), "0.3333333", "float precision")
check(16777216.0 + 1.0 == 16777216.0, "single precision float")
check_eq(bit32.band(0xF0, 0x3C), 0x30, "bit32")
