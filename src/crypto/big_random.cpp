/*
 * Draws a number twice as wide as the bound and reduces it once in constant time, so no draw is
 * rejected and the number of bytes read depends only on the bit length of q.
 */
#include "big_random.h"

#include "limbs.h"

namespace quillon::crypto {

namespace {

uint8_t reverse_bits(uint8_t b) {
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

}  // namespace

Status big_randomnum(Big& r, const Big& q, Csprng& rng) {
    const int n = big_nbits(q);
    if (n == 0) return Status::zero_modulus;
    const int bits = 2 * n;
    const int nbytes = (bits + 7) / 8;
    // The bytes, bit-reversed, read big-endian: their first `bits` bits are the number.
    uint64_t d[kDBigLimbs + 1] = {};
    for (int i = 0; i < nbytes; i++) {
        const int pos = 8 * (nbytes - 1 - i);
        d[pos / 64] |= uint64_t(reverse_bits(rand_byte(rng))) << (pos % 64);
    }
    // Surplus bits sit at the low end, because the first byte read is the most significant. A
    // 3-bit q needs 6 bits: one byte is read and 2 bits are dropped.
    const unsigned drop = unsigned(8 * nbytes - bits);
    limbs::shr_small(d, d, kDBigLimbs + 1, drop);
    Big out{};
    limbs::ct_mod(d, bits, q.w, limbs::used(q.w, kBigLimbs), out.w);
    r = out;
    return Status::ok;
}

}  // namespace quillon::crypto
