// Bech32 (BIP 173), Bech32m (BIP 350) and segwit addresses.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "quillon.h"  // bech32_encoding

#ifdef __cplusplus
extern "C" {
#endif


// Writes prefix "1" values checksum and a terminating zero into output (91 bytes are enough).
// The prefix must be characters 33..126 without upper-case letters, the values below 32, the
// total at most 90 characters and enc Bech32 or Bech32m. Returns 1 on success, 0 on failure.
int bech32_encode(char *output, const char *hrp, const uint8_t *data, size_t data_len, bech32_encoding enc);

// Reads a Bech32 or Bech32m text: the prefix, lower-cased, into hrp (84 bytes), the values
// without the checksum into data (82 bytes) and their number into *data_len. Returns the
// encoding whose checksum matches, or BECH32_ENCODING_NONE for any invalid text.
bech32_encoding bech32_decode(char *hrp, uint8_t *data, size_t *data_len, const char *input);

// Writes the segwit address of a witness program (version 0 with Bech32, 1 to 16 with
// Bech32m) into output, which holds strlen(hrp) + 73 bytes. Returns 1 on success, 0 on failure.
int segwit_addr_encode(char *output, const char *hrp, int witver, const uint8_t *witprog, size_t witprog_len);

// Reads a segwit address whose prefix is exactly hrp: the version into *witver, the program
// into witprog (40 bytes) and its length into *witprog_len. Returns 1 on success, 0 on failure
// (and then writes nothing).
int segwit_addr_decode(int *witver, uint8_t *witprog, size_t *witprog_len, const char *hrp, const char *addr);

#ifdef __cplusplus
}
#endif
