// Reads and marks the interpreter's call records (CallInfo), which only its private headers
// describe. Kept to this file so that a change of the pinned interpreter touches one place;
// the checks below and tests/unit/types/native_call_test.cpp fail when it changes.
#include "types/native_call.h"

#include <string_view>

#include "lstate.h"

namespace quillon::types {

namespace {

// A spare bit of CallInfo::callstatus. Entering a function sets callstatus afresh (0 for a
// native function, CIST_LUA for a script one: luaD_precall), which is what clears the mark.
constexpr unsigned short kMark = 1u << 15;

static_assert(std::string_view(LUA_RELEASE) == "Lua 5.3.6", "call records checked against Lua 5.3.6 only");
static_assert(sizeof(CallInfo::callstatus) == 2 && CIST_FIN < kMark,
              "the mark must not clash with the interpreter's own");

}  // namespace

int native_call_depth(lua_State *L) {
    int depth = 0;
    for (const CallInfo *ci = L->ci; ci != &L->base_ci; ci = ci->previous) depth++;
    return depth;
}

bool native_call_mark(lua_State *L) {
    CallInfo *ci = L->ci;
    bool marked = (ci->callstatus & kMark) != 0;
    ci->callstatus |= kMark;
    return marked;
}

}  // namespace quillon::types
