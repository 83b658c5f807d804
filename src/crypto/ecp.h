// G1 of BLS12-381: points of E: y^2 = x^3 + 4 over Fp.
//
// An Ecp is a homogeneous projective point (X : Y : Z), affine x = X/Z,
// y = Y/Z; the point at infinity has X = Z = 0 (ecp_infinity() is (0 : 1 : 0)).
// All arithmetic is exact for every point of E(Fp), inside G1 or not.
//
// Encodings: 0x02/0x03 ‖ x (49 bytes, the prefix gives the parity of y),
// 0x04 ‖ x ‖ y (97 bytes), 7F 7F (2 bytes) for infinity; coordinates are 48-byte
// big-endian numbers below p.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/fp.h"

namespace quillon::crypto {

struct Ecp {
    Fp x, y, z;
};

inline constexpr size_t kEcpCompressedBytes = 49;
inline constexpr size_t kEcpUncompressedBytes = 97;
inline constexpr size_t kEcpMaxBytes = 97;

Ecp ecp_infinity();
Ecp ecp_generator();
bool ecp_is_inf(const Ecp& p);
// True when the point satisfies the curve equation (infinity included).
bool ecp_on_curve(const Ecp& p);

Ecp ecp_add(const Ecp& p, const Ecp& q);
Ecp ecp_sub(const Ecp& p, const Ecp& q);
Ecp ecp_neg(const Ecp& p);
Ecp ecp_dbl(const Ecp& p);
// Same point with Z = 1; infinity unchanged.
Ecp ecp_affine(const Ecp& p);
// Exact projective equality: both infinities are equal.
bool ecp_eq(const Ecp& p, const Ecp& q);

// e·P for the whole integer e (big-endian, `len` bytes, any length), for every
// point of the curve. Points of G1 take a faster, equal-valued endomorphism path
// (the generator without the membership test). The time depends on `len` and on P
// (whether it is infinity, the generator, in G1), never on e's value. The result is
// affine (or infinity).
Ecp ecp_mul(const Ecp& p, const uint8_t* e, size_t len);

// The point with affine x = (x mod p) and y of the given parity (0 even, 1 odd),
// x big-endian of any length. Status::no_square_root, with r = infinity, when the
// curve has no point with that x. For public x: the time depends on it.
Status ecp_setx(Ecp& r, const uint8_t* x, size_t len, int parity);

// Hash to G1 by try-and-increment: x from the first 48 bytes of h (mod p),
// the first x upwards with a point of even y, times the cofactor h1; retried
// from the next x when that gives infinity. Only the first 48 bytes of h are
// read (all of them when h is shorter).
Ecp ecp_mapit(const uint8_t* h, size_t len);

// Affine coordinates as 48 big-endian bytes each (zero for infinity).
void ecp_get_xy(const Ecp& p, uint8_t x[48], uint8_t y[48]);

// Encoding: compressed (49 bytes) or uncompressed (97); 7F 7F for infinity.
// Returns the number of bytes written into out (which holds 97).
size_t ecp_to_bytes(uint8_t out[97], const Ecp& p, bool compress);

// Decodes exactly one encoding of the forms above, refusing any other length,
// coordinates >= p and points off the curve (Status::invalid_encoding, r
// untouched).
Status ecp_from_bytes(Ecp& r, const uint8_t* in, size_t len);

// Public key validation: Status::ok when the encoding decodes and its multiple
// by the cofactor h1 is not infinity (so the point is on the curve with a
// non-trivial G1 component), else Status::invalid_public_key. This is not a
// subgroup check.
Status ecp_validate(const uint8_t* in, size_t len);

// The same test on a decoded point: Status::ok when h1·P is not infinity, else
// Status::invalid_public_key.
Status ecp_validate_point(const Ecp& p);

// True when P is on the curve and r·P is infinity (P lies in G1), decided through
// φ(x, y) = (βx, y), which acts as u² - 1 on G1. For tests and callers that need it.
bool ecp_in_g1(const Ecp& p);

}  // namespace quillon::crypto
