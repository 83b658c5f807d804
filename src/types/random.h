// The run's random generator as the bindings see it: every random value of a run (OCTET
// random bytes, the script functions, math.random, and the other value types' draws) comes
// from the current context's generator, in the order it is asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "types/binding.h"

extern "C" {

// Registers random_int8 ... runtime_random256, replaces math.random and math.randomseed,
// and fills runtime_random256.
void quill_add_random(lua_State *L);
}

namespace quillon::types {

// Fills `out` with the next `count` bytes of the run's generator. Raises "NULL variable in
// <caller>" when no run is under way.
void draw_random(lua_State *L, uint8_t *out, size_t count, const char *caller);

}  // namespace quillon::types
