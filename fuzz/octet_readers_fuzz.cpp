// The OCTET readers through the script API of a real run: the first byte picks a reader, the
// rest is its text (zero bytes included). Whatever the text, a reader returns an OCTET that
// keeps its invariant, false, or raises a script error; what it read encodes back to itself.
#include <cstdint>
#include <cstdlib>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

const char *const kReaders[] = {
    "from_hex", "from_base64", "from_url64", "from_base58", "from_base45", "from_bin",
    "from_mnemonic", "from_segwit", "from_string", "new", "is_hex", "is_base64",
    "is_url64", "is_base58", "is_bin", "from_rawlen",
};

const char kHarness[] =
    "O = require'octet'\n"
    "function fuzz_read(name, text)\n"
    "  local ok, o = pcall(O[name], text, name == 'from_rawlen' and #text // 2 or nil)\n"
    "  if not ok or type(o) ~= 'userdata' then return end\n"
    "  assert(#o <= o:max() and o:max() <= 4096000, 'invariant')\n"
    "  for _, enc in ipairs({'base45', 'bin', 'string', 'array', 'mnemonic', 'entropy'}) do o[enc](o) end\n"
    "  if #o == 0 then return end\n"
    "  assert(O.from_hex(o:hex()) == o, 'hex round trip')\n"
    "  assert(O.from_url64(o:url64()) == o, 'url64 round trip')\n"
    "  assert(O.from_base64(o:base64()) == o, 'base64 round trip')\n"
    "  assert(O.from_base45(o:base45()) == o, 'base45 round trip')\n"
    "  if #o >= 3 then assert(O.from_base58(o:base58()) == o, 'base58 round trip') end\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 8192) return 0;  // base58 is quadratic: keep runs fast
    lua_State *L = fuzzing::machine(kHarness);
    lua_getglobal(L, "fuzz_read");
    lua_pushstring(L, kReaders[data[0] % (sizeof kReaders / sizeof kReaders[0])]);
    lua_pushlstring(L, reinterpret_cast<const char *>(data + 1), size - 1);
    fuzzing::call(L, 2);
    return 0;
}
