// Shared point arithmetic of G1 and G2 (internal): homogeneous projective
// coordinates on y^2 = x^3 + b with the complete formulas of Renes, Costello
// and Batina for a = 0. They are exact for every input on the curve (doubling,
// P + (-P) and the point at infinity included). Scripts read the projective
// coordinates of G2 points, so these formulas, their order of operations and
// the schedule of the signed-window multiplication are part of the output:
// any other would give other coordinates for the same point.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::crypto::detail {

// Pt has members x, y, z of type Ops::F.
template <class Ops, class Pt>
Pt point_add(const Pt& p, const Pt& q) {
    using F = typename Ops::F;
    F t0 = Ops::mul(p.x, q.x);
    F t1 = Ops::mul(p.y, q.y);
    F t2 = Ops::mul(p.z, q.z);
    F t3 = Ops::sub(Ops::mul(Ops::add(p.x, p.y), Ops::add(q.x, q.y)), Ops::add(t0, t1));
    F t4 = Ops::sub(Ops::mul(Ops::add(p.y, p.z), Ops::add(q.y, q.z)), Ops::add(t1, t2));
    F y3 = Ops::sub(Ops::mul(Ops::add(p.x, p.z), Ops::add(q.x, q.z)), Ops::add(t0, t2));
    t0 = Ops::add(Ops::dbl(t0), t0);
    t2 = Ops::mul_b3(t2);
    F z3 = Ops::add(t1, t2);
    t1 = Ops::sub(t1, t2);
    y3 = Ops::mul_b3(y3);
    Pt r;
    r.x = Ops::sub(Ops::mul(t3, t1), Ops::mul(y3, t4));
    r.y = Ops::add(Ops::mul(y3, t0), Ops::mul(t1, z3));
    r.z = Ops::add(Ops::mul(z3, t4), Ops::mul(t0, t3));
    return r;
}

template <class Ops, class Pt>
Pt point_dbl(const Pt& p) {
    using F = typename Ops::F;
    F t0 = Ops::sqr(p.y);
    F t1 = Ops::mul(p.y, p.z);
    F t2 = Ops::sqr(p.z);
    F z3 = Ops::dbl(Ops::dbl(Ops::dbl(t0)));
    t2 = Ops::mul_b3(t2);
    F x3 = Ops::mul(t2, z3);
    F y3 = Ops::add(t0, t2);
    z3 = Ops::mul(z3, t1);
    t2 = Ops::add(Ops::dbl(t2), t2);
    t0 = Ops::sub(t0, t2);
    Pt r;
    r.y = Ops::add(Ops::mul(y3, t0), x3);
    r.x = Ops::dbl(Ops::mul(Ops::mul(t0, p.x), p.y));
    r.z = z3;
    return r;
}

template <class Ops, class Pt>
Pt point_neg(const Pt& p) {
    Pt r = p;
    r.y = Ops::neg(p.y);
    return r;
}

template <class Ops, class Pt>
bool point_is_inf(const Pt& p) {
    return Ops::is_zero(p.x) && Ops::is_zero(p.z);
}

template <class Ops, class Pt>
bool point_eq(const Pt& p, const Pt& q) {
    return Ops::eq(Ops::mul(p.x, q.z), Ops::mul(q.x, p.z)) && Ops::eq(Ops::mul(p.y, q.z), Ops::mul(q.y, p.z));
}

// Z = 1; infinity is returned unchanged.
template <class Ops, class Pt>
Pt point_affine(const Pt& p) {
    if (point_is_inf<Ops>(p) || Ops::eq(p.z, Ops::one())) return p;
    auto zi = Ops::inv(p.z);
    Pt r;
    r.x = Ops::mul(p.x, zi);
    r.y = Ops::mul(p.y, zi);
    r.z = Ops::one();
    return r;
}

template <class Ops, class Pt>
void point_cmov(Pt& r, const Pt& a, uint64_t c) {
    Ops::cmov(r.x, a.x, c);
    Ops::cmov(r.y, a.y, c);
    Ops::cmov(r.z, a.z, c);
}

