#include "crypto/scalar_split.h"

#include "crypto/limbs.h"

namespace quillon::crypto::detail {

namespace {

using limbs::u128;

constexpr uint64_t kUAbs = 0xd201000000010000ULL;
// r, least significant limb first
constexpr uint64_t kR[4] = {0xffffffff00000001ULL, 0x53bda402fffe5bfeULL, 0x3339d80809a1d805ULL,
                            0x73eda753299d7d48ULL};

// e mod r as four limbs, by shift-and-subtract in constant time.
void reduce_mod_r(uint64_t out[4], const uint8_t* e, size_t len) {
    uint64_t rem[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < 8 * len; i++) {
        uint64_t bit = (e[i / 8] >> (7 - i % 8)) & 1;
        // rem = 2·rem + bit stays below 2r < 2^256, so five limbs hold it
        for (int k = 4; k > 0; k--) rem[k] = (rem[k] << 1) | (rem[k - 1] >> 63);
        rem[0] = (rem[0] << 1) | bit;
        uint64_t d[5];
        unsigned char borrow = 0;
        for (int k = 0; k < 5; k++) d[k] = limbs::subb(rem[k], k < 4 ? kR[k] : 0, borrow);
        uint64_t keep = 0 - uint64_t(borrow);  // rem < r
        for (int k = 0; k < 5; k++) rem[k] = (rem[k] & keep) | (d[k] & ~keep);
    }
    for (int k = 0; k < 4; k++) out[k] = rem[k];
}

// e mod r for e below 2^256 (at most 32 bytes): e < 3r, so two subtractions of r
// in constant time do.
void reduce_short_mod_r(uint64_t out[4], const uint8_t* e, size_t len) {
    uint64_t rem[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < len; i++) {
        size_t bit = 8 * (len - 1 - i);
        rem[bit / 64] |= uint64_t(e[i]) << (bit % 64);
    }
    for (int round = 0; round < 2; round++) {
        uint64_t d[4];
        unsigned char borrow = 0;
        for (int k = 0; k < 4; k++) d[k] = limbs::subb(rem[k], kR[k], borrow);
        uint64_t keep = 0 - uint64_t(borrow);  // rem < r
        for (int k = 0; k < 4; k++) rem[k] = (rem[k] & keep) | (d[k] & ~keep);
    }
    for (int k = 0; k < 4; k++) out[k] = rem[k];
}

// q = a / |u| and the remainder, for a below 2^bits (bits <= 256), by restoring
// division in constant time.
uint64_t divmod_u_abs(uint64_t q[4], const uint64_t a[4], int bits) {
    u128 rem = 0;
    for (int k = 0; k < 4; k++) q[k] = 0;
    for (int i = bits - 1; i >= 0; i--) {
        rem = (rem << 1) | ((a[i / 64] >> (i % 64)) & 1);
        u128 d = rem - kUAbs;
        uint64_t ge = 1 ^ uint64_t(d >> 127);  // rem >= |u| (rem < 2|u| < 2^65)
        u128 mask = 0 - (u128)ge;
        rem = (d & mask) | (rem & ~mask);
        q[i / 64] |= ge << (i % 64);
    }
    return (uint64_t)rem;
}

}  // namespace

void split_mod_r_base_u(uint64_t d[4], const uint8_t* e, size_t len) {
    uint64_t a[4], q[4];
    if (len <= 32)
        reduce_short_mod_r(a, e, len);
    else
        reduce_mod_r(a, e, len);
    // a < r < 2^255, and each quotient by |u| > 2^63 is 63 bits shorter (r/|u| < 2^192,
    // r/|u|^2 < 2^128).
    const int bits[3] = {255, 192, 128};
    for (int k = 0; k < 3; k++) {
        d[k] = divmod_u_abs(q, a, bits[k]);
        for (int j = 0; j < 4; j++) a[j] = q[j];
    }
    d[3] = a[0];  // below 2^64 because e mod r < r < |u|^3·2^64
}

}  // namespace quillon::crypto::detail
