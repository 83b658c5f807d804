// Stand-ins for the value-type bindings (see value_types.h). They keep the host complete
// and testable before the bindings exist: the module openers register empty classes. Each
// binding that lands in src/types/ removes its stand-in from here.
#include "value_types.h"

namespace {

int open_empty_class(lua_State *L, const char *name) {
    static const luaL_Reg none[] = {{nullptr, nullptr}};
    quill_add_class(L, name, none, none);
    return 1;
}

}  // namespace

extern "C" {

int luaopen_ecdh(lua_State *L) { return open_empty_class(L, "ecdh"); }
int luaopen_aes(lua_State *L) { return open_empty_class(L, "aes"); }
int luaopen_hash(lua_State *L) { return open_empty_class(L, "hash"); }

}
