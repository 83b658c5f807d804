// What every value-type binding needs, and no more: the interpreter's C API, the log
// functions and lerror, and class registration (quill_add_class), all from the public header.
#pragma once

#include "quillon.h"

// The interpreter is built as C++, so its headers are included as they are.
#include "lauxlib.h"
#include "lua.h"
