// The OCTET record: creation, copying, and the helpers every OCTET function shares.
#include <cmath>
#include <cstring>

#include "codecs/hex.h"
#include "types/octet_internal.h"

namespace quillon::octet_binding {

octet *new_sized(lua_State *L, size_t size) {
    if (size > MAX_OCTET) {
        unsigned shown = size > 0xffffffffu ? 0xffffffffu : static_cast<unsigned>(size);
        error(L, "Cannot create octet, size too big: %u", shown);
        lerror(L, "execution aborted");
    }
    return o_new(L, static_cast<int>(size));
}

octet *push_bytes(lua_State *L, const void *bytes, int count, int capacity) {
    octet *o = o_new(L, capacity);
    if (count > 0) std::memcpy(o->val, bytes, static_cast<size_t>(count));
    o->len = count;
    return o;
}

int truncated(lua_Number n) {
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0f) return 2147483647;
    if (n <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(n);
}

int truncated_arg(lua_State *L, int index, int fallback) {
    if (lua_isnoneornil(L, index)) return fallback;
    return truncated(luaL_checknumber(L, index));
}

const char *text_arg(lua_State *L, int index, size_t *len) {
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return nullptr;
    return lua_tolstring(L, index, len);
}

bool has_zero_byte(const char *text, size_t len) { return std::memchr(text, 0, len) != nullptr; }

}  // namespace quillon::octet_binding

namespace {

// The class is normally opened by the start-up script; values made before that (RNGSEED is
// one) open it themselves.
void push_octet_metatable(lua_State *L) {
    if (luaL_getmetatable(L, OCTET_CLASS) != LUA_TNIL) return;
    lua_pop(L, 1);
    luaL_requiref(L, "octet", luaopen_octet, 0);
    lua_pop(L, 1);
    luaL_getmetatable(L, OCTET_CLASS);
}

// An OCTET has a finaliser (it wipes the bytes), so its memory comes back only a collection
// cycle after it died; the collector, paced by allocation alone, then lets a loop of large
// OCTETs grow the heap far beyond what it keeps. Large ones add twice their size to the
// collector's debt, so they are collected about as promptly as strings. A stopped collector stays so.
constexpr int kLargeOctet = 64 * 1024;

void count_large_octet(lua_State *L, int size) {
    if (size >= kLargeOctet && lua_gc(L, LUA_GCISRUNNING, 0)) lua_gc(L, LUA_GCSTEP, size >> 9);
}

}  // namespace

extern "C" {

octet *o_new(lua_State *L, int size) {
    if (size < 0) {
        error(L, "Cannot create octet, size less than zero");
        lerror(L, "execution aborted");
    }
    if (size > MAX_OCTET) {
        error(L, "Cannot create octet, size too big: %u", static_cast<unsigned>(size));
        lerror(L, "execution aborted");
    }
    size_t block = sizeof(octet) + static_cast<size_t>(size) + 15;
    auto *o = static_cast<octet *>(lua_newuserdata(L, block));
    o->len = 0;
    o->max = size;
    o->val = reinterpret_cast<char *>(o + 1);
    push_octet_metatable(L);
    lua_setmetatable(L, -2);
    count_large_octet(L, size);
    return o;
}

octet *o_test(lua_State *L, int index) { return static_cast<octet *>(luaL_testudata(L, index, OCTET_CLASS)); }

octet *o_dup(lua_State *L, const octet *o) {
    return quillon::octet_binding::push_bytes(L, o->val, o->len, quillon::octet_binding::grown_capacity(o->len));
}

octet *push_buffer_to_octet(lua_State *L, const char *bytes, size_t count) {
    octet *o = quillon::octet_binding::new_sized(L, count);
    if (count) std::memcpy(o->val, bytes, count);
    o->len = static_cast<int>(count);
    return o;
}

void push_octet_to_hex_string(lua_State *L, const octet *o) {
    if (o->len <= 0) {
        lua_pushliteral(L, "");
        return;
    }
    size_t digits = 2 * static_cast<size_t>(o->len);
    luaL_Buffer b;
    char *dst = luaL_buffinitsize(L, &b, digits + 1);
    buf2hex(dst, o->val, o->len);
    luaL_pushresultsize(&b, digits);
}

}  // extern "C"
