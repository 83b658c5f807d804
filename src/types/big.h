// BIG, the big-integer value type of the script environment: the record and the native
// interface that the other bindings use (the points take their scalars and coordinates
// from it, the implicit conversion to OCTET writes its bytes).
//
// A BIG is a userdata of class "quillon.big" holding one non-negative integer, single (up
// to 384 bits, with the room of crypto::Big above that for unreduced sums) or double (a
// product before its reduction). The value lives in the same block, right after the
// record, so the collector frees both at once. Values never change after creation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/big.h"
#include "types/binding.h"

#define BIG_CLASS "quillon.big"

namespace quillon::types {

struct BigRecord {
    char name[16];          // "big384"
    int len;                // bytes of the value's export: 48 single, 96 double
    int chunksize;          // bits of a limb
    crypto::Big *val;       // the single value, or null
    crypto::DBig *dval;     // the double value, or null
    short doublesize;       // nonzero when dval is the value in use
};

inline bool big_is_double(const BigRecord *b) { return b->doublesize != 0; }

// The BIG argument at `index`: the interpreter's argument error "big class expected" for
// any other value, "invalid big number in argument: not initalized" for a record that holds
// no value.
BigRecord *big_arg(lua_State *L, int index);
// As big_arg, and the value must be single; `refusal` is raised for a double one.
const crypto::Big &big_single_arg(lua_State *L, int index, const char *refusal);
// The BIG at `index`, or null when the value there is not one. Checks nothing else.
BigRecord *big_test(lua_State *L, int index);

// Push a new BIG holding the value.
BigRecord *push_big(lua_State *L, const crypto::Big &v);
BigRecord *push_dbig(lua_State *L, const crypto::DBig &v);

// The value as a double (a single one widened).
crypto::DBig big_widened(const BigRecord *b);

// The order r of the BLS12-381 groups and the base-field prime p.
const crypto::Big &big_order_r();
const crypto::Big &big_prime_p();

// The bytes of a single value for a scalar multiplication or power, big-endian and exact
// (bits above 2^384 included): 32 bytes when it is below 2^256, as every reduced scalar
// is, else 48, else 96. Returns the count written into out.
size_t big_scalar_bytes(const crypto::Big &v, uint8_t out[crypto::kDBigBytes]);

// Pushes the shortest big-endian OCTET of the BIG at `index` (the implicit conversion).
void big_push_octet(lua_State *L, int index);

}  // namespace quillon::types

extern "C" int luaopen_big(lua_State *L);
