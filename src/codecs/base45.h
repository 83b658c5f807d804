// base45 (RFC 9285).
#pragma once

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

// Size of the text of `len` bytes, terminating zero included:
// 3 * (len / 2) + 2 * (len % 2) + 1. Writes the text only when dst is not null.
int b45encode(char *dst, const char *src, int len);
// Number of bytes `text` stands for, or -1 when it is not valid base45 (a character outside
// the alphabet, or a length that leaves 1 when divided by 3). The empty text gives 0.
int is_base45(const char *text);
// Writes the bytes of `text` (is_base45 gives their number); returns that number, or -1
// when a group's value is out of range or the length is wrong (the bytes are written all
// the same). The characters of three-character groups are trusted to be valid.
int b45decode(char *dst, const char *text);

#ifdef __cplusplus
}
#endif
