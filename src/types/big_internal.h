// What the files of the BIG binding share: the script functions that luaopen_big registers
// (big.cpp) and the helpers they have in common. Other bindings use big.h.
#pragma once

#include "types/big.h"

namespace quillon::big_binding {

using types::BigRecord;

// The shortest big-endian bytes of the value in use (one 0x00 byte for zero) into out,
// which holds 96 bytes; returns the count.
size_t shortest_bytes(const BigRecord *b, uint8_t out[crypto::kDBigBytes]);

// Raises the message of a failed library call, prefixed with the script operation.
[[noreturn]] void raise_status(lua_State *L, const char *op, crypto::Status s);

// ---- Construction and conversions (big.cpp) ----
int newbig(lua_State *L);
int luabig_to_octet(lua_State *L);
int big_from_decimal_string(lua_State *L);
int big_to_hex(lua_State *L);
int big_to_decimal_string(lua_State *L);
int big_to_fixed_octet(lua_State *L);
int big_to_int(lua_State *L);
int big_bits(lua_State *L);
int big_bytes(lua_State *L);
int big_concat(lua_State *L);
int big_modrand(lua_State *L);
int big_random(lua_State *L);
int lua_biginfo(lua_State *L);
int lua_bigmax(lua_State *L);
int big_destroy(lua_State *L);

// ---- Comparison and arithmetic (big_arith.cpp) ----
int big_eq(lua_State *L);
int big_lt(lua_State *L);
int big_lte(lua_State *L);
int big_add(lua_State *L);
int big_sub(lua_State *L);
int big_mul(lua_State *L);
int big_mod(lua_State *L);
int big_div(lua_State *L);
int big_sqr(lua_State *L);
int big_parity(lua_State *L);

// ---- Modular arithmetic (big_modular.cpp) ----
int big_modmul(lua_State *L);
int big_moddiv(lua_State *L);
int big_modsqr(lua_State *L);
int big_modneg(lua_State *L);
int big_modsub(lua_State *L);
int big_modinv(lua_State *L);
int big_modpower(lua_State *L);
int big_jacobi(lua_State *L);
int big_monty(lua_State *L);

}  // namespace quillon::big_binding
