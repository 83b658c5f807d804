// BIP39 mnemonic phrases over the English word list.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The 2048 words in list order, then a null entry, as quill_wordlist (quillon.h). Embedded
// by the build.

const char *const *mnemonic_wordlist(void);

// Writes the phrase of `len` bytes of entropy (16, 20, 24, 28 or 32) into dst (240 bytes are
// enough): the words separated by single spaces, zero-terminated. Returns 1, or 0 for any
// other length.
int mnemonic_from_data(char *dst, const uint8_t *data, int len);

// Reads a phrase of 12, 18 or 24 list words, separated by single spaces, into the 33-byte
// `bits`: the 11-bit word indexes, most significant bit first. Returns the number of bits,
// or 0 for any other phrase (and then leaves `bits` untouched).
int mnemonic_to_bits(const char *mnemonic, uint8_t *bits);

// Reads a phrase as mnemonic_to_bits does and stores its 16, 24 or 32 bytes of entropy in dst
// (32 bytes) and their count in *len. Returns 1 when the checksum matches, else 0 (a phrase
// that reads but fails the checksum still stores its entropy).
int mnemonic_to_entropy(const char *mnemonic, uint8_t *dst, size_t *len);

#ifdef __cplusplus
}
#endif
