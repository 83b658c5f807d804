// The base field of BLS12-381: integers modulo the 381-bit prime p.
//
// An Fp holds x·2^384 mod p (Montgomery form) in six 64-bit limbs, least
// significant first, and is always fully reduced: every function takes and
// returns values in [0, p). So two elements are equal exactly when their limbs
// are, and the byte encoding is canonical.
//
// Every function here runs in time independent of the field elements it is
// given, except those whose names end in _vartime (used only on public data).
// Exponents are public constants: fp_pow follows their digits.
//
// Outputs may alias inputs. The inline operations are defined in fp_impl.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/status.h"

namespace quillon::crypto {

struct Fp {
    uint64_t l[6];
};

// --- construction --------------------------------------------------------------

constexpr Fp fp_zero();

// Montgomery form of an integer given as six limbs below 2^384 (taken mod p).
constexpr Fp fp_from_limbs(const uint64_t v[6]);

// Compile-time constant from a big-endian hex text of at most 96 digits.
constexpr Fp fp_from_hex(const char* s);

// 48 big-endian bytes; Status::invalid_encoding (and r untouched) when the
// number is >= p.
Status fp_from_bytes(Fp& r, const uint8_t in[48]);

// 48 big-endian bytes, taken mod p.
Fp fp_from_bytes_mod(const uint8_t in[48]);

// Any number of big-endian bytes, taken mod p.
Fp fp_from_bytes_any(const uint8_t* in, size_t len);

// --- export ----------------------------------------------------------------------

// The integer in [0, p) that a denotes, as limbs.
void fp_to_limbs(uint64_t out[6], const Fp& a);

// 48 big-endian bytes of the normal form.
void fp_to_bytes(uint8_t out[48], const Fp& a);

// The integer's lowest bit (of the normal form).
int fp_parity(const Fp& a);

// --- arithmetic --------------------------------------------------------------------

inline Fp fp_add(const Fp& a, const Fp& b);
inline Fp fp_sub(const Fp& a, const Fp& b);
inline Fp fp_neg(const Fp& a);
inline Fp fp_dbl(const Fp& a);
// a/2
inline Fp fp_half(const Fp& a);
inline Fp fp_mul(const Fp& a, const Fp& b);
inline Fp fp_sqr(const Fp& a);

// a^e for an exponent given as limbs (least significant first), by 4-bit fixed windows.
Fp fp_pow(const Fp& a, const uint64_t* e, size_t limbs);

// a^-1 (by the constant-time divsteps of safegcd.cpp); 0 gives 0.
Fp fp_inv(const Fp& a);

// a^((p+1)/4): the square root that is itself a square when a is a square.
Fp fp_sqrt(const Fp& a);

// True exactly when a is a non-zero square (Legendre symbol 1).
bool fp_is_square(const Fp& a);

// For public values only (their time depends on a): a^-1 by the binary
// extended Euclidean algorithm (0 gives 0), and the quadratic character
// (true for a non-zero square) by the binary Jacobi symbol.
Fp fp_inv_vartime(const Fp& a);
bool fp_is_square_vartime(const Fp& a);

// --- comparison and selection ------------------------------------------------------

// These give 0/1 without a branch when used as values.
inline bool fp_is_zero(const Fp& a);
inline bool fp_eq(const Fp& a, const Fp& b);

// r = c ? a : r, without a branch on c (c is 0 or 1).
inline void fp_cmov(Fp& r, const Fp& a, uint64_t c);

}  // namespace quillon::crypto

#include "crypto/fp_impl.h"

namespace quillon::crypto {

inline constexpr Fp kFpOne = fp_from_hex("1");

}  // namespace quillon::crypto
