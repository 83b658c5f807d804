// The call records of the pinned interpreter, as o_arg's anchoring relies on them: a mark
// lasts for one native call and is gone in the next call at the same depth.
#include "types/native_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lualib.h"

namespace {

// What each call of probe saw: its depth, and the mark before and after marking.
struct Seen {
    int depth;
    bool before, after;
};
std::vector<Seen> seen;

int probe(lua_State *L) {
    int depth = quillon::types::native_call_depth(L);
    bool before = quillon::types::native_call_mark(L);
    bool after = quillon::types::native_call_mark(L);
    seen.push_back({depth, before, after});
    return 0;
}

// Calls probe from inside a native call, one level deeper.
int nested(lua_State *L) {
    quillon::types::native_call_mark(L);
    lua_pushcfunction(L, probe);
    lua_call(L, 0, 0);
    seen.push_back({quillon::types::native_call_depth(L), quillon::types::native_call_mark(L), true});
    return 0;
}

TEST(NativeCall, InterpreterIsThePinnedOne) { EXPECT_STREQ(LUA_RELEASE, "Lua 5.3.6"); }

TEST(NativeCall, MarkLastsForOneCall) {
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "probe", probe);
    lua_register(L, "nested", nested);
    seen.clear();
    const char *script =
        "for _ = 1, 3 do probe() end\n"
        "local function f() probe() end f()\n"
        "nested()\n"
        "coroutine.wrap(function() probe() end)()\n";
    ASSERT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
    lua_close(L);

    // main chunk at depth 1, so its native calls run at depth 2; inside f at 3.
    const std::vector<std::string> want = {
        "2 0 1", "2 0 1", "2 0 1",  // each loop turn is a new call at the same depth
        "3 0 1",                   // one level down
        "3 0 1", "2 1 1",          // nested: probe below it, then nested's own mark is still set
        "2 0 1",                   // a coroutine counts its own calls
    };
    std::vector<std::string> got;
    for (const Seen &s : seen)
        got.push_back(std::to_string(s.depth) + " " + std::to_string(s.before) + " " + std::to_string(s.after));
    EXPECT_EQ(got, want);
}

}  // namespace
