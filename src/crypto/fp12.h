// The degree-12 extension Fp12 = Fp6[w]/(w^2 - v), the field of pairing values.
// An element is c0 + c1·w; as a polynomial in w (w^6 = ξ) with Fp2
// coefficients it is c0.c0 + c1.c0·w + c0.c1·w^2 + c1.c1·w^3 + c0.c2·w^4 + c1.c2·w^5.
//
// The 576-byte encoding is twelve 48-byte big-endian
// normal-form numbers, the real and imaginary parts of the coefficients of
// w^0, w^3, w^1, w^4, w^2, w^5 in that order. A zero component is written as
// 48 zero bytes.
//
// All arithmetic is exact field arithmetic on every value, and runs in time
// independent of the values.
#pragma once

#include "crypto/fp6.h"

namespace quillon::crypto {

struct Fp12 {
    Fp6 c0, c1;
};

inline constexpr size_t kFp12Bytes = 576;

constexpr Fp12 fp12_zero() { return Fp12{fp6_zero(), fp6_zero()}; }
inline constexpr Fp12 kFp12One = Fp12{kFp6One, fp6_zero()};

Fp12 fp12_mul(const Fp12& a, const Fp12& b);
Fp12 fp12_sqr(const Fp12& a);
// a^-1; 0 gives 0.
Fp12 fp12_inv(const Fp12& a);
// a^(p^6): w -> -w. The inverse on the cyclotomic subgroup (and so on GT).
Fp12 fp12_conj(const Fp12& a);
// a^(p^k) for k = 1, 2, 3.
Fp12 fp12_frob(const Fp12& a, int k);

// a·(o0 + o1·w^2 + o4·w^3): the product with a Miller-loop line.
Fp12 fp12_mul_014(const Fp12& a, const Fp2& o0, const Fp2& o1, const Fp2& o4);

// Square of an element of the cyclotomic subgroup (the elements with
// a^(p^4 - p^2 + 1) = 1, which include GT), by Granger–Scott. Wrong for
// other elements.
Fp12 fp12_cyclotomic_sqr(const Fp12& a);

// An element of the cyclotomic subgroup by four of its six Fp2 coefficients, those
// of w, w^4, w^2 and w^5 (Karabina's compressed form): its square needs only these,
// which cuts a third of the work of fp12_cyclotomic_sqr, and they fix the other two
// whenever the coefficient of w is not 0.
struct Fp12Compressed {
    Fp2 g2, g3, g4, g5;  // the coefficients of w, w^4, w^2, w^5
};

Fp12Compressed fp12_compress(const Fp12& a);
// The compressed form of the square of the element g stands for: the same four
// coefficients that fp12_cyclotomic_sqr computes.
Fp12Compressed fp12_compressed_sqr(const Fp12Compressed& g);
// The n elements again, with one inversion for all. False, and out left alone,
// when the coefficient of w of some element is 0 (the form does not fix it then).
bool fp12_decompress(Fp12* out, const Fp12Compressed* g, size_t n);

// True when a lies in the cyclotomic subgroup: a^(p^4) · a = a^(p^2).
bool fp12_is_cyclotomic(const Fp12& a);

bool fp12_eq(const Fp12& a, const Fp12& b);
bool fp12_is_one(const Fp12& a);

// r = c ? a : r, without a branch on c (0 or 1).
void fp12_cmov(Fp12& r, const Fp12& a, uint64_t c);

void fp12_to_bytes(uint8_t out[576], const Fp12& a);
// Reads exactly 576 bytes; Status::invalid_encoding when len differs or a
// component is >= p.
Status fp12_from_bytes(Fp12& r, const uint8_t* in, size_t len);

}  // namespace quillon::crypto
