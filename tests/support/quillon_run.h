// Helpers for the host's tests: captured standard output and error around a call, and
// snippets run in a started machine.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace testrun {

struct Captured {
    int result;
    std::string out;
    std::string err;
};

// Runs fn with descriptors 1 and 2 captured.
template <typename Fn>
Captured capture(Fn fn) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = fn();
    fflush(stdout);
    fflush(stderr);
    Captured c{result, "", ""};
    c.err = testing::internal::GetCapturedStderr();
    c.out = testing::internal::GetCapturedStdout();
    return c;
}

inline bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Runs a snippet in the machine; returns "" on success, else the error text.
inline std::string lua(quill_context *ctx, const std::string &code) {
    lua_State *L = ctx->lua;
    if (luaL_dostring(L, code.c_str()) == LUA_OK) return "";
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return e.empty() ? "?" : e;
}

// The value of a global as text ("nil" when absent).
inline std::string global(quill_context *ctx, const char *name) {
    lua_State *L = ctx->lua;
    lua_getglobal(L, name);
    size_t len = 0;
    const char *s = lua_type(L, -1) == LUA_TNIL ? nullptr : lua_tolstring(L, -1, &len);
    std::string v = s ? std::string(s, len) : "nil";
    lua_pop(L, 1);
    return v;
}

// The bytes of a global holding a byte string: a Lua string or an OCTET record.
inline std::string global_bytes(quill_context *ctx, const char *name) {
    lua_State *L = ctx->lua;
    lua_getglobal(L, name);
    std::string v;
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t len = 0;
        const char *s = lua_tolstring(L, -1, &len);
        v.assign(s, len);
    } else if (lua_type(L, -1) == LUA_TUSERDATA) {
        auto *o = static_cast<octet *>(lua_touserdata(L, -1));
        v.assign(o->val, static_cast<size_t>(o->len));
    }
    lua_pop(L, 1);
    return v;
}

// quill_init that quietly expects success.
inline quill_context *start(const char *conf = nullptr, const char *keys = nullptr, const char *data = nullptr) {
    testing::internal::CaptureStderr();
    quill_context *ctx = quill_init(conf, keys, data);
    testing::internal::GetCapturedStderr();
    return ctx;
}

inline void finish(quill_context *ctx) {
    testing::internal::CaptureStderr();
    quill_teardown(ctx);
    testing::internal::GetCapturedStderr();
}

}  // namespace testrun
