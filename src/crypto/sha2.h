// SHA-256, SHA-384 and SHA-512 (FIPS 180-4), one-shot and streaming.
//
// Contract:
// - Digests are the standard big-endian outputs: 32, 48 or 64 bytes.
// - A Sha2 object holds either a fresh start or the message fed so far; final()
//   writes the digest and returns the object to a fresh start of the same
//   algorithm (SHA-384 stays SHA-384).
// - Inputs are bytes 0..255; `data` may be null when `len` is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quillon::crypto {

enum class Sha2Kind { Sha256, Sha384, Sha512 };

// Digest length in bytes: 32, 48 or 64.
size_t sha2_size(Sha2Kind kind);

// Selects the function whose digest is `len` bytes (32, 48, 64). Returns false
// for any other length.
bool sha2_kind_for_size(size_t len, Sha2Kind& kind);

void sha256(const uint8_t* data, size_t len, uint8_t out[32]);
void sha384(const uint8_t* data, size_t len, uint8_t out[48]);
void sha512(const uint8_t* data, size_t len, uint8_t out[64]);
// One-shot digest of `kind`; writes sha2_size(kind) bytes.
void sha2(Sha2Kind kind, const uint8_t* data, size_t len, uint8_t* out);

class Sha2 {
public:
    // Returns null only when memory for the context cannot be obtained.
    static std::unique_ptr<Sha2> create(Sha2Kind kind);
    ~Sha2();
    Sha2(const Sha2&) = delete;
    Sha2& operator=(const Sha2&) = delete;

    Sha2Kind kind() const { return kind_; }
    size_t size() const { return sha2_size(kind_); }

    // Appends bytes to the message.
    void update(const uint8_t* data, size_t len);
    // Writes size() bytes of digest to `out`, then restarts.
    void final(uint8_t* out);

private:
    struct Impl;
    Sha2(Sha2Kind kind, Impl* impl) : kind_(kind), impl_(impl) {}
    void restart();

    Sha2Kind kind_;
    Impl* impl_;
};

}  // namespace quillon::crypto
