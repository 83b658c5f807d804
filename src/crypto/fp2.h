// The quadratic extension Fp2 = Fp[i]/(i^2 + 1); an element is c0 + c1·i.
// Both parts are fully reduced Fp values, so equality is exact limb equality.
// ξ = 1 + i is the non-residue of the tower and of the twist.
#pragma once

#include "crypto/fp.h"

namespace quillon::crypto {

struct Fp2 {
    Fp c0, c1;
};

constexpr Fp2 fp2_zero() { return Fp2{fp_zero(), fp_zero()}; }
inline constexpr Fp2 kFp2One = Fp2{kFpOne, fp_zero()};

constexpr Fp2 fp2_from_hex(const char* re, const char* im) { return Fp2{fp_from_hex(re), fp_from_hex(im)}; }

inline Fp2 fp2_add(const Fp2& a, const Fp2& b) { return Fp2{fp_add(a.c0, b.c0), fp_add(a.c1, b.c1)}; }
inline Fp2 fp2_sub(const Fp2& a, const Fp2& b) { return Fp2{fp_sub(a.c0, b.c0), fp_sub(a.c1, b.c1)}; }
inline Fp2 fp2_neg(const Fp2& a) { return Fp2{fp_neg(a.c0), fp_neg(a.c1)}; }
inline Fp2 fp2_dbl(const Fp2& a) { return Fp2{fp_dbl(a.c0), fp_dbl(a.c1)}; }
inline Fp2 fp2_half(const Fp2& a) { return Fp2{fp_half(a.c0), fp_half(a.c1)}; }
inline Fp2 fp2_conj(const Fp2& a) { return Fp2{a.c0, fp_neg(a.c1)}; }
inline Fp2 fp2_mul_fp(const Fp2& a, const Fp& b) { return Fp2{fp_mul(a.c0, b), fp_mul(a.c1, b)}; }

inline Fp2 fp2_mul(const Fp2& a, const Fp2& b) {
#if defined(QUILLON_FP_MULX_ADX)
    if (fp_detail::cpu_has_mulx_adx()) {
        // With the fast product, plain Karatsuba beats lazy reduction.
        // The Montgomery product takes factors below 2p, so the sums stay unreduced.
        // The products call the mulx code directly: this branch has made the choice.
        Fp t0, t1, sa, sb, t2;
        fp_detail::mont_mul_mulx_adx(t0.l, a.c0.l, b.c0.l);
        fp_detail::mont_mul_mulx_adx(t1.l, a.c1.l, b.c1.l);
        fp_detail::add_lazy(sa.l, a.c0.l, a.c1.l);
        fp_detail::add_lazy(sb.l, b.c0.l, b.c1.l);
        fp_detail::mont_mul_mulx_adx(t2.l, sa.l, sb.l);
        return Fp2{fp_sub(t0, t1), fp_sub(t2, fp_add(t0, t1))};
    }
#endif
    // Karatsuba with lazy reduction: three double-width products, two reductions.
    uint64_t t0[12], t1[12], t2[12], sa[6], sb[6];
    fp_detail::mul_wide(t0, a.c0.l, b.c0.l);
    fp_detail::mul_wide(t1, a.c1.l, b.c1.l);
    fp_detail::add_lazy(sa, a.c0.l, a.c1.l);
    fp_detail::add_lazy(sb, b.c0.l, b.c1.l);
    fp_detail::mul_wide(t2, sa, sb);
    fp_detail::sub2_wide(t2, t2, t0, t1);  // a0·b1 + a1·b0 < 2p^2
    fp_detail::sub_wide(t0, t0, t1);       // a0·b0 - a1·b1, made non-negative
    Fp2 r;
    fp_detail::redc(r.c0.l, t0);
    fp_detail::redc(r.c1.l, t2);
    return r;
}

inline Fp2 fp2_sqr(const Fp2& a) {
    Fp t, s, d = fp_sub(a.c0, a.c1), re;
    fp_detail::add_lazy(s.l, a.c0.l, a.c1.l);  // below 2p, fine for the product
#if defined(QUILLON_FP_MULX_ADX)
    if (fp_detail::cpu_has_mulx_adx()) {
        fp_detail::mont_mul_mulx_adx(t.l, a.c0.l, a.c1.l);
        fp_detail::mont_mul_mulx_adx(re.l, s.l, d.l);
        return Fp2{re, fp_dbl(t)};
    }
#endif
    t = fp_mul(a.c0, a.c1);
    fp_detail::mont_mul(re.l, s.l, d.l);
    return Fp2{re, fp_dbl(t)};
}

// a·ξ = (c0 - c1) + (c0 + c1)·i
inline Fp2 fp2_mul_xi(const Fp2& a) { return Fp2{fp_sub(a.c0, a.c1), fp_add(a.c0, a.c1)}; }

inline bool fp2_is_zero(const Fp2& a) { return fp_is_zero(a.c0) & fp_is_zero(a.c1); }
inline bool fp2_eq(const Fp2& a, const Fp2& b) { return fp_eq(a.c0, b.c0) & fp_eq(a.c1, b.c1); }

inline void fp2_cmov(Fp2& r, const Fp2& a, uint64_t c) {
    fp_cmov(r.c0, a.c0, c);
    fp_cmov(r.c1, a.c1, c);
}

// a^-1; 0 gives 0.
Fp2 fp2_inv(const Fp2& a);
// The same for public values (time depends on a).
Fp2 fp2_inv_vartime(const Fp2& a);

// Square root, choosing the root whose real part is a non-zero square of Fp
// (0 for a = 0). Fails (Status::no_square_root) when a is not
// a square, and also when a's imaginary part is 0 and its real part is a
// non-square of Fp, although a then has the roots ±sqrt(-a)·i. For public
// values: the time depends on a.
Status fp2_sqrt(Fp2& root, const Fp2& a);

}  // namespace quillon::crypto
