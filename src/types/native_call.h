// Which native call is running: the one place that reads the interpreter's call records.
// The public C API has no identity for a call: two calls at the same depth look alike, so
// values anchored for the first could never be told from the second's (see o_arg).
#pragma once

#include "types/binding.h"

namespace quillon::types {

// Number of calls under way in this thread, the running one included.
int native_call_depth(lua_State *L);

// Marks the running call and tells whether it was marked already: false the first time in a
// call, true after that. The interpreter clears the mark of every call it enters.
bool native_call_mark(lua_State *L);

}  // namespace quillon::types
