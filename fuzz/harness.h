// What the fuzz targets share: a property check that turns a broken property into a finding,
// and, for the targets that drive Lua code, one machine per process started with the target's
// Lua chunk and a protected call that reports a script error as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace fuzzing {

// A broken property is a finding: abort, naming it on standard error when `what` is given.
inline void check(bool holds, const char *what = nullptr) {
    if (holds) return;
    if (what) std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// The process's machine, started on first use with `harness`, a chunk that defines the
// target's functions as globals. It lives as long as the process, so inputs run fast.
inline lua_State *machine(const char *harness) {
    static quill_context *ctx = nullptr;
    if (!ctx) {
        ctx = quill_init("verbose=0", nullptr, nullptr);
        check(ctx && luaL_dostring(ctx->lua, harness) == LUA_OK, "the harness chunk starts");
    }
    return ctx->lua;
}

// Calls the function below the `nargs` arguments on top of the stack, expecting no results.
// An error escaping it is a finding (its message is printed), and so is a stack left unbalanced.
inline void call(lua_State *L, int nargs) {
    if (lua_pcall(L, nargs, 0, 0) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
    check(lua_gettop(L) == 0, "the call leaves the stack as it was");
}

}  // namespace fuzzing
