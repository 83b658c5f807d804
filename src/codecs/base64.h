// Standard base64 (RFC 4648 section 4, "=" padding) over byte buffers, and its size helpers.
#pragma once

#include <stddef.h>
#include <stdint.h>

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

// Writes the base64 text of `len` bytes into dst, with "=" padding and a terminating zero.
// dst must hold 4 * ((len + 2) / 3) + 1 bytes.
void base64_encode(char *dst, const uint8_t *src, size_t len);
// Decodes `text` into dst, never writing more than `max` bytes; returns the number written.
// Meant for text that is_base64 accepted: groups of four characters; each "=" in a group
// removes one output byte of that group and leaves its position's 6-bit slot at the previous
// group's value (0 in the first group); characters of code 32 or below fill their position
// without changing it.
size_t base64_decode(uint8_t *dst, size_t max, const char *text);

#ifdef __cplusplus
}
#endif
