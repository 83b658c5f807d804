// The Keccak-f[1600] sponge, giving SHA3-256 and SHA3-512 (FIPS 202) and the
// original Keccak-256 (the SHA-3 sponge finished with the Keccak domain byte).
//
// Contract:
// - A Sha3 record needs no allocation; sha3_init() must run before first use.
// - Bytes are absorbed as values 0..255 in FIPS 202 lane and byte order.
// - sha3_final() pads (SHA-3: domain byte 06, Keccak: 01; the closing 80 shares
//   the last byte of the block when only one byte is left), runs the
//   permutation, squeezes the output length, then clears the state and the
//   absorbed count: the record is a fresh start of the same algorithm.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::crypto {

enum class Sha3Kind { Sha3_256, Sha3_512, Keccak256 };

struct Sha3 {
    uint64_t state[25];  // lanes, index x + 5*y
    uint64_t length;     // bytes absorbed since the last start
    uint32_t rate;       // bytes per block: 200 - 2*output length
    uint32_t size;       // output length in bytes
    uint8_t domain;      // padding domain byte: 0x06 SHA-3, 0x01 Keccak
};

// Digest length in bytes: 32 or 64.
size_t sha3_size(Sha3Kind kind);

void sha3_init(Sha3& h, Sha3Kind kind);
void sha3_update(Sha3& h, const uint8_t* data, size_t len);
// Writes h.size bytes to `out`, then restarts.
void sha3_final(Sha3& h, uint8_t* out);

void sha3_256(const uint8_t* data, size_t len, uint8_t out[32]);
void sha3_512(const uint8_t* data, size_t len, uint8_t out[64]);
void keccak256(const uint8_t* data, size_t len, uint8_t out[32]);

// The bare permutation, 24 rounds.
void keccak_f1600(uint64_t state[25]);

}  // namespace quillon::crypto
