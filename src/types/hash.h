// HASH, the digest objects of the script environment: a userdata of class "quillon.hash" that
// digests one message at a time for one algorithm, and offers HMAC, KDF2 and PBKDF2.
#pragma once

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

// Name of the HASH metatable in the registry.
#define HASH_CLASS "quillon.hash"

// Algorithm codes of a HASH object.
enum {
    HASH_SHA256 = 2,
    HASH_SHA384 = 3,
    HASH_SHA512 = 5,
    HASH_SHA3_256 = 3256,
    HASH_SHA3_512 = 3512,
    HASH_KECCAK256 = 7,
    HASH_RMD160 = 160,
};

typedef struct hash hash;

// Pushes a fresh HASH object for the algorithm `name` names and returns it; raises for an
// unknown name. Names are matched ignoring case by their leading characters: "sha256",
// "sha384", "sha512" (6), "sha3_256", "sha3_512" (7), "keccak256", "ripemd160" (9). A null
// name is "sha256".
hash *hash_new(lua_State *L, const char *name);

// The HASH object at `index`; raises the argument error "hash class expected" otherwise.
hash *hash_arg(lua_State *L, int index);

// Registers the class "quillon.hash" and the module `hash`; leaves the module on the stack.
int luaopen_hash(lua_State *L);

#ifdef __cplusplus
}
#endif
