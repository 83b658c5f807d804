// SHA-2 one-shot digests. The streaming interface lives with the hash objects.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::crypto {

void sha256(const uint8_t* data, size_t len, uint8_t out[32]);

}  // namespace quillon::crypto
