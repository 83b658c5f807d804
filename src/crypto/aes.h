// The AES block cipher (FIPS-197) and the single counter-mode block.
//
// Contract: keys are 16, 24 or 32 bytes; any other length returns Status::error
// and writes nothing. Output may alias input. Status::ok on success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace quillon::crypto {

// out = AES_key(in), one 16-byte block.
Status aes_encrypt_block(const uint8_t* key, size_t key_len, const uint8_t in[16], uint8_t out[16]);

// The 16-byte counter block of an IV: its first 16 bytes; an IV shorter than 16
// bytes is followed by zero bytes.
void aes_counter_block(const uint8_t* iv, size_t iv_len, uint8_t block[16]);

// One counter-mode step: the first min(16, len) bytes of `msg` XORed with
// AES_key(counter); the bytes after the sixteenth are copied unchanged.
Status aes_ctr_one_block(const uint8_t* key, size_t key_len, const uint8_t counter[16],
                         const uint8_t* msg, size_t len, uint8_t* out);

}  // namespace quillon::crypto
