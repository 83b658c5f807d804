// What the host needs from the value-type bindings (src/types/): the built-in modules that
// `require` opens, the random script functions, and OCTET construction and conversion.
// value_types.cpp stands in for them until the bindings land; each binding that arrives
// takes its function out of that file.
#pragma once

#include "host.h"

extern "C" {

// Openers of the built-in value-type modules.
int luaopen_octet(lua_State *L);
int luaopen_ecdh(lua_State *L);
int luaopen_aes(lua_State *L);
int luaopen_ecp(lua_State *L);
int luaopen_ecp2(lua_State *L);
int luaopen_big(lua_State *L);
int luaopen_fp12(lua_State *L);
int luaopen_hash(lua_State *L);

// Registers random_int8 ... runtime_random256 and fills runtime_random256 from the generator.
void quill_add_random(lua_State *L);

// The OCTET of the argument at `index`, converting strings, numbers and nil (and the other
// value types) when it is not one.
octet *o_arg(lua_State *L, int index);
// Pushes an OCTET holding `count` bytes from `bytes`.
void push_buffer_to_octet(lua_State *L, const char *bytes, size_t count);

}
