// Internal to the curve library: AES-GCM for IVs longer than the 128 bytes that
// OpenSSL's EVP interface takes. The arithmetic is OpenSSL's own GCM core
// (modes.h), which hashes an IV of any length, over EVP's AES block cipher.
//
// Contract: as gcm.h, for a key of 16, 24 or 32 bytes and an IV of any
// non-zero length (gcm.cpp sends only those above 128 bytes here); decryption
// returns the tag over header and ciphertext, uncompared.
// Returns Status::ok, or Status::error for a bad key length or a library failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace quillon::crypto {

Status aes_gcm_long_iv(bool encrypt, const uint8_t* key, size_t key_len, const uint8_t* iv,
                       size_t iv_len, const uint8_t* header, size_t header_len, const uint8_t* in,
                       size_t len, uint8_t* out, uint8_t tag[16]);

}  // namespace quillon::crypto
