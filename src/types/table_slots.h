// What changed in a table since the last look: the heap guard's way to check only the objects
// a statement stored, whatever code stored them, without visiting every name.
#pragma once

#include "types/binding.h"

namespace quillon::types {

// slot_changes(t, copy): compares the value in every slot of table t with a copy made at the
// last call and brings the copy up to date. Returns the copy (a new one when there was none,
// or t has been resized since), a boolean and, when the boolean is true, every value that is
// new in a slot; false means too many to list, so the caller must look at every value of t.
// The copy holds the values it saw, so none of them can be collected and its memory reused
// for a new object between two calls: a slot whose value looks the same holds the same object.
int slot_changes(lua_State *L);

}  // namespace quillon::types
