/*
 * Encrypts and decrypts AES-GCM messages through OpenSSL's EVP interface, sending IVs above
 * kEvpMaxIv to aes_gcm_long_iv before any context is made. For the rest, start returns a context
 * that has taken key, IV and header, run pushes the text through it, and finish_tag closes it and
 * reads the tag. That order is fixed, because GCM hashes the header before the ciphertext.
 * Decryption drives two such contexts in step, one recovering the plaintext and one encrypting it
 * again for the tag.
 */
#include "gcm.h"

#include <openssl/evp.h>

#include "gcm_long_iv.h"

namespace quillon::crypto {
namespace {

// OpenSSL takes int lengths; longer inputs go through in pieces.
constexpr size_t kPiece = size_t(1) << 30;

// The longest IV OpenSSL's EVP interface accepts for GCM; longer ones take
// the path of gcm_long_iv.h.
constexpr size_t kEvpMaxIv = 128;

const EVP_CIPHER* gcm_for(size_t key_len) {
    switch (key_len) {
        case 16: return EVP_aes_128_gcm();
        case 24: return EVP_aes_192_gcm();
        case 32: return EVP_aes_256_gcm();
        default: return nullptr;
    }
}

// A context keyed and set up for one message, header already absorbed.
EVP_CIPHER_CTX* start(bool encrypt, const uint8_t* key, size_t key_len, const uint8_t* iv,
                      size_t iv_len, const uint8_t* header, size_t header_len) {
    const EVP_CIPHER* cipher = gcm_for(key_len);
    // An unsupported key length or an empty IV ends here, before a context is allocated; the
    // callers turn the null into Status::error.
    if (!cipher || iv_len == 0) return nullptr;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return nullptr;
    const int enc = encrypt ? 1 : 0;
    // The cipher goes in first without key or IV, because the IV length must be set before the IV
    // is read. Without the middle call OpenSSL would read its default of 12 bytes.
    bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, enc) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv_len), nullptr) == 1 &&
              EVP_CipherInit_ex(ctx, nullptr, nullptr, key, iv, enc) == 1;
    // The null output pointer makes EVP_CipherUpdate take the input as header. An empty header
    // skips the loop, so its pointer may be null.
    for (size_t at = 0; ok && at < header_len; at += kPiece) {
        const size_t n = header_len - at < kPiece ? header_len - at : kPiece;
        int out = 0;
        ok = EVP_CipherUpdate(ctx, nullptr, &out, header + at, static_cast<int>(n)) == 1;
    }
    if (!ok) {
        EVP_CIPHER_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

bool run(EVP_CIPHER_CTX* ctx, const uint8_t* in, size_t len, uint8_t* out) {
    for (size_t at = 0; at < len; at += kPiece) {
        const size_t n = len - at < kPiece ? len - at : kPiece;
        int written = 0;
        if (EVP_CipherUpdate(ctx, out + at, &written, in + at, static_cast<int>(n)) != 1 ||
            written != static_cast<int>(n))
            return false;
    }
    return true;
}

// Needs an encrypting context that has seen all its text: the final call completes the hash, and
// only then can the tag be read. GCM does not pad, so the final call must yield no bytes.
bool finish_tag(EVP_CIPHER_CTX* ctx, uint8_t tag[16]) {
    uint8_t rest[16];
    int n = 0;
    return EVP_CipherFinal_ex(ctx, rest, &n) == 1 && n == 0 &&
           EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1;
}

}  // namespace

Status aes_gcm_encrypt(const uint8_t* key, size_t key_len, const uint8_t* iv, size_t iv_len,
                       const uint8_t* header, size_t header_len, const uint8_t* plain, size_t len,
                       uint8_t* cipher, uint8_t tag[16]) {
    if (iv_len > kEvpMaxIv)
        return aes_gcm_long_iv(true, key, key_len, iv, iv_len, header, header_len, plain, len,
                               cipher, tag);
    EVP_CIPHER_CTX* ctx = start(true, key, key_len, iv, iv_len, header, header_len);
    if (!ctx) return Status::error;
    const bool ok = run(ctx, plain, len, cipher) && finish_tag(ctx, tag);
    EVP_CIPHER_CTX_free(ctx);
    return ok ? Status::ok : Status::error;
}

Status aes_gcm_decrypt(const uint8_t* key, size_t key_len, const uint8_t* iv, size_t iv_len,
                       const uint8_t* header, size_t header_len, const uint8_t* cipher, size_t len,
                       uint8_t* plain, uint8_t tag[16]) {
    if (iv_len > kEvpMaxIv)
        return aes_gcm_long_iv(false, key, key_len, iv, iv_len, header, header_len, cipher, len,
                               plain, tag);
    // OpenSSL hands out the tag only when encrypting. GCM authenticates the
    // ciphertext, so encrypting the recovered plaintext again under the same
    // key, IV and header reproduces it and yields its tag.
    EVP_CIPHER_CTX* dec = start(false, key, key_len, iv, iv_len, header, header_len);
    if (!dec) return Status::error;
    EVP_CIPHER_CTX* enc = start(true, key, key_len, iv, iv_len, header, header_len);
    if (!enc) {
        EVP_CIPHER_CTX_free(dec);
        return Status::error;
    }
    bool ok = true;
    uint8_t scratch[4096];
    // Each piece is decrypted first, since enc reads the plaintext just written. A message of 5000
    // bytes takes two steps, of 4096 and 904 bytes.
    for (size_t at = 0; ok && at < len; at += sizeof scratch) {
        const size_t n = len - at < sizeof scratch ? len - at : sizeof scratch;
        ok = run(dec, cipher + at, n, plain + at) && run(enc, plain + at, n, scratch);
    }
    // Only enc is finished: finishing dec would need an expected tag, and the caller supplies
    // none.
    ok = ok && finish_tag(enc, tag);
    OPENSSL_cleanse(scratch, sizeof scratch);
    EVP_CIPHER_CTX_free(dec);
    EVP_CIPHER_CTX_free(enc);
    return ok ? Status::ok : Status::error;
}

}  // namespace quillon::crypto
