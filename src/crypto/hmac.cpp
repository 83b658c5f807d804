/*
 * Computes an HMAC tag with a single OpenSSL call, checking the key length before it and the tag
 * length after it.
 */
#include "hmac.h"

#include "sha2_md.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace quillon::crypto {

Status hmac(Sha2Kind kind, const uint8_t* key, size_t key_len, const uint8_t* msg, size_t msg_len,
            uint8_t* tag) {
    // OpenSSL refuses a null key even when its length is 0.
    static const uint8_t none = 0;
    // The key length is passed as an int, and this is the largest value that fits.
    if (key_len > 0x7fffffff) return Status::error;
    unsigned int out_len = 0;
    if (!HMAC(sha2_md(kind), key_len ? key : &none, static_cast<int>(key_len), msg_len ? msg : &none,
              msg_len, tag, &out_len))
        return Status::error;
    return out_len == sha2_size(kind) ? Status::ok : Status::error;
}

}  // namespace quillon::crypto
