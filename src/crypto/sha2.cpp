#include "sha2.h"

#include <openssl/sha.h>

namespace quillon::crypto {

void sha256(const uint8_t* data, size_t len, uint8_t out[32]) {
    SHA256(data, len, out);
}

}  // namespace quillon::crypto
