/*
 * Multiplies, squares and inverts cubic polynomials in v over Fp2, folding every power from v^3 up
 * back with v^3 = ξ, and offers cheaper products for the sparse factors fp12_mul_014 passes.
 */
#include "crypto/fp6.h"

namespace quillon::crypto {

Fp6 fp6_mul(const Fp6& a, const Fp6& b) {
    Fp2 t0 = fp2_mul(a.c0, b.c0);
    Fp2 t1 = fp2_mul(a.c1, b.c1);
    Fp2 t2 = fp2_mul(a.c2, b.c2);
    Fp2 s12 = fp2_sub(fp2_mul(fp2_add(a.c1, a.c2), fp2_add(b.c1, b.c2)), fp2_add(t1, t2));
    Fp2 s01 = fp2_sub(fp2_mul(fp2_add(a.c0, a.c1), fp2_add(b.c0, b.c1)), fp2_add(t0, t1));
    Fp2 s02 = fp2_sub(fp2_mul(fp2_add(a.c0, a.c2), fp2_add(b.c0, b.c2)), fp2_add(t0, t2));
    return Fp6{fp2_add(fp2_mul_xi(s12), t0), fp2_add(s01, fp2_mul_xi(t2)), fp2_add(s02, t1)};
}

Fp6 fp6_sqr(const Fp6& a) {
    // Chung–Hasan SQR2
    Fp2 s0 = fp2_sqr(a.c0);
    Fp2 s1 = fp2_dbl(fp2_mul(a.c0, a.c1));
    // With s2 = (a0 - a1 + a2)^2, the sum s1 + s2 + s3 - s0 - s4 leaves exactly a1^2 + 2·a0·a2,
    // the coefficient of v^2.
    Fp2 s2 = fp2_sqr(fp2_add(fp2_sub(a.c0, a.c1), a.c2));
    Fp2 s3 = fp2_dbl(fp2_mul(a.c1, a.c2));
    Fp2 s4 = fp2_sqr(a.c2);
    return Fp6{fp2_add(s0, fp2_mul_xi(s3)), fp2_add(s1, fp2_mul_xi(s4)),
               fp2_sub(fp2_add(fp2_add(s1, s2), s3), fp2_add(s0, s4))};
}

Fp6 fp6_mul_01(const Fp6& a, const Fp2& b0, const Fp2& b1) {
    Fp2 t0 = fp2_mul(a.c0, b0);
    Fp2 t1 = fp2_mul(a.c1, b1);
    Fp2 c0 = fp2_add(fp2_mul_xi(fp2_mul(a.c2, b1)), t0);
    Fp2 c1 = fp2_sub(fp2_mul(fp2_add(b0, b1), fp2_add(a.c0, a.c1)), fp2_add(t0, t1));
    Fp2 c2 = fp2_add(fp2_mul(a.c2, b0), t1);
    return Fp6{c0, c1, c2};
}

Fp6 fp6_mul_1(const Fp6& a, const Fp2& b1) {
    return Fp6{fp2_mul_xi(fp2_mul(a.c2, b1)), fp2_mul(a.c0, b1), fp2_mul(a.c1, b1)};
}

Fp6 fp6_inv(const Fp6& a) {
    Fp2 t0 = fp2_sub(fp2_sqr(a.c0), fp2_mul_xi(fp2_mul(a.c1, a.c2)));
    Fp2 t1 = fp2_sub(fp2_mul_xi(fp2_sqr(a.c2)), fp2_mul(a.c0, a.c1));
    Fp2 t2 = fp2_sub(fp2_sqr(a.c1), fp2_mul(a.c0, a.c2));
    // t0 + t1·v + t2·v^2 is chosen so that its product with a has no v or v^2 term. What remains
    // is d in Fp2, so one Fp2 inversion is enough.
    Fp2 d = fp2_add(fp2_mul(a.c0, t0), fp2_mul_xi(fp2_add(fp2_mul(a.c2, t1), fp2_mul(a.c1, t2))));
    Fp2 di = fp2_inv(d);
    return Fp6{fp2_mul(t0, di), fp2_mul(t1, di), fp2_mul(t2, di)};
}

}  // namespace quillon::crypto
