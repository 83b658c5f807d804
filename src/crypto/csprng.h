// The run's deterministic random generator: a subtract-with-borrow word generator
// (lags 21 and 6) whose low bytes are hashed with SHA-256 into a 32-byte pool.
// Its byte stream for a given seed is part of every seeded run's output, so it
// must never change.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::crypto {

struct Csprng {
    uint32_t ira[21];   // word generator state
    int rndptr;         // index of the word last handed out
    uint32_t borrow;    // 0 or 1
    int pool_ptr;       // index of the next pool byte
    uint8_t pool[32];   // SHA-256 of the last 128 low bytes
};

// Seeds from `len` raw bytes (any length; 64 in practice). Resets the whole state.
void rand_seed(Csprng& rng, const uint8_t* raw, size_t len);

// Next byte of the stream.
uint8_t rand_byte(Csprng& rng);

// Fills `out` with the next `len` bytes of the stream, in order.
void rand_bytes(Csprng& rng, uint8_t* out, size_t len);

// Zeroes the whole state.
void rand_clean(Csprng& rng);

}  // namespace quillon::crypto
