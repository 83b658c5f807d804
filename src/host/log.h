// The leveled log functions under their short names, for the library's own code. They have
// C++ linkage and are never exported, so they cannot capture a host's error(3); hosts get the
// same functions as quill_error, quill_warning and the rest (quillon.h).
#pragma once

#include "quillon.h"

void error(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
void warning(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
void notice(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
void act(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
void func(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
