// Key derivation: KDF2 (IEEE 1363a, the same construction as ANSI X9.63) and
// PBKDF2 (RFC 8018) with HMAC, both over SHA-256, SHA-384 or SHA-512.
//
// Contract:
// - kdf2: out = H(z || INT32BE(1) || param) || H(z || INT32BE(2) || param) || ...
//   cut to out_len bytes. The parameter may be empty (null with length 0).
// - pbkdf2: the password is the HMAC key; an iteration count of 0 or 1 gives one
//   HMAC per block. An output length of 0 writes nothing.
// - Both return Status::ok, or Status::error for lengths the construction cannot serve (a counter
//   past 2^32 - 1, sizes beyond what the library takes) or a library failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sha2.h"
#include "status.h"

namespace quillon::crypto {

Status kdf2(Sha2Kind kind, const uint8_t* z, size_t z_len, const uint8_t* param, size_t param_len,
            uint8_t* out, size_t out_len);

Status pbkdf2(Sha2Kind kind, const uint8_t* password, size_t password_len, const uint8_t* salt,
              size_t salt_len, uint32_t iterations, uint8_t* out, size_t out_len);

}  // namespace quillon::crypto
