// What every value-type binding needs, and no more: the interpreter's C API, the log
// functions (under their short names) and lerror, and class registration (quill_add_class);
// and the run's step budget, for native work whose length a script chooses.
#pragma once

#include "host/log.h"
#include "quillon.h"

// The interpreter is built as C++, so its headers are included as they are.
#include "lauxlib.h"
#include "lua.h"

#include <cstdint>

namespace quillon::host {
// Charges native work of `steps` steps to the run's step limit (host/limits.cpp), raising the
// limit's error when it is spent. A no-op when the run has no step limit.
void charge_steps(lua_State *L, uint64_t steps);
}  // namespace quillon::host
