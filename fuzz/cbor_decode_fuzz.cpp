// CBOR.decode on arbitrary bytes, inside a machine with the whole runtime library. Whatever
// the bytes, decoding gives a value or fails with one of the decoder's own "CBOR: ... at byte N"
// messages (never an interpreter error); a decoded value encodes and decodes back to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

const char kHarness[] =
    "local function same(a, b)\n"
    "  if a ~= a then return b ~= b end\n"  // NaN
    "  if luatype(a) ~= 'table' then return a == b and math.type(a) == math.type(b) end\n"
    "  if luatype(b) ~= 'table' then return false end\n"
    "  local na, nb = 0, 0\n"
    "  for k, v in pairs(a) do\n"
    "    na = na + 1\n"
    // a table key cannot be looked up in the other table: counting it is enough
    "    if luatype(k) ~= 'table' and not same(v, b[k]) then return false end\n"
    "  end\n"
    "  for _ in pairs(b) do nb = nb + 1 end\n"
    "  return na == nb\n"
    "end\n"
    "function fuzz_decode(bytes)\n"
    "  local ok, value = pcall(CBOR.decode, bytes)\n"
    "  if not ok then\n"
    "    assert(luatype(value) == 'string' and value:find('^CBOR: .+ at byte %d+$'),\n"
    "           'unexpected failure: ' .. tostring(value))\n"
    "    return\n"
    "  end\n"
    "  local written = CBOR.raw_encode(value)\n"
    "  assert(same(CBOR.raw_decode(written), value), 'decoded value survives a round trip')\n"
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
