// ECP2, a point of G2 of BLS12-381 (on the twist, coordinates in Fp2) in scripts: a userdata
// of class "quillon.ecp2". The native interface that the pairing and the implicit
// conversion to OCTET use.
#pragma once

#include <cstdint>

#include "crypto/ecp2.h"
#include "types/binding.h"

#define ECP2_CLASS "quillon.ecp2"

namespace quillon::types {

// Whether a value is known to lie in G2: hashes to the curve, the generator and what group
// operations make of them do, and multiplying them skips the membership test. A decoded
// point is tested once, at its first multiplication.
enum class G2Membership : int8_t { unknown, member, outside };

struct Ecp2Record {
    int64_t halflen;   // bytes of one stored pair of numbers
    int totlen;        // longest encoding
    crypto::Ecp2 val;
    G2Membership g2;
};

// The ECP2 argument at `index`; the interpreter's argument error for any other value.
Ecp2Record *ecp2_arg(lua_State *L, int index);
Ecp2Record *push_ecp2(lua_State *L, const crypto::Ecp2 &p, G2Membership g2 = G2Membership::unknown);

// Pushes the OCTET of the encoding of the ECP2 at `index` (the implicit conversion).
void ecp2_push_octet(lua_State *L, int index);

}  // namespace quillon::types

extern "C" int luaopen_ecp2(lua_State *L);