// point_affine without a branch on the point, for results of secret scalars:
// an infinity (Z = 0) is returned unchanged.
template <class Ops, class Pt>
Pt point_affine_ct(const Pt& p) {
    auto zi = Ops::inv(p.z);  // 0 for Z = 0
    Pt r;
    r.x = Ops::mul(p.x, zi);
    r.y = Ops::mul(p.y, zi);
    r.z = Ops::one();
    point_cmov<Ops>(r, p, uint64_t(Ops::is_zero(p.z)));
    return r;
}

// Bits of a big-endian byte string, least significant first: bit(i).
struct ScalarBits {
    const uint8_t* be;
    size_t len;
    unsigned bit(size_t i) const { return i < 8 * len ? (be[len - 1 - i / 8] >> (i % 8)) & 1 : 0; }
};

// Bits of t = e + 1 (e even) or e + 2 (e odd), least significant first, read
// straight from e: no copy of the secret is made. t is odd; above bit 0 it is
// e plus the carry of adding 2 to an odd e, which reaches bit i exactly when
// bits 1 .. i-1 of e are all ones. Nothing branches on e.
struct OddSuccessorBits {
    ScalarBits e;
    uint64_t odd;   // e's lowest bit
    uint64_t ones;  // the number of consecutive one bits of e from bit 1 up

    OddSuccessorBits(const uint8_t* be, size_t len) : e{be, len}, odd(e.bit(0)), ones(0) {
        uint64_t run = 1;
        for (size_t i = 1; i < 8 * len; i++) {
            run &= e.bit(i);
            ones += run;
        }
    }

    unsigned bit(size_t i) const {
        if (i == 0) return 1u;
        const uint64_t reaches = uint64_t(int64_t(i) - 2 - int64_t(ones)) >> 63;  // i - 1 <= ones
        return e.bit(i) ^ unsigned(odd & reaches);
    }

    // The number of bits of t, for public e only (the time depends on it).
    size_t length_vartime() const {
        for (size_t i = 8 * e.len + 1; i > 0; i--)
            if (bit(i)) return i + 1;
        return 1;
    }
};

// x^e in a group G (static dbl, add, neg, cmov on G::T) by signed 4-bit windows
// over t = e + 1 (e even) or e + 2 (e odd), with a table of the odd powers
// x, x^3, ..., x^15 and the correction x^-1 or x^-2 at the end. `digits`
// windows are used below the top digit; the time depends on it and on nothing
// else of e. Needs t < 2^(4·digits + 4).
template <class G>
typename G::T signed_window_pow(const typename G::T& p, const uint8_t* e, size_t len, size_t digits) {
    using T = typename G::T;
    const unsigned odd = len ? (e[len - 1] & 1u) : 0u;
    const OddSuccessorBits t{e, len};
    auto tbit = [&](size_t i) -> unsigned { return t.bit(i); };
    // Digit k below the top is 2m - 15 with m = bits 4k+1..4k+4 of t; the top
    // digit is 2·(t >> (4·digits + 1)) + 1.
    auto nibble = [&](size_t b) -> unsigned {
        return tbit(b) | (tbit(b + 1) << 1) | (tbit(b + 2) << 2) | (tbit(b + 3) << 3);
    };
    T table[8];
    const T p2 = G::dbl(p);
    table[0] = p;
    for (int k = 1; k < 8; k++) table[k] = G::add(table[k - 1], p2);
    auto select = [&](unsigned idx) {
        T r = table[0];
        for (unsigned k = 1; k < 8; k++) G::cmov(r, table[k], uint64_t(((k ^ idx) | (0u - (k ^ idx))) >> 31) ^ 1u);
        return r;
    };
    T r = select(nibble(4 * digits + 1) & 7u);
    for (size_t k = digits; k-- > 0;) {
        unsigned m = nibble(4 * k + 1);
        unsigned neg = ((m - 8u) >> 31) & 1u;  // m < 8: the digit is negative
        unsigned mask = 0u - neg;
        unsigned idx = ((7u - m) & mask) | ((m - 8u) & ~mask);  // (|digit| - 1)/2
        T s = select(idx & 7u);
        G::cmov(s, G::neg(s), neg);
        r = G::dbl(G::dbl(G::dbl(G::dbl(r))));
        r = G::add(r, s);
    }
    T c = p;
    G::cmov(c, p2, odd);
    return G::add(r, G::neg(c));
}

