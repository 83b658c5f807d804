/*
 * Runs OpenSSL's low-level GCM core over an AES-ECB context, so that the EVP limit on IV length
 * does not apply. aes_gcm_long_iv keys the ECB context and hands it to the core inside a BlockKey;
 * run then feeds IV, header and text in that order and reads the tag. The core calls back into
 * block_fn for single blocks and ctr32_fn for stretches of counter blocks. Both reach AES through
 * encrypt_blocks, whose failures surface in BlockKey::failed.
 */
#include "gcm_long_iv.h"

#include <openssl/evp.h>
#include <openssl/modes.h>

namespace quillon::crypto {
namespace {

// Counter blocks encrypted per EVP call.
constexpr size_t kBatch = 64;

const EVP_CIPHER* ecb_for(size_t key_len) {
    switch (key_len) {
        case 16: return EVP_aes_128_ecb();
        case 24: return EVP_aes_192_ecb();
        case 32: return EVP_aes_256_ecb();
        default: return nullptr;
    }
}

// The key handed to the GCM core: a keyed ECB context. The core's callbacks
// cannot fail, so a failed EVP call is remembered here and fails the run.
struct BlockKey {
    EVP_CIPHER_CTX* ecb = nullptr;
    // Mutable because the core passes the key back as a const pointer. Nothing clears it, so one
    // failed block fails the whole message.
    mutable bool failed = false;
};

bool encrypt_blocks(const BlockKey& k, const uint8_t* in, uint8_t* out, size_t blocks) {
    int n = 0;
    const int want = static_cast<int>(16 * blocks);
    const bool ok = EVP_EncryptUpdate(k.ecb, out, &n, in, want) == 1 && n == want;
    if (!ok) k.failed = true;
    return ok;
}

void block_fn(const unsigned char in[16], unsigned char out[16], const void* key) {
    encrypt_blocks(*static_cast<const BlockKey*>(key), in, out, 1);
}

// Counter mode as GCM wants it: only the last 32 bits of the counter block
// count up, wrapping within themselves.
void ctr32_fn(const unsigned char* in, unsigned char* out, size_t blocks, const void* key,
              const unsigned char ivec[16]) {
    const auto& k = *static_cast<const BlockKey*>(key);
    // Big-endian load: bytes 00 00 01 02 give 258. The uint32_t supplies the wrap from 0xffffffff
    // to 0.
    uint32_t counter = uint32_t(ivec[12]) << 24 | uint32_t(ivec[13]) << 16 |
                       uint32_t(ivec[14]) << 8 | ivec[15];
    uint8_t counters[16 * kBatch], stream[16 * kBatch];
    while (blocks > 0) {
        const size_t n = blocks < kBatch ? blocks : kBatch;
        for (size_t b = 0; b < n; b++, counter++) {
            uint8_t* c = counters + 16 * b;
            for (int i = 0; i < 12; i++) c[i] = ivec[i];
            for (int i = 0; i < 4; i++) c[12 + i] = uint8_t(counter >> (24 - 8 * i));
        }
        // There is no return value to report through, so a failure just stops and leaves the rest
        // of out unwritten; k.failed carries the news.
        if (!encrypt_blocks(k, counters, stream, n)) break;
        for (size_t i = 0; i < 16 * n; i++) out[i] = in[i] ^ stream[i];
        in += 16 * n;
        out += 16 * n;
        blocks -= n;
    }
    OPENSSL_cleanse(stream, sizeof stream);
}

bool run(GCM128_CONTEXT* gcm, bool encrypt, const uint8_t* iv, size_t iv_len,
         const uint8_t* header, size_t header_len, const uint8_t* in, size_t len, uint8_t* out,
         uint8_t tag[16]) {
    // Setting the IV resets the core's running hash and lengths, so it has to precede header and
    // text.
    CRYPTO_gcm128_setiv(gcm, iv, iv_len);
    if (header_len > 0 && CRYPTO_gcm128_aad(gcm, header, header_len) != 0) return false;
    if (len > 0) {
        // The two calls differ in which side they hash: out when encrypting, in when decrypting.
        // The tag thus covers the ciphertext both ways, with no second pass.
        const int rc = encrypt ? CRYPTO_gcm128_encrypt_ctr32(gcm, in, out, len, ctr32_fn)
                               : CRYPTO_gcm128_decrypt_ctr32(gcm, in, out, len, ctr32_fn);
        if (rc != 0) return false;
    }
    CRYPTO_gcm128_tag(gcm, tag, 16);
    return true;
}

}  // namespace

Status aes_gcm_long_iv(bool encrypt, const uint8_t* key, size_t key_len, const uint8_t* iv,
                       size_t iv_len, const uint8_t* header, size_t header_len, const uint8_t* in,
                       size_t len, uint8_t* out, uint8_t tag[16]) {
    const EVP_CIPHER* cipher = ecb_for(key_len);
    if (!cipher || iv_len == 0) return Status::error;
    BlockKey k;
    k.ecb = EVP_CIPHER_CTX_new();
    bool ok = k.ecb && EVP_EncryptInit_ex(k.ecb, cipher, nullptr, key, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(k.ecb, 0) == 1;
    // The core encrypts a zero block through block_fn right here to derive its hash key, so k must
    // already be keyed, and k.failed can be set before run starts.
    GCM128_CONTEXT* gcm = ok ? CRYPTO_gcm128_new(&k, block_fn) : nullptr;
    ok = gcm && !k.failed &&
         run(gcm, encrypt, iv, iv_len, header, header_len, in, len, out, tag) && !k.failed;
    if (gcm) CRYPTO_gcm128_release(gcm);
    EVP_CIPHER_CTX_free(k.ecb);
    return ok ? Status::ok : Status::error;
}

}  // namespace quillon::crypto
