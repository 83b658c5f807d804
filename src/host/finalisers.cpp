// Whether a run may hold a finaliser that a script wrote. The teardown collects twice before
// closing the interpreter so that such finalisers run while the run can still report their
// errors; when every finaliser is one of the value types' own (which free native memory,
// never fail and log nothing), closing the interpreter runs them alike and the two
// collections, which mark the whole runtime twice, are skipped.
//
// A script reaches a finaliser of its own in two ways only: setmetatable on a table with a
// `__gc` field (the base library's, which this file replaces by an identical one that takes
// note), or a changed `__gc` in a value type's class metatable (reachable through
// getmetatable). Userdata get metatables from native code alone.
#include "host/host.h"

namespace quillon::host {

namespace {

const char kScriptFinaliserKey = 0;  // registry: true once a table got a `__gc`
const char kClassFinalisersKey = 0;  // registry: class metatable -> its `__gc` as registered

// The `__gc` field of the table at `index`, with false for none (a table holds no nil).
void push_gc_field(lua_State *L, int index) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, index < 0 ? index - 1 : index) == LUA_TNIL) {
        lua_pop(L, 1);
        lua_pushboolean(L, 0);
    }
}

// setmetatable(t, mt) as the base library has it, noting a metatable with a `__gc` field
// (the field the interpreter looks up, raw, to mark t for finalisation).
int set_metatable(lua_State *L) {
    int t = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, t == LUA_TNIL || t == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL) return luaL_error(L, "cannot change a protected metatable");
    lua_settop(L, 2);
    if (t == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        bool has_gc = lua_rawget(L, 2) != LUA_TNIL;
        lua_pop(L, 1);
        if (has_gc) {
            lua_pushboolean(L, 1);
            lua_rawsetp(L, LUA_REGISTRYINDEX, &kScriptFinaliserKey);
        }
    }
    lua_setmetatable(L, 1);
    return 1;
}

bool script_set_a_finaliser(lua_State *L) {
    bool set = lua_rawgetp(L, LUA_REGISTRYINDEX, &kScriptFinaliserKey) != LUA_TNIL;
    lua_pop(L, 1);
    return set;
}

// True when some class metatable's `__gc` is no longer the one it was registered with.
bool class_finaliser_changed(lua_State *L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kClassFinalisersKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        return false;
    }
    bool changed = false;
    lua_pushnil(L);
    while (!changed && lua_next(L, -2)) {
        push_gc_field(L, -2);
        changed = !lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
    }
    if (changed) lua_pop(L, 1);  // the key lua_next left
    lua_pop(L, 1);
    return changed;
}

}  // namespace

void watch_finalisers(lua_State *L) { lua_register(L, "setmetatable", set_metatable); }

void note_class_finaliser(lua_State *L, int metatable) {
    metatable = lua_absindex(L, metatable);
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kClassFinalisersKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kClassFinalisersKey);
    }
    lua_pushvalue(L, metatable);
    push_gc_field(L, metatable);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool may_hold_script_finalisers(lua_State *L) {
    if (!lua_checkstack(L, 6)) return true;
    return script_set_a_finaliser(L) || class_finaliser_changed(L);
}

}  // namespace quillon::host
