// AES-GCM (NIST SP 800-38D) with 16-byte tags.
//
// Contract:
// - Keys are 16, 24 or 32 bytes (AES-128/192/256). An IV of exactly 12 bytes
//   forms the initial counter directly; any other non-zero length, however
//   long, is hashed with GHASH. The header (additional authenticated data)
//   may be empty.
// - The output has the input's length and may alias it exactly.
// - Decryption returns the tag computed over header and ciphertext and does
//   NOT compare it with anything: the caller compares it with the received tag
//   and must discard the plaintext when they differ.
// - Returns Status::ok, or Status::error for a bad key length, an empty IV or a library failure
//   (outputs then unspecified).
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace quillon::crypto {

Status aes_gcm_encrypt(const uint8_t* key, size_t key_len, const uint8_t* iv, size_t iv_len,
                       const uint8_t* header, size_t header_len, const uint8_t* plain, size_t len,
                       uint8_t* cipher, uint8_t tag[16]);

Status aes_gcm_decrypt(const uint8_t* key, size_t key_len, const uint8_t* iv, size_t iv_len,
                       const uint8_t* header, size_t header_len, const uint8_t* cipher, size_t len,
                       uint8_t* plain, uint8_t tag[16]);

}  // namespace quillon::crypto
