// Hexadecimal text <-> bytes.
#pragma once

#include "quillon.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes one byte per pair of digits of `hex` (which is_hex has accepted) into `dst`;
// returns the number of bytes written. Never reads past the terminating zero.
int hex2buf(char *dst, const char *hex);
// Writes 2*len lower-case digits and a terminating zero; returns dst.
char *buf2hex(char *dst, const char *src, const int64_t len);
// Length of `text` when it is a non-empty, even-length run of hex digits; else 0.
int is_hex(const char *text);

#ifdef __cplusplus
}
#endif
