/*
 * Gives C-linkage callers access to the C++ SHA-256 in quillon::crypto.
 */
#include "codecs/sha256_raw.h"

#include "crypto/sha2.h"

extern "C" void sha256_raw(const uint8_t *data, size_t len, uint8_t *out) {
    quillon::crypto::sha256(data, len, out);
}
