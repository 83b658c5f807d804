// ECDSA on secp256k1, over a digest the caller supplies or over a message
// hashed first.
//
// Contract:
// - The secret key and a supplied nonce k are read from the first 32 bytes of
//   their buffers (at least 32 bytes, else Status::error). The secret is used mod n
//   (0 is allowed and signs as d = 0); k is reduced mod n.
// - e is the first min(digest length, 32) bytes of the digest as a big-endian
//   number; for a message it is the first 32 bytes of its SHA-2 digest.
// - With a generator, every attempt draws the nonce u (64 bytes) and then the
//   blinding w (64 bytes); s = (u·w)^-1 · ((e + d·r)·w) = u^-1 (e + d·r) mod n.
//   An attempt whose u, w, r or s is 0 is discarded and a new one is drawn
//   (each has probability about 2^-256; after 64 failed attempts in a row,
//   which only a broken generator produces, signing gives Status::error).
// - s is not normalised: about half of the signatures have s > n/2, and
//   verification accepts both s and n - s.
// - ephemeral_y, when not null, receives the affine Y of u·G.
// - Signing returns Status::ok, or Status::error (nothing written) for short buffers, a
//   supplied k that is 0 mod n, or r = 0 / s = 0 with a supplied k.
// - Verification takes r and s as numbers: shorter values count as
//   left-padded with zeros, longer ones only with extra leading zero bytes (so
//   one signature has one value, never 01 || r for r). It returns Status::ok,
//   Status::invalid_signature for r or s outside [1, n), 2^256 or more included
//   (checked before the key is read), or a signature that does not verify, and
//   Status::error for a public key outside the canonical encodings (see
//   secp256k1_keys.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"
#include "sha2.h"

namespace quillon::crypto {
struct Csprng;
}

namespace quillon::crypto::secp256k1 {

struct Signature {
    uint8_t r[32];
    uint8_t s[32];
};

Status sign_digest(Csprng& rng, const uint8_t* secret, size_t secret_len, const uint8_t* digest,
                   size_t digest_len, Signature& sig, uint8_t* ephemeral_y);

Status sign_digest_with_nonce(const uint8_t* k, size_t k_len, const uint8_t* secret, size_t secret_len,
                              const uint8_t* digest, size_t digest_len, Signature& sig,
                              uint8_t* ephemeral_y);

Status verify_digest(const uint8_t* key, size_t key_len, const uint8_t* digest, size_t digest_len,
                     const uint8_t* r, size_t r_len, const uint8_t* s, size_t s_len);

// The same over SHA-2 (`hash`) of a message; scripts sign over SHA-512.
Status sign_message(Sha2Kind hash, Csprng& rng, const uint8_t* secret, size_t secret_len,
                    const uint8_t* msg, size_t msg_len, Signature& sig);

Status sign_message_with_nonce(Sha2Kind hash, const uint8_t* k, size_t k_len, const uint8_t* secret,
                               size_t secret_len, const uint8_t* msg, size_t msg_len, Signature& sig);

Status verify_message(Sha2Kind hash, const uint8_t* key, size_t key_len, const uint8_t* msg,
                      size_t msg_len, const uint8_t* r, size_t r_len, const uint8_t* s, size_t s_len);

}  // namespace quillon::crypto::secp256k1
