// The outcome of every fallible routine of the curve library. Predicates (is_zero, eq,
// in_range) answer with bool; anything that can fail returns a Status, and on a Status other
// than ok its outputs are left as the routine's header says (usually unchanged).
//
// The first four values keep the numbers callers have always seen: the bindings log them (an
// invalid point is reported as -2) and the test vectors record them.
#pragma once

namespace quillon::crypto {

enum class Status : int {
    ok = 0,
    invalid_public_key = -2,  // not a point of the curve in an accepted encoding
    error = -3,               // a bad length, a secret that reduces to zero, a library failure
    invalid_signature = -4,   // r or s out of range, or a signature that does not verify
    overflow = -5,            // the exact result does not fit the number's room
    negative = -6,            // a subtraction whose result would be below zero
    zero_modulus = -7,        // a modulus or divisor of zero
    even_modulus = -8,        // a modulus that must be odd is even
    not_invertible = -9,      // gcd(value, modulus) != 1
    too_long = -10,           // more input bytes than the number holds
    not_a_number = -11,       // a character other than '0'..'9' in decimal text
    invalid_encoding = -12,   // a wrong length, a coordinate of p or more, a point off the curve
    no_square_root = -13,     // the value (for a point's x: x^3 + b) has no square root to return
};

// `failure` when failed is 1, Status::ok when it is 0, computed without a branch: for outcomes
// that depend on a secret.
constexpr Status status_unless(unsigned failed, Status failure) {
    return static_cast<Status>(int(failure) & -int(failed & 1u));
}

// Short English text for a status, e.g. "modulus is zero". Never null.
const char* status_text(Status s);

}  // namespace quillon::crypto
