// Constants of the BLS12-381 base field (internal), least significant limb first.
#pragma once

#include <cstdint>

namespace quillon::crypto::fp_detail {

// p
inline constexpr uint64_t kP[6] = {0xb9feffffffffaaabULL, 0x1eabfffeb153ffffULL, 0x6730d2a0f6b0f624ULL,
                                   0x64774b84f38512bfULL, 0x4b1ba7b6434bacd7ULL, 0x1a0111ea397fe69aULL};
// -p^-1 mod 2^64
inline constexpr uint64_t kPInv = 0x89f3fffcfffcfffdULL;
// 2^768 mod p, to enter Montgomery form
inline constexpr uint64_t kR2[6] = {0xf4df1f341c341746ULL, 0x0a76e6a609d104f1ULL, 0x8de5476c4c95b6d5ULL,
                                    0x67eb88a9939d83c0ULL, 0x9a793e85b519952dULL, 0x11988fe592cae3aaULL};

}  // namespace quillon::crypto::fp_detail
