// HMAC (RFC 2104) over SHA-256, SHA-384 or SHA-512.
//
// Contract: the tag is always the full digest length (sha2_size(kind) bytes).
// A key longer than the block (64 bytes for SHA-256, 128 for SHA-384/512) is
// hashed first; empty keys and messages are allowed (pointers may then be null).
// Returns Status::ok, or Status::error when the underlying library fails (tag left unspecified).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sha2.h"
#include "status.h"

namespace quillon::crypto {

Status hmac(Sha2Kind kind, const uint8_t* key, size_t key_len, const uint8_t* msg, size_t msg_len,
            uint8_t* tag);

}  // namespace quillon::crypto
