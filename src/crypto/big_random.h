// Random numbers below a bound, drawn from the run's generator.
#pragma once

#include "big.h"
#include "csprng.h"

namespace quillon::crypto {

// r = a random value below q: with n = nbits(q), reads ceil(2n / 8) bytes from rng and
// takes their first 2n bits, least significant bit of each byte first, as a 2n-bit
// number whose most significant bit is the first bit read; r is that number mod q.
// The bit order and the byte count are part of every seeded run's output and must never
// change. q = 0 gives zero_modulus and reads nothing. Constant time with respect to the
// drawn bytes.
Status big_randomnum(Big& r, const Big& q, Csprng& rng);

}  // namespace quillon::crypto
