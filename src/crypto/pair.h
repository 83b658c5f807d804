// The pairing of BLS12-381 and powers in its target group GT.
//
// pair(Q, P) is the optimal ate pairing: the Miller loop
// over |u| (conjugated, as u < 0) followed by the final exponentiation to
// 3·(p^12 - 1)/r, i.e. the cube of the textbook reduced pairing. It is bilinear
// and non-degenerate; for the two generators its encoding starts 1250ebd8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/ecp.h"
#include "crypto/ecp2.h"
#include "crypto/fp12.h"

namespace quillon::crypto {

// e(P, Q) for Q on the twist and P on the curve. Infinity on either side
// gives the identity of GT.
Fp12 pair(const Ecp2& q, const Ecp& p);

// e(P1, Q1)·...·e(Pn, Qn), with the Miller loops run side by side and one
// final exponentiation: exactly the product of pair() of each (a pair with
// infinity on either side counts as 1). n = 0 gives 1.
Fp12 pair_product(const Ecp2* q, const Ecp* p, size_t n);

// The Miller loop alone, for finite affine points (Z = 1). Its value is fixed
// only up to factors that the final exponentiation removes: compare final_exp
// of it, never the loop's value itself.
Fp12 miller_loop(const Ecp2& q, const Ecp& p);

// The product of the Miller loops of n pairs of finite affine points, sharing
// one squaring per step: exactly the product of their miller_loop values.
Fp12 miller_loop_product(const Ecp2* q, const Ecp* p, size_t n);

// f^(3·(p^12 - 1)/r); 0 gives 0.
Fp12 final_exp(const Fp12& f);

// x^e for every x and the whole integer e (big-endian, `len` bytes).
// Elements of GT take a fast path (cyclotomic squaring, e reduced mod r);
// every other value the plain power. The time depends on `len` and on which
// path x takes, never on e's value.
Fp12 gt_pow(const Fp12& x, const uint8_t* e, size_t len);

// True when x lies in GT (x^r = 1).
bool gt_is_member(const Fp12& x);

}  // namespace quillon::crypto
