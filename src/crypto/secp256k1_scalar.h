// Integers modulo the secp256k1 group order
// n = fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141.
//
// Contract:
// - A Scalar always holds a value in [0, n), as four 64-bit limbs, least
//   significant first.
// - Every operation runs in constant time: no branch and no memory index
//   depends on the values (only on the fixed modulus and exponent).
// - Outputs may alias inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace quillon::crypto {
struct Csprng;
}

namespace quillon::crypto::secp256k1 {

struct Scalar {
    uint64_t d[4];
};

// The 32 big-endian bytes of any 256-bit value, reduced mod n.
void scalar_from_bytes(Scalar& r, const uint8_t in[32]);

// The 64 big-endian bytes of any 512-bit value, reduced mod n.
void scalar_from_bytes64(Scalar& r, const uint8_t in[64]);

// True when the 32 big-endian bytes hold a value in [1, n), unreduced.
bool scalar_bytes_in_range(const uint8_t in[32]);

// The 32 big-endian bytes of a number given in `len` bytes: a shorter one is
// left-padded with zeros, a longer one may only carry extra leading zero
// bytes. Status::too_long (out cleared) for a value of 2^256 or more.
Status number_to_bytes32(const uint8_t* in, size_t len, uint8_t out[32]);

// 32 big-endian bytes.
void scalar_to_bytes(const Scalar& a, uint8_t out[32]);

void scalar_add(Scalar& r, const Scalar& a, const Scalar& b);
void scalar_mul(Scalar& r, const Scalar& a, const Scalar& b);

// The inverse of a nonzero a mod n; 0 for a = 0.
void scalar_inverse(Scalar& r, const Scalar& a);

// True when a = 0. Computed without branching on the limbs.
bool scalar_is_zero(const Scalar& a);

// Overwrites a with zero in a way the compiler keeps.
void scalar_clear(Scalar& a);

// The generator's number below n: 64 bytes drawn, each byte read from its least
// significant bit, the first bit drawn the most significant of a 512-bit value,
// reduced mod n.
void scalar_random(Scalar& r, Csprng& rng);

}  // namespace quillon::crypto::secp256k1
