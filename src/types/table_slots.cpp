// Reads a table's slots (Table, Node, TValue), which only the interpreter's private headers
// describe. Like native_call.cpp, checked against the pinned interpreter; the tests in
// tests/unit/types/table_slots_test.cpp fail when its tables change.
#include "types/table_slots.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "lgc.h"
#include "ltable.h"

namespace quillon::types {

namespace {

static_assert(std::string_view(LUA_RELEASE) == "Lua 5.3.6", "table slots read against Lua 5.3.6 only");

Table *table_at(lua_State *L, int index) {
    return static_cast<Table *>(const_cast<void *>(lua_topointer(L, index)));
}

// The array part first, then the hash part (the shared empty node of a table without one
// counts as one slot: it always holds nil).
size_t slot_count(const Table *t) { return size_t{t->sizearray} + sizenode(t); }

// The same payload, for two values of the same type that is not collectable: the same bits.
bool same_payload(const TValue *a, const TValue *b) {
    switch (ttype(a)) {
        case LUA_TBOOLEAN: return val_(a).b == val_(b).b;
        case LUA_TNUMINT: return val_(a).i == val_(b).i;
        case LUA_TNUMFLT: return std::memcmp(&val_(a).n, &val_(b).n, sizeof(lua_Number)) == 0;
        case LUA_TLIGHTUSERDATA: return val_(a).p == val_(b).p;
        case LUA_TLCF: return val_(a).f == val_(b).f;
        default: return false;
    }
}

// The same value. The payload of nil is never read (the interpreter leaves it unset).
inline bool same(const TValue *a, const TValue *b) {
    if (rttype(a) != rttype(b)) return false;
    if (ttisnil(a)) return true;
    return iscollectable(a) ? val_(a).gc == val_(b).gc : same_payload(a, b);
}

// Leaves at index 2 a copy with one array slot per slot of the table at index 1. Making one
// may run the collector, and with it finalisers that resize the table: hence the loop.
void ensure_copy(lua_State *L) {
    lua_settop(L, 2);
    for (;;) {
        size_t n = slot_count(table_at(L, 1));
        if (n > static_cast<size_t>(INT_MAX)) luaL_error(L, "table too large to compare");
        if (lua_type(L, 2) == LUA_TTABLE && table_at(L, 2)->sizearray == n) return;
        lua_createtable(L, static_cast<int>(n), 0);
        lua_replace(L, 2);
    }
}

// Brings slot i of the copy (at index 2) up to date with v, and pushes v when it is a value
// and the values are still listed. Growing the stack runs no finaliser (an emergency
// collection at most), so the tables stay as they are.
void take(lua_State *L, Table *copy, size_t i, const TValue *v, bool &listed) {
    setobj2t(L, &copy->array[i], v);
    luaC_barrierback(L, copy, v);
    if (!listed || ttisnil(v)) return;
    if (lua_checkstack(L, 1)) lua_rawgeti(L, 2, static_cast<lua_Integer>(i) + 1);
    else listed = false;
}

}  // namespace

int slot_changes(lua_State *L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    ensure_copy(L);
    // From here on nothing allocates but the stack, so the collector leaves both tables alone.
    const Table *t = table_at(L, 1);
    Table *copy = table_at(L, 2);
    const TValue *kept = copy->array;
    lua_pushboolean(L, 1);
    bool listed = true;
    size_t i = 0;
    for (; i < t->sizearray; i++)
        if (!same(&t->array[i], &kept[i])) take(L, copy, i, &t->array[i], listed);
    for (size_t j = 0, nodes = sizenode(t); j < nodes; j++, i++)
        if (!same(gval(gnode(t, j)), &kept[i])) take(L, copy, i, gval(gnode(t, j)), listed);
    if (!listed) {
        lua_settop(L, 2);
        lua_pushboolean(L, 0);
    }
    return lua_gettop(L) - 1;
}

}  // namespace quillon::types
