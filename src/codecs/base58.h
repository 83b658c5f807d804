// Base58 with the Bitcoin digit alphabet, without checksum.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

// The digits in value order, and the value of each character below 128 (-1 if not a digit).
extern const char b58digits_ordered[];
extern const int8_t b58digits_map[128];

// Length of `text` when it is non-empty and made only of base58 digits; else 0 (also for a
// null text). The first offending character is logged at debug level.
int is_base58(const char *text);

// Decodes b58sz characters of b58 (its whole length when b58sz is 0) into bin, which holds
// *binszp bytes. On success the standard value (one zero byte per leading "1", then the
// big-endian value of the other digits) is right-aligned in bin, the bytes before it are
// zero, *binszp becomes its length and the result is true. A character that is not a digit
// gives false with *binszp unchanged; a destination too small gives false with *binszp set
// to a size that is enough (b58sz bytes always are). On failure bin's content is undefined.
bool b58tobin(void *bin, size_t *binszp, const char *b58, size_t b58sz);

// Writes the zero-terminated base58 text of binsz bytes (one "1" per leading zero byte) into
// b58, which holds *b58sz bytes; on success *b58sz becomes the text length plus one. When b58
// is too small the result is false and *b58sz is set to a size that is enough
// (binsz * 138 / 100 + 2 always is); b58's content is then undefined.
bool b58enc(char *b58, size_t *b58sz, const void *data, size_t binsz);

#ifdef __cplusplus
}
#endif
