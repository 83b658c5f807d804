// The implicit conversion of an argument to an OCTET (o_arg), and the anchoring that keeps a
// converted value alive until the native call that asked for it returns, without changing
// the stack that call sees.
#include "types/big.h"
#include "types/ecp.h"
#include "types/ecp2.h"
#include "types/native_call.h"
#include "types/octet_internal.h"

namespace {

// Other value types that convert to OCTET, tried in this order after strings and numbers and
// before nil: BIG (its big-endian bytes), then ECP, then ECP2 (their encodings). Each push
// function leaves a new OCTET of the value at `index` on the stack.
struct Converter {
    const char *class_name;
    void (*push_octet)(lua_State *L, int index);
};
const Converter kConverters[] = {
    {BIG_CLASS, quillon::types::big_push_octet},
    {ECP_CLASS, quillon::types::ecp_push_octet},
    {ECP2_CLASS, quillon::types::ecp2_push_octet},
    {nullptr, nullptr},
};

// Converted values are anchored per native call: a registry table maps each thread (weakly,
// so finished coroutines go) to a list per call depth. A call depth, unlike a CallInfo's
// address, survives the interpreter freeing and reallocating its CallInfos, so stale lists
// never pile up: there is at most one per depth ever reached.
//
// A mark on the running call tells whether the list at its depth is this call's own. The
// interpreter clears the mark of every call it enters, so a missing mark means a new call at
// that depth, and the values anchored for an earlier call there are let go.

// Its address is the registry key of the anchors.
const char kAnchorsKey = 0;

// Pushes the table of this thread's lists by depth.
void push_thread_anchors(lua_State *L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kAnchorsKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kAnchorsKey);
    }
    lua_pushthread(L);
    if (lua_rawget(L, -2) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushthread(L);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
}

// Moves the OCTET on top of the stack into the anchors of the running call; returns it.
octet *anchor_top(lua_State *L) {
    auto *o = static_cast<octet *>(lua_touserdata(L, -1));
    int depth = quillon::types::native_call_depth(L);
    push_thread_anchors(L);
    bool same_call = quillon::types::native_call_mark(L);
    if (!same_call || lua_rawgeti(L, -1, depth) != LUA_TTABLE) {
        if (same_call) lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, depth);
    }
    // value, lists by depth, list
    lua_pushvalue(L, -3);
    lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
    lua_pop(L, 3);
    return o;
}

// A string or number: every byte of its text, zero bytes included.
octet *convert_text(lua_State *L, int index) {
    lua_pushvalue(L, index);  // a copy: converting a number must not change the caller's slot
    size_t n = 0;
    const char *text = lua_tolstring(L, -1, &n);
    if (n == 0) {
        error(L, "invalid NULL string (zero size)");
        lerror(L, "failed implicit conversion from string to octet");
    }
    if (n > MAX_OCTET) {
        error(L, "invalid string size: %u", static_cast<unsigned>(n));
        lerror(L, "failed implicit conversion from string to octet");
    }
    int len = static_cast<int>(n);
    quillon::octet_binding::push_bytes(L, text, len, quillon::octet_binding::grown_capacity(len));
    lua_remove(L, -2);
    return anchor_top(L);
}

}  // namespace

namespace {

// The conversion; a value of no convertible type gives NULL.
octet *convert(lua_State *L, int index) {
    if (octet *o = o_test(L, index)) {
        if (o->len > MAX_OCTET) {
            error(L, "argument %u octet too long: %u bytes", static_cast<unsigned>(index), static_cast<unsigned>(o->len));
            lerror(L, "operation aborted");
        }
        return o;
    }
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return convert_text(L, index);
    for (const Converter *c = kConverters; c->class_name; c++) {
        if (!luaL_testudata(L, index, c->class_name)) continue;
        c->push_octet(L, index);
        return anchor_top(L);
    }
    if (type == LUA_TNIL || type == LUA_TNONE) {
        o_new(L, 0);
        return anchor_top(L);
    }
    return nullptr;
}

}  // namespace

extern "C" octet *o_arg(lua_State *L, int index) {
    index = lua_absindex(L, index);
    octet *o = convert(L, index);
    if (o) return o;
    error(L, "Error in argument #%u", static_cast<unsigned>(index));
    lerror(L, "%s: cannot convert %s to quilon.octet", "o_arg", luaL_typename(L, index));
}

extern "C" octet *o_arg_or_null(lua_State *L, int index) { return convert(L, lua_absindex(L, index)); }
