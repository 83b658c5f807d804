// The MessagePack decoders on arbitrary bytes, inside a machine with the whole runtime library:
// the first byte picks MPACK (plain MessagePack) or the instance of quillon_msgpack (with the
// value types), the rest is the data. Whatever the bytes, decode and decode_one return values
// or nil and "cannot decode MessagePack" (they never raise); decode_one's position lies just
// after what it read; every decoded value encodes and decodes back to an equal value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

const char kHarness[] =
    "local codecs = { MPACK, require('quillon_msgpack') }\n"
    "local FAILED = 'cannot decode MessagePack'\n"
    "local function same(a, b)\n"
    "  if a ~= a then return b ~= b end\n"  // NaN
    "  if luatype(a) ~= 'table' then return a == b and math.type(a) == math.type(b) end\n"
    "  if luatype(b) ~= 'table' then return false end\n"
    "  local na, nb = 0, 0\n"
    "  for k, v in pairs(a) do\n"
    "    na = na + 1\n"
    // a table or value-type key is another object in the other table: counting it is enough
    "    local kind = luatype(k)\n"
    "    if kind ~= 'table' and kind ~= 'userdata' and not same(v, b[k]) then return false end\n"
    "  end\n"
    "  for _ in pairs(b) do nb = nb + 1 end\n"
    "  return na == nb\n"
    "end\n"
    "local function round_trip(mp, value)\n"
    "  local written = assert(mp.encode_one(value), 'a decoded value encodes')\n"
    "  local again, pos = mp.decode_one(written)\n"
    "  assert(pos == #written + 1, 'an encoded value decodes whole')\n"
    "  assert(same(again, value), 'decoded value survives a round trip')\n"
    "end\n"
    "function fuzz_decode(which, bytes)\n"
    "  local mp = codecs[which % #codecs + 1]\n"
    "  local one, pos = mp.decode_one(bytes)\n"
    "  if not (one == nil and pos == FAILED) then\n"
    "    assert(math.type(pos) == 'integer' and pos > 1 and pos <= #bytes + 1,\n"
    "           'decode_one stops inside the data, not at ' .. tostring(pos))\n"
    "    round_trip(mp, one)\n"
    "  end\n"
    "  local all = table.pack(mp.decode(bytes))\n"
    "  if all.n == 2 and all[1] == nil and all[2] == FAILED then return end\n"
    "  assert(all.n <= #bytes, 'at most one value a byte')\n"
    "  for i = 1, all.n do round_trip(mp, all[i]) end\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    lua_State *L = fuzzing::machine(kHarness);
    lua_getglobal(L, "fuzz_decode");
    lua_pushinteger(L, data[0]);
    lua_pushlstring(L, reinterpret_cast<const char *>(data + 1), size - 1);
    fuzzing::call(L, 2);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
