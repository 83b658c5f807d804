// The JSON codec against the Lua codec it replaced (tests/lua/support/json_reference.lua):
// whatever the text, both decode it to the same tables (key order included) or fail with the
// same message, and what decodes is written back to the same text by both encoders.
#include <cstdint>
#include <cstdio>
#include <string>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

const char kHarness[] =
    "local function shown(s) return (s:gsub('[%z\\1-\\31\\127]', function(c)\n"
    "  return string.format('\\\\x%02X', c:byte()) end)) end\n"
    "local function mended(m)\n"  // ours shows control bytes of a bad token as \xNN
    "  local head, token, tail = m:match(\"^(The JSON input is not valid: invalid %a+ ')(.*)(' at line %d+ col %d+)$\")\n"
    "  if head then return head .. shown(token) .. tail end\n"
    "  return m\n"
    "end\n"
    "local function same(a, b)\n"
    "  if luatype(a) ~= luatype(b) then return false end\n"
    "  if luatype(a) == 'number' then return math.type(a) == math.type(b) and (a == b or a ~= a) end\n"
    "  if luatype(a) ~= 'table' then return a == b end\n"
    "  local ka, kb = next(a), next(b)\n"
    "  while ka ~= nil or kb ~= nil do\n"
    "    if ka ~= kb or not same(a[ka], b[kb]) then return false end\n"
    "    ka, kb = next(a, ka), next(b, kb)\n"
    "  end\n"
    "  return true\n"
    "end\n"
    "function fuzz_compare(text)\n"
    "  local ok_ref, ref = pcall(json_reference.raw_decode, text)\n"
    "  local ok_new, new = pcall(JSON.raw_decode, text)\n"
    "  if not ok_ref and ref:find('string contains zeros', 1, true) then assert(not ok_new) return end\n"
    "  assert(ok_ref == ok_new, 'both decode or both fail')\n"
    "  if not ok_ref then assert(mended(ref) == new, 'the same message') return end\n"
    "  assert(same(ref, new), 'the same value')\n"
    "  local e_ok_ref, e_ref = pcall(json_reference.raw_encode, new)\n"
    "  local e_ok_new, e_new = pcall(JSON.raw_encode, new)\n"
    "  assert(e_ok_ref == e_ok_new and e_ref == e_new, 'the same text written')\n"
    "end\n";

std::string harness() {
    std::string chunk = "json_reference = (function(...)\n";
    FILE *f = std::fopen(QUILLON_SOURCE_DIR "/tests/lua/support/json_reference.lua", "rb");
    fuzzing::check(f != nullptr, "the reference codec is readable");
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) chunk.append(buf, n);
    std::fclose(f);
    return chunk + "\nend)()\n" + kHarness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return 0;
    static const std::string chunk = harness();
    lua_State *L = fuzzing::machine(chunk.c_str());
    lua_getglobal(L, "fuzz_compare");
    lua_pushlstring(L, reinterpret_cast<const char *>(data), size);
    fuzzing::call(L, 1);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
