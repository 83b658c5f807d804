// The sextic extension Fp6 = Fp2[v]/(v^3 - ξ), ξ = 1 + i; an element is
// c0 + c1·v + c2·v^2. Internal to the Fp12 tower; scripts never see it.
#pragma once

#include "crypto/fp2.h"

namespace quillon::crypto {

struct Fp6 {
    Fp2 c0, c1, c2;
};

constexpr Fp6 fp6_zero() { return Fp6{fp2_zero(), fp2_zero(), fp2_zero()}; }
inline constexpr Fp6 kFp6One = Fp6{kFp2One, fp2_zero(), fp2_zero()};

inline Fp6 fp6_add(const Fp6& a, const Fp6& b) { return Fp6{fp2_add(a.c0, b.c0), fp2_add(a.c1, b.c1), fp2_add(a.c2, b.c2)}; }
inline Fp6 fp6_sub(const Fp6& a, const Fp6& b) { return Fp6{fp2_sub(a.c0, b.c0), fp2_sub(a.c1, b.c1), fp2_sub(a.c2, b.c2)}; }
inline Fp6 fp6_neg(const Fp6& a) { return Fp6{fp2_neg(a.c0), fp2_neg(a.c1), fp2_neg(a.c2)}; }

// a·v
inline Fp6 fp6_mul_v(const Fp6& a) { return Fp6{fp2_mul_xi(a.c2), a.c0, a.c1}; }

Fp6 fp6_mul(const Fp6& a, const Fp6& b);
Fp6 fp6_sqr(const Fp6& a);
// a·(b0 + b1·v)
Fp6 fp6_mul_01(const Fp6& a, const Fp2& b0, const Fp2& b1);
// a·(b1·v)
Fp6 fp6_mul_1(const Fp6& a, const Fp2& b1);
// a^-1; 0 gives 0.
Fp6 fp6_inv(const Fp6& a);

inline bool fp6_eq(const Fp6& a, const Fp6& b) { return fp2_eq(a.c0, b.c0) & fp2_eq(a.c1, b.c1) & fp2_eq(a.c2, b.c2); }

}  // namespace quillon::crypto
