-- The environment the start-up script leaves: globals, configuration, loaders, fatal.

-- Modules under their global names and aliases.
local module_cases = {
  { "OCTET", octet }, { "O", octet }, { "BIG", big }, { "INT", big }, { "ECDH", ecdh },
  { "AES", aes }, { "ECP", ecp }, { "ECP2", ecp2 }, { "PAIR", ecp2 }, { "HASH", hash }, { "H", hash },
  { "I", INSPECT },
}
for _, c in ipairs(module_cases) do
  check(rawequal(_G[c[1]], c[2]), c[1] .. " is its module")
end
for _, name in ipairs({"INSPECT", "CBOR", "JSON", "MPACK", "BENCH", "MACHINE", "TIME", "REQUIRED", "SCENARIOS"}) do
  check_eq(luatype(_G[name]), "table", name)
end
for _, name in ipairs({"fatal", "require_once", "load_scenario", "ZKP_challenge", "V", "sha256", "hex", "str"}) do
  check(_G[name] ~= nil, name .. " is defined")
end
check(MPACK.encoder_functions["quillon.octet"] == nil, "MPACK is the plain MessagePack codec")
check_eq(PAIR.ate, ECP2.miller, "PAIR.ate")

-- The statement sets are all marked as loaded, present or not; Given and Then are gone.
for _, name in ipairs({"quillscript_data", "quillscript_given", "quillscript_when", "quillscript_hash",
                       "quillscript_array", "quillscript_random", "quillscript_dictionary",
                       "quillscript_verify", "quillscript_then", "quillscript_keys",
                       "quillscript_debug", "quillscript_bitcoin"}) do
  check_eq(SCENARIOS[name], true, name .. " marked as loaded")
end
check_eq(Given, nil, "Given is unset")
check_eq(Then, nil, "Then is unset")
check_eq(type(When), "function", "When stays defined")
check_eq(luatype(QUILL), "table", "the engine is loaded")
-- Helpers shared by statement sets and scenarios come from modules, not globals.
for _, name in ipairs({ "quill_add", "quill_number", "checkseckey", "heap_schema" }) do
  check_eq(rawget(_G, name), nil, name .. " is no global")
end

-- The configuration's defaults.
local conf_cases = {
  { CONF.input.format.name, "json" }, { CONF.input.format.fun, JSON.auto },
  { CONF.input.encoding.encoding, "base64" }, { CONF.input.tagged, false },
  { CONF.output.encoding.name, "base64" }, { CONF.output.format.name, "json" },
  { CONF.output.format.fun, JSON.auto }, { CONF.output.versioning, false },
  { CONF.debug.encoding.name, "hex" }, { CONF.parser.strict_match, true },
  { CONF.heap.check_collision, true }, { CONF.hash, "sha256" }, { CONF.heapguard, true },
}
for i, c in ipairs(conf_cases) do check_eq(c[1], c[2], "CONF case " .. i) end
local o = OCTET.from_hex("010203")
check_eq(CONF.output.encoding.fun(o), "AQID", "output conversion")
check_eq(CONF.debug.encoding.fun(o), "010203", "debug conversion")
check_eq(CONF.input.encoding.fun("AQID"), o, "input conversion")
check_eq(CONF.input.encoding.fun(5), 5, "input conversion passes numbers")

-- Versions.
check(QUILLON_VERSION == V("2.0.0"), "QUILLON_VERSION is 2.0.0")
check(V("1.9.9") < QUILLON_VERSION, "1.9.9 is lower")
check(V("2.0.0-beta") < QUILLON_VERSION, "a prerelease is lower")
check(not (V("2.0.1") < QUILLON_VERSION), "2.0.1 is not lower")

-- require_once runs a script once; require runs it every time.
local first = require_once("json")
check(rawequal(require_once("json"), first), "require_once gives the same module")
check(not rawequal(require("json"), require("json")), "require runs the script again")
check(rawequal(REQUIRED.json, first), "REQUIRED holds it")
check_eq(require_once("no_such_module_here"), nil, "a missing module gives nil")
check_eq(REQUIRED.no_such_module_here, nil, "nothing stored for a missing module")

