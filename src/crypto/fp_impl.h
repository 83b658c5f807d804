// Inline definitions of fp.h (internal: include fp.h, never this file). The limb code of
// the Montgomery product and its lazy-reduction pieces, which fp2.h also uses, and the
// bodies of the inline field operations.
#pragma once

#include <cstdint>
#include <type_traits>

#include "crypto/fp_constants.h"
#include "crypto/limbs.h"
// wasm has no 64x64-bit product with a 128-bit result (each one is a helper call), so the
// products run on 32-bit limbs there. Defining QUILLON_FP_12X32 selects them elsewhere too.
#if defined(__wasm__) && !defined(QUILLON_FP_12X32)
#define QUILLON_FP_12X32 1
#endif
#if defined(QUILLON_FP_12X32)
#include "crypto/fp_12x32.h"
// The mulx/adx product needs the register allocation of an optimised build.
#elif defined(__x86_64__) && defined(__OPTIMIZE__)
#define QUILLON_FP_MULX_ADX 1
#include "crypto/fp_x86_64.h"
#endif

namespace quillon::crypto {

namespace fp_detail {
using limbs::addc;
using limbs::mac;
using limbs::subb;

// Keeps the compiler from moving limb selections into vector registers, which
// costs more than it saves for six limbs.
constexpr uint64_t scalar_reg(uint64_t v) {
#if defined(__GNUC__)
    if (!std::is_constant_evaluated()) __asm__("" : "+r"(v));
#endif
    return v;
}

// r = t - p if t >= p, else t; t < 2p.
constexpr void reduce_once(uint64_t r[6], const uint64_t t[6]) {
    uint64_t s[6];
    unsigned char borrow = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) s[i] = subb(t[i], kP[i], borrow);
    uint64_t keep = 0 - uint64_t(borrow);  // all ones when t < p
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) {
        r[i] = scalar_reg((t[i] & keep) | (s[i] & ~keep));
    }
}

// Montgomery product a·b·2^-384 mod p, fully reduced, for a < p and b < 2^384
// (b is only read word by word), or for a, b < 2p. The top limb of p is below
// 2^62, so the running sum stays below 3p and never needs a seventh limb, and
// the result before the final subtraction is below 2p.
constexpr void mont_mul_portable(uint64_t r[6], const uint64_t a[6], const uint64_t b[6]) {
    uint64_t t[6] = {0, 0, 0, 0, 0, 0};
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) {
        uint64_t carry = 0, carry2 = 0;
        uint64_t lo = mac(a[0], b[i], t[0], 0, carry);
        uint64_t m = lo * kPInv;
        mac(m, kP[0], lo, 0, carry2);
#pragma GCC unroll 5
        for (int j = 1; j < 6; j++) {
            uint64_t x = mac(a[j], b[i], t[j], carry, carry);
            t[j - 1] = mac(m, kP[j], x, carry2, carry2);
        }
        t[5] = carry + carry2;
    }
    reduce_once(r, t);
}

constexpr void mont_mul(uint64_t r[6], const uint64_t a[6], const uint64_t b[6]) {
#if defined(QUILLON_FP_12X32)
    mont_mul_12x32(r, a, b);
#else
#if defined(QUILLON_FP_MULX_ADX)
    if (!std::is_constant_evaluated() && cpu_has_mulx_adx()) {
        mont_mul_mulx_adx(r, a, b);
        return;
    }
#endif
    mont_mul_portable(r, a, b);
#endif
}

// Double-width product t = a·b (12 limbs), for lazy reduction.
inline void mul_wide_6x64(uint64_t t[12], const uint64_t a[6], const uint64_t b[6]) {
    uint64_t carry = 0;
#pragma GCC unroll 6
    for (int j = 0; j < 6; j++) t[j] = mac(a[0], b[j], 0, carry, carry);
    t[6] = carry;
#pragma GCC unroll 5
    for (int i = 1; i < 6; i++) {
        carry = 0;
#pragma GCC unroll 6
        for (int j = 0; j < 6; j++) t[i + j] = mac(a[i], b[j], t[i + j], carry, carry);
        t[i + 6] = carry;
    }
}

// Montgomery reduction r = t·2^-384 mod p for t < p·2^384 (t is consumed).
inline void redc_6x64(uint64_t r[6], uint64_t t[12]) {
    unsigned char hi = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) {
        uint64_t m = t[i] * kPInv;
        uint64_t carry = 0;
#pragma GCC unroll 6
        for (int j = 0; j < 6; j++) t[i + j] = mac(m, kP[j], t[i + j], carry, carry);
        unsigned char c = hi;
        t[i + 6] = addc(t[i + 6], carry, c);
        hi = c;
    }
    reduce_once(r, t + 6);
}

inline void mul_wide(uint64_t t[12], const uint64_t a[6], const uint64_t b[6]) {
#if defined(QUILLON_FP_12X32)
    mul_wide_12x32(t, a, b);
#else
    mul_wide_6x64(t, a, b);
#endif
}

