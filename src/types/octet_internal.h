// What the files of the OCTET binding share: the script functions registered by
// luaopen_octet (octet_module.cpp) and the small helpers they have in common. Not for other
// bindings: they use octet.h.
#pragma once

#include <cstddef>

#include "types/binding.h"
#include "types/octet.h"

namespace quillon::octet_binding {

// Capacity of a copy of `len` bytes: one more than the length, within MAX_OCTET.
inline int grown_capacity(int len) { return len < MAX_OCTET ? len + 1 : MAX_OCTET; }

// o_new for a size computed in a wider type: the same messages when it is above MAX_OCTET.
octet *new_sized(lua_State *L, size_t size);
// Pushes a new OCTET of capacity `capacity` holding `count` bytes from `bytes`.
octet *push_bytes(lua_State *L, const void *bytes, int count, int capacity);

// Texts longer than this are refused before any codec measures them (the codecs count in
// int); every reader's own bound is far below it.
constexpr size_t kLongestText = 0x1fffffff;

// Base58 is for keys and addresses, and its conversion is quadratic: longer values are
// refused. The longest text of this many bytes has 1399 characters.
constexpr int kLongestBase58 = 1024;

// A number argument truncated toward zero (`fallback` when absent); the interpreter's
// bad-argument error for anything that is not a number.
int truncated_arg(lua_State *L, int index, int fallback);
// A float truncated toward zero and kept within the 32-bit range; NaN gives 0.
int truncated(lua_Number n);

// The text of a reader's argument (a number is taken as its text), or NULL when the argument
// is neither. The text's full length, zero bytes included, goes to *len.
const char *text_arg(lua_State *L, int index, size_t *len);
// True when the text has a zero byte before its end: no encoding's alphabet holds it.
bool has_zero_byte(const char *text, size_t len);

// ---- Construction and byte operations (octet_bytes.cpp) ----
int newoctet(lua_State *L);
int zero(lua_State *L);
int new_random(lua_State *L);
int from_number(lua_State *L);
int from_string(lua_State *L);
int from_rawlen(lua_State *L);
int to_octet(lua_State *L);
int concat_n(lua_State *L);
int xor_n(lua_State *L);
int chop(lua_State *L);
int sub(lua_State *L);
int reverse(lua_State *L);
int pad(lua_State *L);
int filloctet(lua_State *L);
int eq(lua_State *L);
int size(lua_State *L);
int max(lua_State *L);
int o_destroy(lua_State *L);

// ---- Statistics (octet_stats.cpp) ----
int entropy(lua_State *L);
int entropy_bytefreq(lua_State *L);
int bitshift_hamming_distance(lua_State *L);
int popcount_hamming_distance(lua_State *L);

// ---- Readers and predicates (octet_text.cpp) ----
int lua_is_base64(lua_State *L);
int lua_is_url64(lua_State *L);
int lua_is_base58(lua_State *L);
int lua_is_hex(lua_State *L);
int lua_is_bin(lua_State *L);
int from_base64(lua_State *L);
int from_base45(lua_State *L);
int from_url64(lua_State *L);
int from_base58(lua_State *L);
int from_hex(lua_State *L);
int from_bin(lua_State *L);
int from_mnemonic(lua_State *L);
int from_segwit_address(lua_State *L);

// ---- Encoders (octet_encoders.cpp) ----
int to_hex(lua_State *L);
int to_base64(lua_State *L);
int to_url64(lua_State *L);
int to_base58(lua_State *L);
int to_base45(lua_State *L);
int to_string(lua_State *L);
int to_array(lua_State *L);
int to_bin(lua_State *L);
int to_mnemonic(lua_State *L);
int to_segwit_address(lua_State *L);

}  // namespace quillon::octet_binding
