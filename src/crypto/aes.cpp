/*
 * Encrypts single AES blocks through OpenSSL's EVP interface and builds one counter-mode step on
 * that. A caller can form the counter with aes_counter_block and pass it to aes_ctr_one_block,
 * which XORs the encrypted counter into the message. XOR undoes itself, so the same call with the
 * same key and counter also decrypts.
 */
#include "aes.h"

#include <cstring>

#include <openssl/evp.h>

namespace quillon::crypto {
namespace {

const EVP_CIPHER* ecb_for(size_t key_len) {
    switch (key_len) {
        case 16: return EVP_aes_128_ecb();
        case 24: return EVP_aes_192_ecb();
        case 32: return EVP_aes_256_ecb();
        default: return nullptr;
    }
}

}  // namespace

Status aes_encrypt_block(const uint8_t* key, size_t key_len, const uint8_t in[16], uint8_t out[16]) {
    const EVP_CIPHER* cipher = ecb_for(key_len);
    if (!cipher) return Status::error;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return Status::error;
    // The result goes through a local block, so out stays untouched when a call fails.
    uint8_t block[16];
    int n = 0;
    int ok = EVP_EncryptInit_ex(ctx, cipher, nullptr, key, nullptr) == 1 &&
             EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
             EVP_EncryptUpdate(ctx, block, &n, in, 16) == 1 && n == 16;
    EVP_CIPHER_CTX_free(ctx);
    if (ok) std::memcpy(out, block, 16);
    // OPENSSL_cleanse is used because a plain memset of a dying buffer may be optimised away.
    OPENSSL_cleanse(block, sizeof block);
    return ok ? Status::ok : Status::error;
}

void aes_counter_block(const uint8_t* iv, size_t iv_len, uint8_t block[16]) {
    std::memset(block, 0, 16);
    // An empty IV is not read, so the block stays all zero; a 12-byte IV leaves four zero bytes at
    // the end.
    if (iv_len > 0) std::memcpy(block, iv, iv_len < 16 ? iv_len : 16);
}

Status aes_ctr_one_block(const uint8_t* key, size_t key_len, const uint8_t counter[16],
                         const uint8_t* msg, size_t len, uint8_t* out) {
    uint8_t stream[16];
    if (aes_encrypt_block(key, key_len, counter, stream) != Status::ok) return Status::error;
    const size_t head = len < 16 ? len : 16;
    for (size_t i = 0; i < head; i++) out[i] = msg[i] ^ stream[i];
    // For 20 bytes, 16 are XORed and 4 copied. In place those 4 are already where they belong.
    if (len > 16 && out != msg) std::memmove(out + 16, msg + 16, len - 16);
    OPENSSL_cleanse(stream, sizeof stream);
    return Status::ok;
}

}  // namespace quillon::crypto