-- load_scenario marks names, so the host warns for a missing one only once.
load_scenario("no_such_scenario")
check_eq(SCENARIOS.no_such_scenario, true, "a missing scenario is marked")
check(pcall(load_scenario, "no_such_scenario"), "a marked scenario loads as nothing")

-- Loading errors are re-raised unchanged.
local saved_require = require
require = function(name)
  if name == "broken_module" then error("broken_module failed to load", 0) end
  return saved_require(name)
end
local ok1, err1 = pcall(require_once, "broken_module")
local ok2, err2 = pcall(load_scenario, "broken_module")
require = saved_require
check(not ok1 and err1 == "broken_module failed to load", "require_once re-raises: " .. tostring(err1))
check(not ok2 and err2 == "broken_module failed to load", "load_scenario re-raises: " .. tostring(err2))
check_eq(SCENARIOS.broken_module, nil, "a failed scenario is not marked")

-- fatal: the message, the trace and the heap's shape, never a value; then the error.
local secret_text = "bXkgc2VjcmV0IGtleSBtYXRlcmlhbA=="
local secret = OCTET.from_base64(secret_text)
local saved = { warn = warn, debug_traceback = rawget(_G, "debug_traceback"), ACK = rawget(_G, "ACK"),
                IN = rawget(_G, "IN"), KIN = rawget(_G, "KIN"), OUT = rawget(_G, "OUT") }
local lines = {}
warn = function(msg) lines[#lines + 1] = tostring(msg) end
debug_traceback = function() lines[#lines + 1] = "TRACE" end
IN = { given = secret_text }
KIN = { keys = { private = secret_text } }
ACK = { keys = { private = secret, number = 424242 } }
OUT = { result = secret }
local ok3, err3 = pcall(fatal, "  statement failed \n")
local ok4, err4 = pcall(fatal)
for k, v in pairs(saved) do _G[k] = v end
check(not ok3 and err3:find("statement failed", 1, true), "fatal raises its message: " .. tostring(err3))
check(not ok4 and err4:find("fatal error", 1, true), "fatal(nil) raises 'fatal error'")
check_eq(lines[1], "statement failed", "the message is warned trimmed")
check_eq(lines[2], "TRACE", "then the trace")
local all = table.concat(lines, "\n")
for _, name in ipairs({"ACK", "IN", "KIN", "OUT", "private", "given", "result"}) do
  check(all:find(name, 1, true), "the heap's names are shown: " .. name)
end
for _, value in ipairs({secret_text, secret:hex(), secret:url64(), "424242"}) do
  check(not all:find(value, 1, true), "no value is shown: " .. value)
end

-- SALT: the fixed texts hashed to a point. Its value is part of the proof format.
check_eq(type(SALT), "quillon.ecp", "SALT is a point")
check(SALT == ECP.hashtopoint(OCTET.from_string(QUILLON_ATTRIBUTION .. QUILLON_LICENSE_NOTICE)), "SALT from the texts")
check_eq(SALT:octet():hex(), "0218526beaa2261e954fe763195a86eb4f5fa2508bb15c54a357b415f2f549c4"
         .. "090fbd7feb102cc48ee77c0a25bb065ac6", "SALT never changes")
check(QUILLON_ATTRIBUTION:find("\n$") and not QUILLON_ATTRIBUTION:find("\n."), "one attribution line")
local _, notice_lines = QUILLON_LICENSE_NOTICE:gsub("\n", "")
check_eq(notice_lines, 6, "six notice lines")
check(QUILLON_LICENSE_NOTICE:find("Quillon", 1, true), "the notice names the project")

-- The challenge: generators, SALT, then the serialised list, hashed and reduced.
local list = { a = OCTET.from_hex("0102"), b = 5 }
local ser = serialize(list)
check_eq(ser.strings, "Kab5", "serialised texts")
check_eq(ser.octets, OCTET.from_hex("000102"), "serialised bytes")
local want = BIG.new(sha256(ECP.generator():octet() .. ECP2.generator():octet() .. SALT:octet()
                            .. OCTET.from_hex("000102") .. OCTET.from_string("Kab5"))) % ECP.order()
local got = ZKP_challenge(list)
check_eq(type(got), "quillon.big", "the challenge is a BIG")
check(got == want, "the challenge")
check(got < ECP.order(), "reduced modulo the order")

print("startup: ok")
