// Stand-ins for the value-type bindings (see value_types.h). They keep the host complete
// and testable before the bindings exist: the module openers register empty classes, no
// random script functions are registered, and OCTETs are plain byte records. Each binding
// that lands in src/types/ removes its stand-in from here.
#include <cstring>

#include "value_types.h"

namespace {

int open_empty_class(lua_State *L, const char *name) {
    static const luaL_Reg none[] = {{nullptr, nullptr}};
    quill_add_class(L, name, none, none);
    return 1;
}

}  // namespace

extern "C" {

int luaopen_octet(lua_State *L) { return open_empty_class(L, "octet"); }
int luaopen_ecdh(lua_State *L) { return open_empty_class(L, "ecdh"); }
int luaopen_aes(lua_State *L) { return open_empty_class(L, "aes"); }
int luaopen_ecp(lua_State *L) { return open_empty_class(L, "ecp"); }
int luaopen_ecp2(lua_State *L) { return open_empty_class(L, "ecp2"); }
int luaopen_big(lua_State *L) { return open_empty_class(L, "big"); }
int luaopen_fp12(lua_State *L) { return open_empty_class(L, "fp12"); }
int luaopen_hash(lua_State *L) { return open_empty_class(L, "hash"); }

void quill_add_random(lua_State *) {}

// Strings and numbers (their text up to the first zero byte) and nil; the record lives in a
// userdata left on the stack, owned by the collector.
octet *o_arg(lua_State *L, int index) {
    size_t len = 0;
    const char *text = nullptr;
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        text = lua_tolstring(L, index, &len);
        len = std::strlen(text);
    } else if (type != LUA_TNIL && type != LUA_TNONE) {
        return nullptr;
    }
    auto *o = static_cast<octet *>(lua_newuserdata(L, sizeof(octet) + len + 1));
    o->val = reinterpret_cast<char *>(o + 1);
    o->len = static_cast<int>(len);
    o->max = static_cast<int>(len);
    if (len) std::memcpy(o->val, text, len);
    o->val[len] = '\0';
    return o;
}

void push_buffer_to_octet(lua_State *L, const char *bytes, size_t count) {
    lua_pushlstring(L, bytes, count);
}

}
