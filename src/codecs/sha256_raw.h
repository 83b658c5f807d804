// SHA-256 over a plain byte buffer.
#pragma once

#include "quillon.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes the 32-byte SHA-256 digest of len bytes of data into out.
void sha256_raw(const uint8_t *data, size_t len, uint8_t *out);

#ifdef __cplusplus
}
#endif
