// JSON.decode, as a run reads DATA and KEYS, inside a machine with the whole runtime
// library. Whatever the text, decoding gives a table or fails with one of the decoder's
// own messages (never an interpreter error); what decodes and can be written back encodes
// to a canonical text that decodes to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

const char kHarness[] =
    "local known = { 'The JSON input is not valid: ', 'JSON decode has not returned a table',\n"
    "                'JSON as malformed beginning or end', 'JSON.decode argument is empty string' }\n"
    "local writable = { 'invalid table: sparse array', 'unexpected number value' }\n"
    "local function one_of(err, list)\n"
    "  for _, text in ipairs(list) do if err:find(text, 1, true) then return true end end\n"
    "end\n"
    "function fuzz_decode(text)\n"
    "  local ok, res = pcall(JSON.decode, text)\n"
    "  if not ok then\n"
    "    assert(luatype(res) == 'string' and one_of(res, known), 'unexpected failure: ' .. tostring(res))\n"
    "    return\n"
    "  end\n"
    "  assert(luatype(res) == 'table', 'decode gives a table')\n"
    "  local written, canonical = pcall(JSON.raw_encode, res)\n"
    "  if not written then\n"
    "    assert(one_of(canonical, writable), 'unexpected encoding failure: ' .. tostring(canonical))\n"
    "    return\n"
    "  end\n"
    "  assert(JSON.raw_encode(JSON.raw_decode(canonical)) == canonical, 'canonical text decodes to itself')\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return 0;
    lua_State *L = fuzzing::machine(kHarness);
    lua_getglobal(L, "fuzz_decode");
    lua_pushlstring(L, reinterpret_cast<const char *>(data), size);
    fuzzing::call(L, 1);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
