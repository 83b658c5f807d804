// ECP, a point of G1 of BLS12-381 in scripts: a userdata of class "quillon.ecp". The native
// interface that the other bindings use (BIG multiplies points by its scalars, the pairing
// reads them, the implicit conversion to OCTET writes their encoding).
#pragma once

#include <cstdint>

#include "crypto/ecp.h"
#include "types/binding.h"

#define ECP_CLASS "quillon.ecp"

namespace quillon::types {

struct EcpRecord {
    int64_t halflen;   // bytes of one stored number
    int totlen;        // longest encoding accepted
    crypto::Ecp val;
};

// The ECP argument at `index`; the interpreter's argument error for any other value.
EcpRecord *ecp_arg(lua_State *L, int index);
// The ECP at `index`, or null.
EcpRecord *ecp_test(lua_State *L, int index);
EcpRecord *push_ecp(lua_State *L, const crypto::Ecp &p);

// Pushes the ECP P multiplied by the single BIG at `scalar_index` (any other BIG value gives
// the interpreter's argument error; a double one raises `double_refusal`).
void push_ecp_multiple(lua_State *L, const crypto::Ecp &p, int scalar_index, const char *double_refusal);

// Pushes the OCTET of the encoding of the ECP at `index` (the implicit conversion).
void ecp_push_octet(lua_State *L, int index);

}  // namespace quillon::types

extern "C" int luaopen_ecp(lua_State *L);
