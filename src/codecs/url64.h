// url64: the URL-safe base64 alphabet of RFC 4648 section 5, without padding.
#pragma once

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

// Length of `text` when it is non-empty and every character is url64 ("/" is read as "_");
// else 0 (also for a null text).
int is_url64(const char *text);
// Writes the url64 text of `len` bytes and a terminating zero:
// 4 * (len / 3) + (0, 2 or 3) characters.
void U64encode(char *dst, const char *src, int len);
// Decodes the characters of `src` up to the first one that is not url64, writes the bytes and
// a zero byte after them (dst must hold B64decoded_len(n) + 1 bytes for n characters); returns the
// number of bytes. A lone last character gives nothing; leftover low bits are ignored.
int U64decode(char *dst, const char *src);

#ifdef __cplusplus
}
#endif
