// Byte helpers for secret material: a comparison whose time does not depend on the bytes, and
// a wipe the compiler cannot drop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::crypto {

// True when the len bytes of a and b are equal. Every byte is read whatever the earlier ones
// held, and the answer is formed without a branch, so the time tells nothing about where two
// values (a received and a computed tag, say) differ.
inline bool ct_equal(const uint8_t* a, const uint8_t* b, size_t len) {
    unsigned diff = 0;
    for (size_t i = 0; i < len; i++) diff |= unsigned(a[i] ^ b[i]);
    return ((diff - 1) >> 8) & 1;
}

// Overwrites n bytes with zeros through volatile stores, which an optimiser keeps even when
// the buffer is never read again.
inline void wipe(void* p, size_t n) {
    volatile uint8_t* v = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; i++) v[i] = 0;
}

}  // namespace quillon::crypto
