// Modular arithmetic on Big values, with any modulus m in the Big's room.
//
// The common contracts of big.h hold: inputs may carry bits above 2^384 (they are
// reduced first), outputs may alias inputs, and on an error status the outputs are left
// unchanged. Every function refuses a zero modulus with Status::zero_modulus; none
// loops. Results are fully reduced into [0, m) unless the function says otherwise.
#pragma once

#include <cstdint>

#include "big.h"

namespace quillon::crypto {

// Montgomery word constant of the BLS12-381 base field for 29-bit words:
// -p^-1 mod 2^29. The only constant big_monty is meant to be used with.
constexpr uint32_t kMontyConstBls381 = 0x1FFCFFFD;

// r = (a mod m) * (b mod m) mod m.
Status big_modmul(Big& r, const Big& a, const Big& b, const Big& m);
// r = (a mod m)^2 mod m.
Status big_modsqr(Big& r, const Big& a, const Big& m);

// r = m - (a mod m), not reduced again: a multiple of m (zero included) gives m itself,
// so the result lies in [1, m].
Status big_modneg(Big& r, const Big& a, const Big& m);

// The subtraction of single or double values under a modulus:
// when a >= b, r = (a - b) mod m; when a < b, r = m - ((b - a) mod m), so a difference
// that is a negative multiple of m gives m itself. The result lies in [0, m].
Status dbig_modsub(Big& r, const DBig& a, const DBig& b, const Big& m);
Status big_modsub(Big& r, const Big& a, const Big& b, const Big& m);

// r = a^-1 mod p, in [0, p), for an odd p. even_modulus when p is even (zero gives
// zero_modulus); not_invertible when gcd(a, p) != 1 (a multiple of p included). p = 1
// gives 0. Constant time with respect to a: the number of steps and the memory touched
// depend only on the bit length of p.
Status big_invmodp(Big& r, const Big& a, const Big& p);

// r = (a mod m) * b^-1 mod m. Fails as big_invmodp(b, m) does.
Status big_moddiv(Big& r, const Big& a, const Big& b, const Big& m);

// Jacobi symbol (a / n) for an odd n: -1, 0 (gcd(a, n) > 1) or 1. (a / 1) is 1.
// even_modulus when n is even, zero_modulus when n is 0; `symbol` is set only on ok.
Status big_jacobi(int& symbol, const Big& a, const Big& n);

// Word-serial Montgomery reduction with 29-bit words and 14 words, no final
// subtraction: T = d; for k = 0..13, v = (word k of T) * mc mod 2^29 and
// T += v * m * 2^(29k); r = floor(T / 2^406) mod 2^406.
// With m the BLS12-381 base-field prime p and mc = kMontyConstBls381 the result is
// d * 2^-406 mod p, in [0, p + floor(d / 2^406)]: it may exceed p and is not reduced.
// Any other modulus gives the same deterministic steps without that meaning. Never
// fails (m = 0 gives floor(d / 2^406)).
void big_monty(Big& r, const DBig& d, const Big& m, uint32_t mc = kMontyConstBls381);

// r = a^e mod m by right-to-left square and multiply; e = 0 gives 1 (for any non-zero
// m, also m = 1). Not constant time: for public exponents.
Status big_modpower(Big& r, const Big& a, const Big& e, const Big& m);

}  // namespace quillon::crypto
