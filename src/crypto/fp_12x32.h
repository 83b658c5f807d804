// Montgomery arithmetic of the base field on twelve 32-bit limbs (internal; fp_impl.h
// chooses it at compile time for targets without a native 64x64-bit product, such as
// wasm, where each 128-bit product is a helper call). The values are the same six 64-bit
// limbs as everywhere else, read and written as their 32-bit halves, and R is still
// 2^384, so every function gives exactly the limbs of its 64-bit counterpart in
// fp_impl.h and has the same contract. A 32x32-bit product plus two 32-bit numbers
// never overflows 64 bits, so the carries are plain shifts. No branch depends on the
// values.
#pragma once

#include <cstdint>

#include "crypto/fp_constants.h"

namespace quillon::crypto::fp_detail {

// The helpers are always inlined: a limb array handed to a call would have to live in
// memory, and wasm would store and reload it in every round.
namespace limbs32 {

constexpr uint64_t kLow = 0xffffffffULL;

// -p^-1 mod 2^32: the low half of -p^-1 mod 2^64.
inline constexpr uint64_t kPInv32 = kPInv & kLow;

// p in 32-bit limbs, each held in a 64-bit word.
inline constexpr uint64_t kP32[12] = {
    kP[0] & kLow, kP[0] >> 32, kP[1] & kLow, kP[1] >> 32, kP[2] & kLow, kP[2] >> 32,
    kP[3] & kLow, kP[3] >> 32, kP[4] & kLow, kP[4] >> 32, kP[5] & kLow, kP[5] >> 32};

// n 64-bit limbs to 2n halves, each in a 64-bit word (so products need no widening).
template <int n>
[[gnu::always_inline]] constexpr void split(uint64_t out[2 * n], const uint64_t in[n]) {
#pragma GCC unroll 12
    for (int i = 0; i < n; i++) {
        out[2 * i] = in[i] & kLow;
        out[2 * i + 1] = in[i] >> 32;
    }
}

// The inverse of split, for halves below 2^32.
template <int n>
[[gnu::always_inline]] constexpr void join(uint64_t out[n], const uint64_t in[2 * n]) {
#pragma GCC unroll 12
    for (int i = 0; i < n; i++) out[i] = in[2 * i] | (in[2 * i + 1] << 32);
}

// r = t - p if t >= p, else t, for t < 2p in halves; r in 64-bit limbs.
[[gnu::always_inline]] constexpr void reduce_halves(uint64_t r[6], const uint64_t t[12]) {
    uint64_t s[12];
    uint64_t borrow = 0;
#pragma GCC unroll 12
    for (int i = 0; i < 12; i++) {
        uint64_t d = t[i] - kP32[i] - borrow;
        s[i] = d & kLow;
        borrow = d >> 63;
    }
    const uint64_t keep = 0 - borrow;  // all ones when t < p
    uint64_t v[12];
#pragma GCC unroll 12
    for (int i = 0; i < 12; i++) v[i] = (t[i] & keep) | (s[i] & ~keep);
    join<6>(r, v);
}

}  // namespace limbs32

// Double-width product t = a·b (twelve 64-bit limbs), as mul_wide.
constexpr void mul_wide_12x32(uint64_t t[12], const uint64_t a[6], const uint64_t b[6]) {
    using namespace limbs32;
    uint64_t x[12], y[12], w[24];
    split<6>(x, a);
    split<6>(y, b);
#pragma GCC unroll 24
    for (int k = 0; k < 24; k++) w[k] = 0;
#pragma GCC unroll 12
    for (int i = 0; i < 12; i++) {
        uint64_t c = 0;
#pragma GCC unroll 12
        for (int j = 0; j < 12; j++) {
            const uint64_t s = w[i + j] + x[j] * y[i] + c;
            w[i + j] = s & kLow;
            c = s >> 32;
        }
        w[i + 12] = c;
    }
    join<12>(t, w);
}

// Double-width square t = a^2: the cross products once, doubled, then the squares.
constexpr void sqr_wide_12x32(uint64_t t[12], const uint64_t a[6]) {
    using namespace limbs32;
    uint64_t x[12], w[24];
    split<6>(x, a);
#pragma GCC unroll 24
    for (int k = 0; k < 24; k++) w[k] = 0;
#pragma GCC unroll 11
    for (int i = 0; i < 11; i++) {
        uint64_t c = 0;
#pragma GCC unroll 11
        for (int j = i + 1; j < 12; j++) {
            const uint64_t s = w[i + j] + x[j] * x[i] + c;
            w[i + j] = s & kLow;
            c = s >> 32;
        }
        w[i + 12] = c;
    }
    uint64_t top = 0;  // the bit shifted out of the limb below
    uint64_t c = 0;
#pragma GCC unroll 12
    for (int i = 0; i < 12; i++) {
        const uint64_t sq = x[i] * x[i];
        const uint64_t lo = ((w[2 * i] << 1) & kLow) | top;
        top = w[2 * i] >> 31;
        const uint64_t hi = ((w[2 * i + 1] << 1) & kLow) | top;
        top = w[2 * i + 1] >> 31;
        uint64_t s = lo + (sq & kLow) + c;
        w[2 * i] = s & kLow;
        s = hi + (sq >> 32) + (s >> 32);
        w[2 * i + 1] = s & kLow;
        c = s >> 32;
    }
    join<12>(t, w);
}

// Montgomery reduction r = t·2^-384 mod p for t < p·2^384, as redc (t is left as it is).
constexpr void redc_12x32(uint64_t r[6], const uint64_t t[12]) {
    using namespace limbs32;
    uint64_t w[24];
    split<12>(w, t);
    uint64_t hi = 0;  // the carry beyond limb i + 12 of the previous round
#pragma GCC unroll 12
    for (int i = 0; i < 12; i++) {
        const uint64_t m = (w[i] * kPInv32) & kLow;
        uint64_t c = (w[i] + m * kP32[0]) >> 32;
#pragma GCC unroll 11
        for (int j = 1; j < 12; j++) {
            const uint64_t s = w[i + j] + m * kP32[j] + c;
            w[i + j] = s & kLow;
            c = s >> 32;
        }
        const uint64_t s = w[i + 12] + c + hi;
        w[i + 12] = s & kLow;
        hi = s >> 32;
    }
    reduce_halves(r, w + 12);
}

// Montgomery product a·b·2^-384 mod p, fully reduced; the contract of mont_mul_portable
// (a < p and b < 2^384, or a, b < 2p: either way a·b < p·2^384). The product and then the
// reduction, rather than one interleaved loop: fewer values live at once, which wasm
// engines keep in registers (a tenth faster).
constexpr void mont_mul_12x32(uint64_t r[6], const uint64_t a[6], const uint64_t b[6]) {
    uint64_t t[12];
    mul_wide_12x32(t, a, b);
    redc_12x32(r, t);
}

}  // namespace quillon::crypto::fp_detail
