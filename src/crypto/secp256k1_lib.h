// Internal to the curve library: the only file that talks to libsecp256k1.
// Points cross this boundary either as bytes or as a parsed, validated Point.
//
// Contract:
// - parse_point accepts exactly the canonical encodings: 33 bytes 02/03 || X,
//   or 65 bytes 04 || X || Y, with X, Y < p and the point on the curve.
//   Everything else (other lengths, hybrid 06/07 prefixes, coordinates at or
//   above p) is refused.
// - Scalars given to these functions are 32 big-endian bytes in [1, n).
// - Secret scalars are multiplied in constant time (libsecp256k1's
//   ecmult_gen and ecmult_const).
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace quillon::crypto::secp256k1 {

// A parsed public key; its bytes are libsecp256k1's internal form.
struct Point {
    unsigned char data[64];
};

// Status::invalid_public_key for anything else.
Status parse_point(const uint8_t* in, size_t len, Point& out);

// 04 || X || Y.
void serialize_point(const Point& p, uint8_t out[65]);

// k·G; Status::error only for k = 0 or k >= n.
Status mul_generator(const uint8_t k[32], Point& out);

// The affine X of k·P; Status::error only for k = 0 or k >= n.
Status mul_point_x(const Point& p, const uint8_t k[32], uint8_t x[32]);

// a + b; Status::error when the sum is the point at infinity.
Status add_points(const Point& a, const Point& b, Point& sum);

// ECDSA verification of (r, s), both in [1, n), for the 32-byte value e; s and
// n - s are equally accepted.
bool verify_any_s(const Point& key, const uint8_t r[32], const uint8_t s[32], const uint8_t e[32]);

}  // namespace quillon::crypto::secp256k1
