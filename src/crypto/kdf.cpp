/*
 * Derives key bytes in two independent ways: kdf2 drives a Sha2 object itself, one digest per
 * counter value, while pbkdf2 checks its lengths and leaves the computation to OpenSSL.
 */
#include "kdf.h"

#include "sha2_md.h"

#include <climits>
#include <cstring>

#include <openssl/evp.h>

namespace quillon::crypto {

Status kdf2(Sha2Kind kind, const uint8_t* z, size_t z_len, const uint8_t* param, size_t param_len,
            uint8_t* out, size_t out_len) {
    const size_t hlen = sha2_size(kind);
    // Rounds up: with a 32-byte digest, out_len 33 gives (33 + 31) / 32 = 2 blocks. An out_len of
    // 0 still hashes one block, but nothing is copied.
    const size_t blocks = out_len == 0 ? 1 : (out_len + hlen - 1) / hlen;
    if (blocks > 0xffffffffULL) return Status::error;
    auto h = Sha2::create(kind);
    if (!h) return Status::error;
    uint8_t digest[64];
    for (size_t i = 1; i <= blocks; i++) {
        const uint8_t counter[4] = {uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
        // The same object serves every block, which relies on final leaving it ready for a new
        // message.
        h->update(z, z_len);
        h->update(counter, 4);
        h->update(param, param_len);
        h->final(digest);
        const size_t at = (i - 1) * hlen;
        // The last block may be cut: for out_len 33, block 2 copies one byte to offset 32.
        if (at < out_len) std::memcpy(out + at, digest, out_len - at < hlen ? out_len - at : hlen);
    }
    return Status::ok;
}

Status pbkdf2(Sha2Kind kind, const uint8_t* password, size_t password_len, const uint8_t* salt,
              size_t salt_len, uint32_t iterations, uint8_t* out, size_t out_len) {
    if (out_len == 0) return Status::ok;
    if (password_len > INT_MAX || salt_len > INT_MAX || out_len > INT_MAX) return Status::error;
    if (iterations > INT_MAX) return Status::error;
    const int iter = iterations < 1 ? 1 : static_cast<int>(iterations);
    static const uint8_t none = 0;
    const int ok = PKCS5_PBKDF2_HMAC(password_len ? reinterpret_cast<const char*>(password) : "",
                                     static_cast<int>(password_len), salt_len ? salt : &none,
                                     static_cast<int>(salt_len), iter, sha2_md(kind),
                                     static_cast<int>(out_len), out);
    return ok == 1 ? Status::ok : Status::error;
}

}  // namespace quillon::crypto
