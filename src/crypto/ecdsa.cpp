#include "ecdsa.h"

#include <cstring>

#include "csprng.h"
#include "secp256k1_keys.h"
#include "secp256k1_lib.h"
#include "secp256k1_scalar.h"
#include "secret_bytes.h"

namespace quillon::crypto::secp256k1 {
namespace {

// A generator never yields this many zero draws in a row; the bound only keeps
// a broken generator from looping for ever.
constexpr int kMaxAttempts = 64;

// e: the leading min(len, 32) bytes of the digest as a number.
void digest_number(const uint8_t* digest, size_t len, uint8_t out[32]) {
    number_to_bytes32(digest, len < 32 ? len : 32, out);
}

// r or s as 32 bytes in [1, n). A longer value passes only with extra leading
// zero bytes: 01 || r is r + 2^256, not another form of r.
bool signature_value(const uint8_t* in, size_t len, uint8_t out[32]) {
    return number_to_bytes32(in, len, out) == Status::ok && scalar_bytes_in_range(out);
}

// The state of one attempt, wiped on every exit.
struct Attempt {
    Scalar d, e, u, w;
    uint8_t k[32];
    ~Attempt() {
        scalar_clear(d);
        scalar_clear(e);
        scalar_clear(u);
        scalar_clear(w);
        wipe(k, sizeof k);
    }
};

// One signing attempt with nonce u and blinding w (w = 1 for no blinding).
// Writes the signature only when r and s are both nonzero.
bool attempt(Attempt& a, Signature& sig, uint8_t* ephemeral_y) {
    if (scalar_is_zero(a.u) || scalar_is_zero(a.w)) return false;
    scalar_to_bytes(a.u, a.k);
    Point v;
    if (mul_generator(a.k, v) != Status::ok) return false;
    uint8_t encoded[65];
    serialize_point(v, encoded);
    Scalar r;
    scalar_from_bytes(r, encoded + 1);
    if (scalar_is_zero(r)) return false;
    Scalar t, s;
    scalar_mul(t, a.u, a.w);
    scalar_inverse(t, t);        // (u·w)^-1
    scalar_mul(s, a.d, r);       // d·r
    scalar_add(s, s, a.e);       // e + d·r
    scalar_mul(s, s, a.w);       // (e + d·r)·w
    scalar_mul(s, t, s);         // u^-1 (e + d·r)
    scalar_clear(t);
    const bool ok = !scalar_is_zero(s);
    if (ok) {
        scalar_to_bytes(r, sig.r);
        scalar_to_bytes(s, sig.s);
        if (ephemeral_y) std::memcpy(ephemeral_y, encoded + 33, 32);
    }
    scalar_clear(s);
    return ok;
}

bool load_secret_and_digest(Attempt& a, const uint8_t* secret, size_t secret_len,
                            const uint8_t* digest, size_t digest_len) {
    if (secret_len < kSecretKeySize) return false;
    scalar_from_bytes(a.d, secret);
    uint8_t e[32];
    digest_number(digest, digest_len, e);
    scalar_from_bytes(a.e, e);
    return true;
}

}  // namespace

Status sign_digest(Csprng& rng, const uint8_t* secret, size_t secret_len, const uint8_t* digest,
                   size_t digest_len, Signature& sig, uint8_t* ephemeral_y) {
    Attempt a;
    if (!load_secret_and_digest(a, secret, secret_len, digest, digest_len)) return Status::error;
    for (int i = 0; i < kMaxAttempts; i++) {
        scalar_random(a.u, rng);
        scalar_random(a.w, rng);
        if (attempt(a, sig, ephemeral_y)) return Status::ok;
    }
    return Status::error;
}

Status sign_digest_with_nonce(const uint8_t* k, size_t k_len, const uint8_t* secret, size_t secret_len,
                              const uint8_t* digest, size_t digest_len, Signature& sig,
                              uint8_t* ephemeral_y) {
    Attempt a;
    if (k_len < 32 || !load_secret_and_digest(a, secret, secret_len, digest, digest_len)) return Status::error;
    scalar_from_bytes(a.u, k);
    a.w = Scalar{{1, 0, 0, 0}};
    return attempt(a, sig, ephemeral_y) ? Status::ok : Status::error;
}

Status verify_digest(const uint8_t* key, size_t key_len, const uint8_t* digest, size_t digest_len,
                     const uint8_t* r, size_t r_len, const uint8_t* s, size_t s_len) {
    uint8_t r32[32], s32[32], e[32];
    if (!signature_value(r, r_len, r32) || !signature_value(s, s_len, s32)) return Status::invalid_signature;
    Point p;
    if (parse_point(key, key_len, p) != Status::ok) return Status::error;
    digest_number(digest, digest_len, e);
    return verify_any_s(p, r32, s32, e) ? Status::ok : Status::invalid_signature;
}

Status sign_message(Sha2Kind hash, Csprng& rng, const uint8_t* secret, size_t secret_len,
                    const uint8_t* msg, size_t msg_len, Signature& sig) {
    uint8_t digest[64];
    sha2(hash, msg, msg_len, digest);
    return sign_digest(rng, secret, secret_len, digest, sha2_size(hash), sig, nullptr);
}

Status sign_message_with_nonce(Sha2Kind hash, const uint8_t* k, size_t k_len, const uint8_t* secret,
                               size_t secret_len, const uint8_t* msg, size_t msg_len, Signature& sig) {
    uint8_t digest[64];
    sha2(hash, msg, msg_len, digest);
    return sign_digest_with_nonce(k, k_len, secret, secret_len, digest, sha2_size(hash), sig, nullptr);
}

Status verify_message(Sha2Kind hash, const uint8_t* key, size_t key_len, const uint8_t* msg,
                      size_t msg_len, const uint8_t* r, size_t r_len, const uint8_t* s, size_t s_len) {
    uint8_t digest[64];
    sha2(hash, msg, msg_len, digest);
    return verify_digest(key, key_len, digest, sha2_size(hash), r, r_len, s, s_len);
}

}  // namespace quillon::crypto::secp256k1
