#include "csprng.h"

#include <cstring>

#include "sha2.h"

namespace quillon::crypto {
namespace {

constexpr int NK = 21;
constexpr int NJ = 6;
constexpr int NV = 8;
constexpr int WARMUP = 10000;
constexpr int POOL_WORDS = 128;

uint32_t sbrand(Csprng& rng) {
    rng.rndptr++;
    if (rng.rndptr < NK) return rng.ira[rng.rndptr];
    rng.rndptr = 0;
    for (int i = 0, k = NK - NJ; i < NK; i++, k++) {
        if (k == NK) k = 0;
        uint32_t t = rng.ira[k];
        uint32_t d = t - rng.ira[i] - rng.borrow;
        if (d < t) rng.borrow = 0;
        if (d > t) rng.borrow = 1;
        rng.ira[i] = d;
    }
    return rng.ira[0];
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
    for (int i = 0; i < WARMUP; i++) sbrand(rng);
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
        // The reference leaves these unset for an empty seed; we never read garbage.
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
    for (size_t i = 0; i < len; i++) out[i] = rand_byte(rng);
}

void rand_clean(Csprng& rng) {
    std::memset(&rng, 0, sizeof rng);
}

}  // namespace quillon::crypto
