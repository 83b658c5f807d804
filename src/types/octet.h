// OCTET, the bounded byte string of the script environment: the native interface that the
// other value types and the host use. In scripts an OCTET is a userdata of class
// "quillon.octet" whose block starts with the `octet` record and holds the buffer right after
// it (capacity + 15 bytes), so the collector sees and frees the whole value at once.
#pragma once

#include <stddef.h>

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

// Name of the OCTET metatable in the registry.
#define OCTET_CLASS "quillon.octet"

// Pushes a new OCTET of length 0 and capacity `size` and returns its record. Raises "execution
// aborted" (after logging why) when size is below zero or above MAX_OCTET.
octet *o_new(lua_State *L, int size);

// The OCTET at `index`, or NULL when the value there is not one. Converts nothing.
octet *o_test(lua_State *L, int index);

// The OCTET of the argument at `index`: the OCTET itself, or a new one converted from a string
// or number (its text before the first zero byte), a BIG, an ECP or ECP2 point, or nil (empty).
// Anything else raises. The stack is left as it was: a converted value is kept alive by the
// interpreter until the native function that asked for it returns (call it from inside a
// native function, not on a bare state).
octet *o_arg(lua_State *L, int index);

// As o_arg, but a value of a type that does not convert gives NULL instead of raising, for
// callers that report it in their own words. Conversion failures of strings still raise.
octet *o_arg_or_null(lua_State *L, int index);

// Pushes a copy of `o` with capacity len + 1 (MAX_OCTET at most) and returns it.
octet *o_dup(lua_State *L, const octet *o);

// Pushes an OCTET holding `count` bytes from `bytes`, capacity `count`.
octet *push_buffer_to_octet(lua_State *L, const char *bytes, size_t count);

// Pushes the lower-case hex text of o's bytes (the empty string for an empty value).
void push_octet_to_hex_string(lua_State *L, const octet *o);

// Registers the class "quillon.octet" and the module `octet`; leaves the module on the stack.
int luaopen_octet(lua_State *L);

// Codec functions over the record, exported for hosts; the library itself calls the byte
// forms of src/codecs/.

// Writes the base64 text of w's bytes into b, with "=" padding and a terminating zero.
// b must hold 4 * ((w->len + 2) / 3) + 1 bytes.
void OCT_tobase64(char *b, const octet *w);
// Decodes b into w as base64_decode does, never writing more than w->max bytes; sets w->len.
void OCT_frombase64(octet *w, const char *b);
// Reads a BIP39 phrase as mnemonic_to_entropy does: the entropy goes to dst (32 bytes) and
// its count to record->len. Returns 1 when the checksum matches, else 0.
int mnemonic_check_and_bits(const char *mnemonic, octet *record, char *dst);

#ifdef __cplusplus
}
#endif