// g0^d0 · g1^d1 · g2^d2 · g3^d3 for 64-bit digits, in a group G (static dbl, add,
// neg, cmov on G::T), by the sign-aligned joint recoding: d0 is made odd
// (corrected at the end), its bits give a ±1 sign per position, and the other
// digits are recoded to digits in {0, ±1} with that sign. One square and one
// product from a table of the 8 products g0·g1^b1·g2^b2·g3^b3 per bit; the
// time does not depend on the digits.
template <class G>
typename G::T sac_pow4(const typename G::T g[4], const uint64_t d[4]) {
    using T = typename G::T;
    constexpr int nb = 65;  // bits of d0 + 1 (d0 < 2^64), plus the leading sign digit
    T table[8];
    table[0] = g[0];
    for (int m = 1; m < 8; m++) {
        int low = m & -m;
        int k = low == 1 ? 1 : low == 2 ? 2 : 3;
        table[m] = G::add(table[m ^ low], g[k]);
    }
    // t0 = d0 + 1 if d0 is even (a 65-bit value as t0hi:t0lo).
    const uint64_t even = 1 ^ (d[0] & 1);
    unsigned __int128 t[4] = {(unsigned __int128)d[0] + even, d[1], d[2], d[3]};
    int8_t sign[nb];
    uint8_t index[nb];
    for (int k = 0; k < nb - 1; k++) {
        t[0] >>= 1;
        sign[k] = int8_t(2 * int(t[0] & 1) - 1);
    }
    sign[nb - 1] = 1;
    for (int k = 0; k < nb; k++) {
        unsigned w = 0;
        const unsigned neg = unsigned(sign[k] < 0);
        for (int j = 1; j < 4; j++) {
            unsigned bit = unsigned(t[j] & 1);
            t[j] >>= 1;
            t[j] += bit & neg;  // a digit -1 borrows from the next position
            w |= bit << (j - 1);
        }
        index[k] = uint8_t(w);
    }
    auto select = [&](unsigned idx, unsigned neg) {
        T r = table[0];
        for (unsigned k = 1; k < 8; k++) G::cmov(r, table[k], uint64_t(((k ^ idx) | (0u - (k ^ idx))) >> 31) ^ 1u);
        G::cmov(r, G::neg(r), neg);
        return r;
    };
    T r = select(index[nb - 1], 0);
    for (int k = nb - 2; k >= 0; k--) {
        r = G::dbl(r);
        r = G::add(r, select(index[k], unsigned(sign[k] < 0)));
    }
    T corrected = G::add(r, G::neg(g[0]));
    G::cmov(r, corrected, even);
    return r;
}

// The point group of Ops for signed_window_pow.
template <class Ops, class Pt>
struct PointGroup {
    using T = Pt;
    static Pt dbl(const Pt& p) { return point_dbl<Ops>(p); }
    static Pt add(const Pt& p, const Pt& q) { return point_add<Ops>(p, q); }
    static Pt neg(const Pt& p) { return point_neg<Ops>(p); }
    static void cmov(Pt& r, const Pt& a, uint64_t c) { point_cmov<Ops>(r, a, c); }
};

template <class Ops, class Pt>
Pt point_mul_windows(const Pt& p, const uint8_t* e, size_t len, size_t digits) {
    return signed_window_pow<PointGroup<Ops, Pt>>(p, e, len, digits);
}

}  // namespace quillon::crypto::detail
