#include "secp256k1_keys.h"

#include <cstring>

#include "secp256k1_lib.h"
#include "secp256k1_scalar.h"

namespace quillon::crypto::secp256k1 {
namespace {

void wipe(uint8_t* p, size_t n) {
    volatile uint8_t* v = p;
    for (size_t i = 0; i < n; i++) v[i] = 0;
}

// Public key of a reduced scalar; false for 0.
bool public_of(const Scalar& s, uint8_t secret_out[32], uint8_t public_key[65]) {
    if (scalar_is_zero(s)) return false;
    uint8_t k[32];
    scalar_to_bytes(s, k);
    Point p;
    const bool ok = mul_generator(k, p);
    if (ok) {
        serialize_point(p, public_key);
        std::memcpy(secret_out, k, 32);
    }
    wipe(k, sizeof k);
    return ok;
}

}  // namespace

bool secret_key_bytes(const uint8_t* in, size_t len, uint8_t out[32]) {
    return number_to_bytes32(in, len, out);
}

bool secret_key_in_range(const uint8_t k[32]) { return scalar_bytes_in_range(k); }

bool valid_secret_key(const uint8_t* key, size_t len) {
    return len == kSecretKeySize && secret_key_in_range(key);
}

int key_pair_generate(Csprng& rng, uint8_t secret[32], uint8_t public_key[65]) {
    Scalar s;
    scalar_random(s, rng);
    const bool ok = public_of(s, secret, public_key);
    scalar_clear(s);
    return ok ? kOk : kError;
}

int public_from_secret(const uint8_t* secret, size_t secret_len, uint8_t reduced[32],
                       uint8_t public_key[65]) {
    if (secret_len < kSecretKeySize) return kError;
    Scalar s;
    scalar_from_bytes(s, secret);
    const bool ok = public_of(s, reduced, public_key);
    scalar_clear(s);
    return ok ? kOk : kError;
}

int validate_public_key(const uint8_t* key, size_t key_len) {
    Point p;
    return parse_point(key, key_len, p) ? kOk : kInvalidPublicKey;
}

int shared_secret(const uint8_t* secret, size_t secret_len, const uint8_t* key, size_t key_len,
                  uint8_t z[32]) {
    Point p;
    if (!parse_point(key, key_len, p)) return kError;
    if (secret_len < kSecretKeySize) return kError;
    Scalar s;
    scalar_from_bytes(s, secret);
    uint8_t k[32];
    scalar_to_bytes(s, k);
    const bool ok = !scalar_is_zero(s) && mul_point_x(p, k, z);
    scalar_clear(s);
    wipe(k, sizeof k);
    return ok ? kOk : kError;
}

int add_public_keys(const uint8_t* a, size_t a_len, const uint8_t* b, size_t b_len,
                    uint8_t sum[65]) {
    Point pa, pb, ps;
    if (!parse_point(a, a_len, pa) || !parse_point(b, b_len, pb)) return kInvalidPublicKey;
    if (!add_points(pa, pb, ps)) return kError;
    serialize_point(ps, sum);
    return kOk;
}

}  // namespace quillon::crypto::secp256k1
