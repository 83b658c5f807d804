// FP12, an element of the pairing's target field in scripts: a userdata of class
// "quillon.fp12". The pairing (in the ECP2 module) makes them through push_fp12.
#pragma once

#include "crypto/fp12.h"
#include "types/binding.h"

#define FP12_CLASS "quillon.fp12"

namespace quillon::types {

struct Fp12Record {
    char name[16];   // "BLS383"
    int len;         // integrity mark: 724
    int chunk;       // integrity mark: 32
    crypto::Fp12 val;
};

// Pushes a new FP12 (zero) and returns its record, for the caller to fill.
Fp12Record *push_fp12(lua_State *L);
// The FP12 argument at `index`: the interpreter's argument error for any other value, and
// the integrity checks of the record.
Fp12Record *fp12_arg(lua_State *L, int index);

}  // namespace quillon::types

extern "C" int luaopen_fp12(lua_State *L);
