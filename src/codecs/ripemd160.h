// RIPEMD-160 (ISO/IEC 10118-3).
#pragma once

#include <stdint.h>

#include "quillon.h"  // rmd160_state: the five chaining words; a message is hashed within one call

#ifdef __cplusplus
extern "C" {
#endif


// Sets the standard initial chaining words.
void RMD160_init(rmd160_state *state);
// One compression of a 64-byte block given as sixteen little-endian words.
void RMD160_compress(rmd160_state *state, const uint32_t block[16]);
// Hashes length bytes completely (padding and bit count included), from the current words.
void RMD160_process(rmd160_state *state, const uint8_t *message, uint32_t length);
// The closing step: the last (lswlen mod 64) bytes at `last`, the 0x80 byte and the bit count
// of a message of mswlen * 2^32 + lswlen bytes.
void RMD160_finish(rmd160_state *state, const uint8_t *last, uint32_t lswlen, uint32_t mswlen);
// Writes the 20-byte digest (the words little-endian) and resets the state for a new message.
void RMD160_hash(rmd160_state *state, uint8_t digest[20]);

#ifdef __cplusplus
}
#endif
