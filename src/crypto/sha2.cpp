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

namespace {

// The digest behind the HMAC and PBKDF2 calls, fetched once per process: the implicit fetch of
// EVP_sha256() and the like looks the implementation up again at every call. A fetched method
// is immutable and may serve many threads at once; it lives as long as the process.
const EVP_MD* fetch_once(const char* name, const EVP_MD* fallback) {
    const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    return md ? md : fallback;
}

}  // namespace

const EVP_MD* sha2_md(Sha2Kind kind) {
    switch (kind) {
        case Sha2Kind::Sha256: {
            static const EVP_MD* const md = fetch_once("SHA2-256", EVP_sha256());
            return md;
        }
        case Sha2Kind::Sha384: {
            static const EVP_MD* const md = fetch_once("SHA2-384", EVP_sha384());
            return md;
        }
        case Sha2Kind::Sha512: {
            static const EVP_MD* const md = fetch_once("SHA2-512", EVP_sha512());
            return md;
        }
    }
    return sha2_md(Sha2Kind::Sha256);
}

// The streaming state is OpenSSL's low-level context: no method to fetch, and no library
// initialisation (configuration file, providers) on the way to the first digest.
struct Sha2::Impl {
    union {
        SHA256_CTX c256;
        SHA512_CTX c512;
    };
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
    Impl* impl = new (std::nothrow) Impl;
    if (!impl) return nullptr;
    std::unique_ptr<Sha2> h(new (std::nothrow) Sha2(kind, impl));
    if (!h) {
        delete impl;
        return nullptr;
    }
    h->restart();
    return h;
}

Sha2::~Sha2() {
    OPENSSL_cleanse(impl_, sizeof *impl_);
    delete impl_;
}

void Sha2::update(const uint8_t* data, size_t len) {
    if (len == 0) return;
    switch (kind_) {
        case Sha2Kind::Sha256: SHA256_Update(&impl_->c256, data, len); return;
        case Sha2Kind::Sha384: SHA384_Update(&impl_->c512, data, len); return;
        case Sha2Kind::Sha512: SHA512_Update(&impl_->c512, data, len); return;
    }
}

void Sha2::final(uint8_t* out) {
    switch (kind_) {
        case Sha2Kind::Sha256: SHA256_Final(out, &impl_->c256); break;
        case Sha2Kind::Sha384: SHA384_Final(out, &impl_->c512); break;
        case Sha2Kind::Sha512: SHA512_Final(out, &impl_->c512); break;
    }
    restart();
}

void Sha2::restart() {
    switch (kind_) {
        case Sha2Kind::Sha256: SHA256_Init(&impl_->c256); return;
        case Sha2Kind::Sha384: SHA384_Init(&impl_->c512); return;
        case Sha2Kind::Sha512: SHA512_Init(&impl_->c512); return;
    }
}

}  // namespace quillon::crypto
