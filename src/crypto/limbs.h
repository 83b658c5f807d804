// Limb arithmetic shared by the curve library (internal): the carry primitives of the field
// code and the array helpers of the big numbers and scalars. Arrays are little-endian 64-bit
// limbs; lengths are limb counts. Helpers that take no length (addc, subb, mac) work on one
// limb and are constexpr, so field constants can be computed at compile time.
#pragma once

#include <cstdint>
#include <type_traits>

#include "status.h"

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace quillon::crypto::limbs {

using u128 = unsigned __int128;

// a + b + c with the carry out in c. On x86-64 the carry intrinsics give the compiler's best
// add-with-carry chains; GCC does poorly with 128-bit sums.
constexpr uint64_t addc(uint64_t a, uint64_t b, unsigned char& c) {
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) {
        unsigned long long r;
        c = _addcarry_u64(c, a, b, &r);
        return r;
    }
#endif
    u128 s = (u128)a + b + c;
    c = (unsigned char)(s >> 64);
    return (uint64_t)s;
}

// a - b - c with the borrow out in c.
constexpr uint64_t subb(uint64_t a, uint64_t b, unsigned char& c) {
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) {
        unsigned long long r;
        c = _subborrow_u64(c, a, b, &r);
        return r;
    }
#endif
    u128 d = (u128)a - b - c;
    c = (unsigned char)((d >> 64) & 1);
    return (uint64_t)d;
}

// a·b + x + y as hi:lo (never overflows 128 bits).
constexpr uint64_t mac(uint64_t a, uint64_t b, uint64_t x, uint64_t y, uint64_t& hi) {
    u128 p = (u128)a * b;
    uint64_t lo = (uint64_t)p, h = (uint64_t)(p >> 64);
    unsigned char c = 0;
    lo = addc(lo, x, c);
    h = addc(h, 0, c);
    c = 0;
    lo = addc(lo, y, c);
    hi = addc(h, 0, c);
    return lo;
}

// Number of limbs up to and including the highest non-zero one (0 for zero).
inline int used(const uint64_t* a, int n) {
    while (n > 0 && a[n - 1] == 0) n--;
    return n;
}

inline int nbits(const uint64_t* a, int n) {
    n = used(a, n);
    if (n == 0) return 0;
    return 64 * (n - 1) + (64 - __builtin_clzll(a[n - 1]));
}

inline int compare(const uint64_t* a, const uint64_t* b, int n) {
    for (int i = n - 1; i >= 0; i--) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// r = a + b over n limbs; returns the carry out (0 or 1).
inline uint64_t add(uint64_t* r, const uint64_t* a, const uint64_t* b, int n) {
    uint64_t carry = 0;
    for (int i = 0; i < n; i++) {
        u128 t = u128(a[i]) + b[i] + carry;
        r[i] = uint64_t(t);
        carry = uint64_t(t >> 64);
    }
    return carry;
}

// r = a - b over n limbs; returns the borrow out (0 or 1).
inline uint64_t sub(uint64_t* r, const uint64_t* a, const uint64_t* b, int n) {
    uint64_t borrow = 0;
    for (int i = 0; i < n; i++) {
        u128 t = u128(a[i]) - b[i] - borrow;
        r[i] = uint64_t(t);
        borrow = uint64_t(t >> 64) & 1;
    }
    return borrow;
}

// r = mask ? a : b, limb by limb, without a branch (mask is all ones or zero).
inline void select(uint64_t* r, uint64_t mask, const uint64_t* a, const uint64_t* b, int n) {
    for (int i = 0; i < n; i++) r[i] = (a[i] & mask) | (b[i] & ~mask);
}

// Swaps a and b when mask is all ones, without a branch.
inline void cswap(uint64_t* a, uint64_t* b, uint64_t mask, int n) {
    for (int i = 0; i < n; i++) {
        uint64_t t = (a[i] ^ b[i]) & mask;
        a[i] ^= t;
        b[i] ^= t;
    }
}

// r = a * b: r has na + nb limbs and must not overlap a or b.
inline void mul(uint64_t* r, const uint64_t* a, int na, const uint64_t* b, int nb) {
    for (int i = 0; i < na + nb; i++) r[i] = 0;
    for (int i = 0; i < na; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < nb; j++) {
            u128 t = u128(a[i]) * b[j] + r[i + j] + carry;
            r[i + j] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
        r[i + nb] = carry;
    }
}

// r = a >> s for 0 <= s < 64 over n limbs (r may be a).
inline void shr_small(uint64_t* r, const uint64_t* a, int n, unsigned s) {
    if (s == 0) {
        for (int i = 0; i < n; i++) r[i] = a[i];
        return;
    }
    for (int i = 0; i < n - 1; i++) r[i] = (a[i] >> s) | (a[i + 1] << (64 - s));
    if (n > 0) r[n - 1] = a[n - 1] >> s;
}

// r = a >> shift for any shift, r has as many limbs as the caller reads (the limbs of
// r beyond an - shift / 64 must be pre-zeroed); r must not overlap a.
inline void shr_bits(uint64_t* r, const uint64_t* a, int an, int shift) {
    const int limb = shift / 64;
    const unsigned s = unsigned(shift % 64);
    for (int i = 0; i + limb < an; i++) {
        uint64_t v = a[i + limb] >> s;
        if (s && i + limb + 1 < an) v |= a[i + limb + 1] << (64 - s);
        r[i] = v;
    }
}

// r = x mod m in constant time with respect to x, for x < 2^xbits (the first
// ceil(xbits / 64) limbs of x are read), m of n limbs with m[n - 1] != 0; r gets n limbs.
// The steps and memory touched depend only on xbits and m. Requires 1 <= n <= 7 and
// xbits <= 812.
void ct_mod(const uint64_t* x, int xbits, const uint64_t* m, int n, uint64_t* r);

// out = x^-1 mod p for an odd p (n limbs, p[n - 1] != 0, n <= 7) and x < p, by the divsteps
// of safegcd.cpp. Status::not_invertible when gcd(x, p) != 1; out is then meaningless, except
// that x = 0 gives out = 0. Constant time with respect to x: the steps and memory touched
// depend only on the bit length of p. Big numbers and secp256k1 scalars both invert here.
Status ct_invert(const uint64_t* x, const uint64_t* p, int n, uint64_t* out);

// Floor division of u (m limbs) by v (n limbs, v[n - 1] != 0): q, when not null, gets
// the limbs 0 .. m - n of the quotient (the caller zeroes the rest), r gets n limbs.
// Requires n >= 1 and m <= kMaxDivLimbs. Variable time: for public values.
constexpr int kMaxDivLimbs = 16;
void divmod(const uint64_t* u, int m, const uint64_t* v, int n, uint64_t* q, uint64_t* r);

}  // namespace quillon::crypto::limbs
