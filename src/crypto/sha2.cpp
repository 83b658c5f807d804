#include "sha2.h"

#include "sha2_md.h"

#include <new>

// The one-shot digests use OpenSSL's low-level SHA-2 calls: in OpenSSL 3 the
// one-shot SHA256() fetches its implementation on every call, which costs
// four times the hashing itself on the generator's 128-byte blocks.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace quillon::crypto {

const EVP_MD* sha2_md(Sha2Kind kind) {
    switch (kind) {
        case Sha2Kind::Sha256: return EVP_sha256();
        case Sha2Kind::Sha384: return EVP_sha384();
        case Sha2Kind::Sha512: return EVP_sha512();
    }
    return EVP_sha256();
}

struct Sha2::Impl {
    EVP_MD_CTX* ctx;
};

size_t sha2_size(Sha2Kind kind) {
    switch (kind) {
        case Sha2Kind::Sha256: return 32;
        case Sha2Kind::Sha384: return 48;
        case Sha2Kind::Sha512: return 64;
    }
    return 32;
}

bool sha2_kind_for_size(size_t len, Sha2Kind& kind) {
    switch (len) {
        case 32: kind = Sha2Kind::Sha256; return true;
        case 48: kind = Sha2Kind::Sha384; return true;
        case 64: kind = Sha2Kind::Sha512; return true;
        default: return false;
    }
}

void sha256(const uint8_t* data, size_t len, uint8_t out[32]) {
    SHA256_CTX c;
    SHA256_Init(&c);
    if (len) SHA256_Update(&c, data, len);
    SHA256_Final(out, &c);
    OPENSSL_cleanse(&c, sizeof c);
}

void sha384(const uint8_t* data, size_t len, uint8_t out[48]) {
    SHA512_CTX c;
    SHA384_Init(&c);
    if (len) SHA384_Update(&c, data, len);
    SHA384_Final(out, &c);
    OPENSSL_cleanse(&c, sizeof c);
}

void sha512(const uint8_t* data, size_t len, uint8_t out[64]) {
    SHA512_CTX c;
    SHA512_Init(&c);
    if (len) SHA512_Update(&c, data, len);
    SHA512_Final(out, &c);
    OPENSSL_cleanse(&c, sizeof c);
}

void sha2(Sha2Kind kind, const uint8_t* data, size_t len, uint8_t* out) {
    switch (kind) {
        case Sha2Kind::Sha256: sha256(data, len, out); return;
        case Sha2Kind::Sha384: sha384(data, len, out); return;
        case Sha2Kind::Sha512: sha512(data, len, out); return;
    }
}

std::unique_ptr<Sha2> Sha2::create(Sha2Kind kind) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return nullptr;
    if (EVP_DigestInit_ex(ctx, sha2_md(kind), nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        return nullptr;
    }
    Impl* impl = new (std::nothrow) Impl{ctx};
    if (!impl) {
        EVP_MD_CTX_free(ctx);
        return nullptr;
    }
    std::unique_ptr<Sha2> h(new (std::nothrow) Sha2(kind, impl));
    if (!h) {
        EVP_MD_CTX_free(ctx);
        delete impl;
    }
    return h;
}

Sha2::~Sha2() {
    EVP_MD_CTX_free(impl_->ctx);
    delete impl_;
}

void Sha2::update(const uint8_t* data, size_t len) {
    if (len == 0) return;
    EVP_DigestUpdate(impl_->ctx, data, len);
}

void Sha2::final(uint8_t* out) {
    unsigned int n = 0;
    EVP_DigestFinal_ex(impl_->ctx, out, &n);
    restart();
}

void Sha2::restart() {
    // Re-initialising with the same method keeps the fetched implementation.
    EVP_DigestInit_ex(impl_->ctx, nullptr, nullptr);
}

}  // namespace quillon::crypto
