// The parser's text helpers on arbitrary text, in one long-lived machine: each either
// returns or raises its script error.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static quill_context *ctx = quill_init("verbose=0", nullptr, nullptr);
    if (!ctx) return 0;
    lua_State *L = ctx->lua;
    for (const char *name : {"jsontok", "parse_prefix", "trim", "trimq", "strcasecmp"}) {
        lua_getglobal(L, name);
        lua_pushlstring(L, reinterpret_cast<const char *>(data), size);
        lua_pushlstring(L, reinterpret_cast<const char *>(data), size / 2);
        lua_pcall(L, 2, LUA_MULTRET, 0);
        lua_settop(L, 0);
    }
    return 0;
}
