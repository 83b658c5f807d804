// What the host needs from the value-type bindings (src/types/): the built-in modules that
// `require` opens, the random script functions, and OCTET construction and conversion.
#pragma once

#include "types/binding.h"
#include "types/octet.h"
#include "types/random.h"

extern "C" {

// Openers of the other built-in value-type modules.
int luaopen_ecdh(lua_State *L);
int luaopen_aes(lua_State *L);
int luaopen_ecp(lua_State *L);
int luaopen_ecp2(lua_State *L);
int luaopen_big(lua_State *L);
int luaopen_fp12(lua_State *L);
int luaopen_hash(lua_State *L);
// The native half of the json script (json_codec.cpp).
int luaopen_json_codec(lua_State *L);

}
