// The BIG, ECP, ECP2 and FP12 constructors through the script API of a real run: the first
// byte picks a constructor, the rest is its input bytes (as an OCTET). Whatever the bytes, a
// constructor returns a value or raises a script error; a value encodes back to itself.
#include <cstdint>
#include <cstdlib>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

const char kHarness[] =
    "O, BIG, ECP, ECP2, FP12 = require'octet', require'big', require'ecp', require'ecp2', require'fp12'\n"
    "local r = ECP.order()\n"
    "local function ensure(cond, what) if not cond then error('FUZZ FAULT: ' .. what) end end\n"
    "local makers = {\n"
    "  function(o) local b = BIG.new(o) if not b then return end\n"
    "    ensure(BIG.new(b:octet()) == b, 'BIG bytes') ensure(BIG.from_decimal(b:decimal()) == b, 'BIG decimal')\n"
    "    ensure(b % r < r, 'BIG mod') ensure(b:sqr() % r == b:modmul(b), 'BIG square') end,\n"
    "  function(o) local s = o:string() local b = BIG.from_decimal(s)\n"
    "    local want = s:gsub('^0+(%d)', '%1') ensure(b:decimal() == (want == '' and '0' or want), 'decimal') end,\n"
    "  function(o) local p = ECP.new(o) ensure(ECP.new(p:octet()) == p, 'ECP encoding')\n"
    "    ensure((p - p):isinf(), 'ECP P - P') ensure(p:double() == p + p, 'ECP double') end,\n"
    "  function(o) local p = ECP.new(BIG.new(o) or BIG.new(0)) ensure(ECP.new(p:octet()) == p, 'ECP from X') end,\n"
    "  function(o) ensure(ECP.validate(o) == pcall(ECP.new, o) or o:hex() == '7f7f', 'validate') end,\n"
    "  function(o) local q = ECP2.new(o) ensure(ECP2.new(q:octet()) == q, 'ECP2 encoding') ensure((q - q):isinf(), 'ECP2 Q - Q') end,\n"
    "  function(o) local f = FP12.new(o) ensure(FP12.new(f:octet()) == f, 'FP12 encoding') ensure(f:sqr() == f * f, 'FP12 square') end,\n"
    "  function(o) if #o == 64 then ensure(ECP.mapit(o) * r == ECP.infinity(), 'mapit') end end,\n"
    "}\n"
    "function fuzz_make(k, text)\n"
    "  local o = O.from_rawlen(text, #text)\n"
    "  local ok, err = pcall(makers[k % #makers + 1], o)\n"
    "  if not ok and tostring(err):find('FUZZ FAULT', 1, true) then error(err) end\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 1024) return 0;
    lua_State *L = fuzzing::machine(kHarness);
    lua_getglobal(L, "fuzz_make");
    lua_pushinteger(L, data[0]);
    lua_pushlstring(L, reinterpret_cast<const char *>(data + 1), size - 1);
    fuzzing::call(L, 2);
    return 0;
}
