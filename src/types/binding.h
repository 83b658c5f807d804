// What every value-type binding needs, and no more: the interpreter's C API, the log
// functions (under their short names) and lerror, and class registration (quill_add_class).
#pragma once

#include "host/log.h"
#include "quillon.h"

// The interpreter is built as C++, so its headers are included as they are.
#include "lauxlib.h"
#include "lua.h"
