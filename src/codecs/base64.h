// Standard base64 (RFC 4648 section 4, "=" padding) over octets, and its size helpers.
#pragma once

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

// Text size for `len` bytes, terminating zero included: 4 * ((len + 2) / 3) + 1.
int B64encoded_len(int len);
// Bytes to reserve for a text of `len` characters: 3 * ((len + 3) / 4).
int B64decoded_len(int len);
// Length of `text` when it is non-empty, a multiple of 4 long and made only of letters,
// digits, "+", "/" and "="; else 0 (also for a null text).
int is_base64(const char *text);

// Writes the base64 text of w's bytes into b, with "=" padding and a terminating zero.
// b must hold 4 * ((w->len + 2) / 3) + 1 bytes.
void OCT_tobase64(char *b, const octet *w);
// Decodes b into w, never writing more than w->max bytes; sets w->len. Meant for text that
// is_base64 accepted: groups of four characters; each "=" in a group removes one output byte
// of that group and leaves its position's 6-bit slot at the previous group's value (0 in the
// first group); characters of code 32 or below fill their position without changing it.
void OCT_frombase64(octet *w, const char *b);

#ifdef __cplusplus
}
#endif
