// secp256k1 keys: generation, public key from a secret, validation, the
// Diffie-Hellman shared secret and point addition.
//
// Contract:
// - A secret key is read from the first 32 bytes (big-endian) of its buffer,
//   which must hold at least 32 bytes; it is reduced mod n before use. Shorter
//   buffers and secrets that reduce to 0 are refused with Status::error. Callers that
//   take secrets from outside check them first with the functions below.
// - A public key is accepted only in the canonical encodings: exactly 33 bytes
//   02/03 || X, or exactly 65 bytes 04 || X || Y, with X, Y < p and the point
//   on the curve. Every routine here and in ecdsa.h applies this same check.
// - Public keys produced here are 65 bytes 04 || X || Y.
// - Results are written only on success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace quillon::crypto {
struct Csprng;
}

namespace quillon::crypto::secp256k1 {

constexpr size_t kSecretKeySize = 32;
constexpr size_t kPublicKeySize = 65;
constexpr size_t kCompressedKeySize = 33;

// A secret key as scripts may hold it: `len` bytes of a big-endian number. A
// shorter value is left-padded with zeros; a longer one may only carry extra
// leading zero bytes (Status::too_long, with `out` cleared, otherwise). The
// range is checked apart, by secret_key_in_range.
Status secret_key_bytes(const uint8_t* in, size_t len, uint8_t out[32]);

// 1 <= k < n. Runs in constant time.
bool secret_key_in_range(const uint8_t k[32]);

// A secret key in the form this system writes: exactly 32 bytes, 1 <= k < n.
bool valid_secret_key(const uint8_t* key, size_t len);

// Draws 64 bytes from the generator for the secret (see scalar_random), writes
// it and its public key. Status::ok, or Status::error for a secret of 0 (probability 2^-256;
// the 64 bytes are consumed either way).
Status key_pair_generate(Csprng& rng, uint8_t secret[32], uint8_t public_key[65]);

// The public key of the secret's first 32 bytes mod n; `reduced` receives that
// value (it may be the secret's own buffer). Status::ok or Status::error.
Status public_from_secret(const uint8_t* secret, size_t secret_len, uint8_t reduced[32],
                          uint8_t public_key[65]);

// Status::ok or Status::invalid_public_key.
Status validate_public_key(const uint8_t* key, size_t key_len);

// SVDP-DH: z = X of (secret mod n)·key. Status::ok, or Status::error for an invalid key, a
// short secret or a secret that reduces to 0.
Status shared_secret(const uint8_t* secret, size_t secret_len, const uint8_t* key, size_t key_len,
                     uint8_t z[32]);

// The sum of two public keys in the 65-byte form. Status::ok, Status::invalid_public_key when
// either key is invalid, Status::error when the sum is the point at infinity.
Status add_public_keys(const uint8_t* a, size_t a_len, const uint8_t* b, size_t b_len,
                       uint8_t sum[65]);

}  // namespace quillon::crypto::secp256k1
