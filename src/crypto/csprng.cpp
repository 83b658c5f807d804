#include "csprng.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "sha2.h"

namespace quillon::crypto {
namespace {

constexpr int NK = 21;
constexpr int NJ = 6;
constexpr int NV = 8;
constexpr int WARMUP = 10000;
constexpr int POOL_WORDS = 128;

// t - x - borrow (mod 2^32); the borrow becomes 1 exactly when t < x + borrow as integers.
// No branches, which the random data would mispredict; on x86-64 one subtract-with-borrow.
inline uint32_t sub_borrow(uint32_t t, uint32_t x, uint32_t& borrow) {
#if defined(__x86_64__)
    unsigned int d;
    borrow = _subborrow_u32(static_cast<unsigned char>(borrow), t, x, &d);
    return d;
#else
    const uint64_t w = uint64_t(t) - x - borrow;
    borrow = uint32_t(w >> 63);
    return uint32_t(w);
#endif
}

// Regenerates the NK words in place. Word i takes word (i + NK - NJ) mod NK, which for
// i >= NJ is a word already regenerated in this pass.
void regenerate(Csprng& rng) {
    uint32_t borrow = rng.borrow;
    uint32_t* ira = rng.ira;
#pragma GCC unroll 6
    for (int i = 0; i < NJ; i++) ira[i] = sub_borrow(ira[i + NK - NJ], ira[i], borrow);
#pragma GCC unroll 15
    for (int i = NJ; i < NK; i++) ira[i] = sub_borrow(ira[i - NJ], ira[i], borrow);
    rng.borrow = borrow;
}

// The word generator.
uint32_t sbrand(Csprng& rng) {
    rng.rndptr++;
    if (rng.rndptr < NK) return rng.ira[rng.rndptr];
    rng.rndptr = 0;
    regenerate(rng);
    return rng.ira[0];
}

// The state after n calls of sbrand whose words are dropped: a pass at every NK-th call.
void skip_words(Csprng& rng, int n) {
    int at = rng.rndptr + n;
    for (; at >= NK; at -= NK) regenerate(rng);
    rng.rndptr = at;
}

void sirand(Csprng& rng, uint32_t seed) {
    rng.borrow = 0;
    rng.rndptr = 0;
    rng.ira[0] ^= seed;
    uint32_t m = 1;
    for (int i = 1; i < NK; i++) {
        int in = (NV * i) % NK;
        rng.ira[in] ^= m;
        uint32_t t = m;
        m = seed - m;
        seed = t;
    }
    skip_words(rng, WARMUP);
}

void fill_pool(Csprng& rng) {
    uint8_t low[POOL_WORDS];
    for (int i = 0; i < POOL_WORDS; i++) low[i] = static_cast<uint8_t>(sbrand(rng));
    sha256(low, sizeof low, rng.pool);
    rng.pool_ptr = 0;
}

}  // namespace

void rand_seed(Csprng& rng, const uint8_t* raw, size_t len) {
    rng.pool_ptr = 0;
    std::memset(rng.ira, 0, sizeof rng.ira);
    if (len > 0) {
        uint8_t digest[32];
        sha256(raw, len, digest);
        for (int k = 0; k < 8; k++) {
            uint32_t w = uint32_t(digest[4 * k]) | uint32_t(digest[4 * k + 1]) << 8 |
                         uint32_t(digest[4 * k + 2]) << 16 | uint32_t(digest[4 * k + 3]) << 24;
            sirand(rng, w);
        }
    } else {
        // No seed words: the generator starts all zero, at position 0 with no borrow.
        rng.rndptr = 0;
        rng.borrow = 0;
    }
    fill_pool(rng);
}

uint8_t rand_byte(Csprng& rng) {
    uint8_t r = rng.pool[rng.pool_ptr++];
    if (rng.pool_ptr >= 32) fill_pool(rng);
    return r;
}

void rand_bytes(Csprng& rng, uint8_t* out, size_t len) {
    // The same bytes as repeated rand_byte calls, a pool at a time.
    while (len > 0) {
        size_t n = size_t(32 - rng.pool_ptr);
        if (n > len) n = len;
        std::memcpy(out, rng.pool + rng.pool_ptr, n);
        out += n;
        len -= n;
        rng.pool_ptr += int(n);
        if (rng.pool_ptr >= 32) fill_pool(rng);
    }
}

void rand_clean(Csprng& rng) {
    std::memset(&rng, 0, sizeof rng);
}

}  // namespace quillon::crypto
