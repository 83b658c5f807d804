#include "hmac.h"

#include "sha2_md.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace quillon::crypto {

int hmac(Sha2Kind kind, const uint8_t* key, size_t key_len, const uint8_t* msg, size_t msg_len,
         uint8_t* tag) {
    // OpenSSL refuses a null key even when its length is 0.
    static const uint8_t none = 0;
    if (key_len > 0x7fffffff) return -3;
    unsigned int out_len = 0;
    if (!HMAC(sha2_md(kind), key_len ? key : &none, static_cast<int>(key_len), msg_len ? msg : &none,
              msg_len, tag, &out_len))
        return -3;
    return out_len == sha2_size(kind) ? 0 : -3;
}

}  // namespace quillon::crypto
