// G2 of BLS12-381: points of the sextic twist E': y^2 = x^3 + 4ξ over Fp2
// (ξ = 1 + i), an M-type twist.
//
// An Ecp2 is a homogeneous projective point (X : Y : Z) over Fp2; infinity has
// X = Z = 0 (ecp2_infinity() is (0 : 1 : 0)). The coordinates are visible to
// scripts, so add, sub, neg and dbl produce exactly the projective values of
// the complete formulas of weierstrass.h, in their order of operations (read
// them with fp_to_bytes on x.c0, x.c1, ...: each is in normal form). All
// arithmetic is exact for every point of E'(Fp2), inside G2 or not.
//
// Encoding: x.c0 ‖ x.c1 ‖ y.c0 ‖ y.c1 of the affine point (192 bytes, 48-byte
// big-endian numbers below p); 7F 7F (2 bytes) for infinity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/fp2.h"

namespace quillon::crypto {

struct Ecp2 {
    Fp2 x, y, z;
};

inline constexpr size_t kEcp2Bytes = 192;

Ecp2 ecp2_infinity();
Ecp2 ecp2_generator();
bool ecp2_is_inf(const Ecp2& p);
// True when the point satisfies the twist's equation (infinity included).
bool ecp2_on_curve(const Ecp2& p);

Ecp2 ecp2_add(const Ecp2& p, const Ecp2& q);
Ecp2 ecp2_sub(const Ecp2& p, const Ecp2& q);
Ecp2 ecp2_neg(const Ecp2& p);
Ecp2 ecp2_dbl(const Ecp2& p);
// Same point with Z = 1; infinity unchanged.
Ecp2 ecp2_affine(const Ecp2& p);
// Exact projective equality: both infinities are equal.
bool ecp2_eq(const Ecp2& p, const Ecp2& q);

// e·P for the whole integer e (big-endian, `len` bytes, any length), for every
// point of the twist. A finite result is affine. The time depends on `len`
// and on P (points of G2 take a faster, equal-valued endomorphism path), never
// on e's value, except when the result is infinity: its stored Y depends on the
// number of windows, so it is then recomputed with signed 4-bit windows over
// t = e + 1 + (e odd), 1 + ceil(bits(t) / 4) of them, which gives the Y scripts
// read. An infinite P is returned unchanged.
Ecp2 ecp2_mul(const Ecp2& p, const uint8_t* e, size_t len);

// ecp2_mul for a P the caller knows to lie in G2 (mapit's results, the generator,
// and what multiplications, sums and negations make of them): the same result,
// without the membership test. Wrong for any other point.
Ecp2 ecp2_mul_g2(const Ecp2& p, const uint8_t* e, size_t len);

// The untwist-Frobenius-twist endomorphism ψ.
Ecp2 ecp2_psi(const Ecp2& p);

// Hash to G2 by try-and-increment: X = 1 + h·i with h from the first 48
// bytes (mod p), h increased until the twist has a point at X whose y the
// square root finds, then cofactor clearing by h_eff (through ψ and u).
// The result is affine. Only the first 48 bytes of h are read (all of them
// when h is shorter).
Ecp2 ecp2_mapit(const uint8_t* h, size_t len);

// 192-byte encoding, or 7F 7F for infinity; returns the bytes written.
size_t ecp2_to_bytes(uint8_t out[192], const Ecp2& p);

// Decodes 7F 7F or exactly 192 bytes with coordinates below p lying on the
// twist (no subgroup check); Status::invalid_encoding, with r untouched,
// for anything else.
Status ecp2_from_bytes(Ecp2& r, const uint8_t* in, size_t len);

// True when P lies in G2 (r·P is infinity), decided through ψ(P) = u·P.
bool ecp2_in_g2(const Ecp2& p);

}  // namespace quillon::crypto