inline void redc(uint64_t r[6], uint64_t t[12]) {
#if defined(QUILLON_FP_12X32)
    redc_12x32(r, t);
#else
    redc_6x64(r, t);
#endif
}

// Double-width t = a - b, plus p·2^384 when that is negative (a, b < p·2^384).
inline void sub_wide(uint64_t t[12], const uint64_t a[12], const uint64_t b[12]) {
    unsigned char borrow = 0;
#pragma GCC unroll 12
    for (int k = 0; k < 12; k++) t[k] = subb(a[k], b[k], borrow);
    uint64_t mask = 0 - uint64_t(borrow);
    unsigned char c = 0;
#pragma GCC unroll 6
    for (int k = 0; k < 6; k++) t[6 + k] = addc(t[6 + k], kP[k] & mask, c);
}

// Double-width t = a - b - c for a >= b + c.
inline void sub2_wide(uint64_t t[12], const uint64_t a[12], const uint64_t b[12], const uint64_t c[12]) {
    unsigned char borrow = 0;
#pragma GCC unroll 12
    for (int k = 0; k < 12; k++) t[k] = subb(a[k], b[k], borrow);
    borrow = 0;
#pragma GCC unroll 12
    for (int k = 0; k < 12; k++) t[k] = subb(t[k], c[k], borrow);
}

// Sum of two values below p without reduction (below 2p < 2^382).
inline void add_lazy(uint64_t r[6], const uint64_t a[6], const uint64_t b[6]) {
    unsigned char c = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) r[i] = addc(a[i], b[i], c);
}
}  // namespace fp_detail


constexpr Fp fp_zero() { return Fp{{0, 0, 0, 0, 0, 0}}; }

constexpr Fp fp_from_limbs(const uint64_t v[6]) {
    Fp r{};
    fp_detail::mont_mul(r.l, fp_detail::kR2, v);
    return r;
}

constexpr Fp fp_from_hex(const char* s) {
    uint64_t v[6] = {0, 0, 0, 0, 0, 0};
    for (; *s; s++) {
        char c = *s;
        uint64_t d = (c >= '0' && c <= '9') ? uint64_t(c - '0') : (c >= 'a' && c <= 'f') ? uint64_t(c - 'a' + 10) : uint64_t(c - 'A' + 10);
        for (int i = 5; i > 0; i--) v[i] = (v[i] << 4) | (v[i - 1] >> 60);
        v[0] = (v[0] << 4) | d;
    }
    return fp_from_limbs(v);
}

inline Fp fp_mul(const Fp& a, const Fp& b) {
    Fp r;
    fp_detail::mont_mul(r.l, a.l, b.l);
    return r;
}

inline Fp fp_sqr(const Fp& a) {
#if defined(QUILLON_FP_12X32)
    // On 32-bit limbs the square's symmetry saves a quarter of the products.
    uint64_t t[12];
    fp_detail::sqr_wide_12x32(t, a.l);
    Fp r;
    fp_detail::redc_12x32(r.l, t);
    return r;
#else
    return fp_mul(a, a);
#endif
}

inline Fp fp_add(const Fp& a, const Fp& b) {
    uint64_t t[6];
    unsigned char carry = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) t[i] = fp_detail::addc(a.l[i], b.l[i], carry);
    Fp r;
    fp_detail::reduce_once(r.l, t);
    return r;
}

inline Fp fp_sub(const Fp& a, const Fp& b) {
    uint64_t t[6];
    unsigned char borrow = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) t[i] = fp_detail::subb(a.l[i], b.l[i], borrow);
    uint64_t mask = 0 - uint64_t(borrow);
    unsigned char carry = 0;
    Fp r;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) r.l[i] = fp_detail::addc(t[i], fp_detail::scalar_reg(fp_detail::kP[i] & mask), carry);
    return r;
}

inline Fp fp_half(const Fp& a) {
    uint64_t mask = 0 - (a.l[0] & 1);
    uint64_t t[6];
    unsigned char carry = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) t[i] = fp_detail::addc(a.l[i], fp_detail::scalar_reg(fp_detail::kP[i] & mask), carry);
    Fp r;
#pragma GCC unroll 5
    for (int i = 0; i < 5; i++) r.l[i] = (t[i] >> 1) | (t[i + 1] << 63);
    r.l[5] = t[5] >> 1;
    return r;
}

inline Fp fp_neg(const Fp& a) { return fp_sub(fp_zero(), a); }
inline Fp fp_dbl(const Fp& a) { return fp_add(a, a); }

inline bool fp_is_zero(const Fp& a) {
    uint64_t acc = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) acc |= a.l[i];
    return acc == 0;
}

inline bool fp_eq(const Fp& a, const Fp& b) {
    uint64_t acc = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) acc |= a.l[i] ^ b.l[i];
    return acc == 0;
}

inline void fp_cmov(Fp& r, const Fp& a, uint64_t c) {
    uint64_t mask = 0 - c;
#pragma GCC unroll 6
    for (int i = 0; i < 6; i++) r.l[i] ^= (r.l[i] ^ a.l[i]) & mask;
}

}  // namespace quillon::crypto
