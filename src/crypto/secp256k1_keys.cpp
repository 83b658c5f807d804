/*
 * Checks key lengths, reduces secrets mod n as Scalars, and hands the byte form to the library
 * wrapper, which works on parsed Points. Generation and derivation from a given secret both end in
 * public_of, so they refuse zero and write their outputs alike. Local copies of a secret are wiped
 * before each routine returns.
 */
#include "secp256k1_keys.h"

#include <cstring>

#include "secp256k1_lib.h"
#include "secp256k1_scalar.h"
#include "secret_bytes.h"

namespace quillon::crypto::secp256k1 {
namespace {

// Public key of a reduced scalar; Status::error for 0.
Status public_of(const Scalar& s, uint8_t secret_out[32], uint8_t public_key[65]) {
    if (scalar_is_zero(s)) return Status::error;
    uint8_t k[32];
    scalar_to_bytes(s, k);
    Point p;
    const Status st = mul_generator(k, p);
    if (st == Status::ok) {
        serialize_point(p, public_key);
        // Copied only after the multiplication succeeded; the scalar was loaded earlier, so
        // secret_out may overlap the caller's original secret.
        std::memcpy(secret_out, k, 32);
    }
    wipe(k, sizeof k);
    return st;
}

}  // namespace

Status secret_key_bytes(const uint8_t* in, size_t len, uint8_t out[32]) {
    return number_to_bytes32(in, len, out);
}

bool secret_key_in_range(const uint8_t k[32]) { return scalar_bytes_in_range(k); }

bool valid_secret_key(const uint8_t* key, size_t len) {
    // The length test comes first, so a shorter buffer is never read.
    return len == kSecretKeySize && secret_key_in_range(key);
}

Status key_pair_generate(Csprng& rng, uint8_t secret[32], uint8_t public_key[65]) {
    Scalar s;
    scalar_random(s, rng);
    const Status st = public_of(s, secret, public_key);
    scalar_clear(s);
    return st;
}

Status public_from_secret(const uint8_t* secret, size_t secret_len, uint8_t reduced[32],
                          uint8_t public_key[65]) {
    if (secret_len < kSecretKeySize) return Status::error;
    Scalar s;
    scalar_from_bytes(s, secret);
    const Status st = public_of(s, reduced, public_key);
    scalar_clear(s);
    return st;
}

Status validate_public_key(const uint8_t* key, size_t key_len) {
    Point p;
    return parse_point(key, key_len, p);
}

Status shared_secret(const uint8_t* secret, size_t secret_len, const uint8_t* key, size_t key_len,
                     uint8_t z[32]) {
    Point p;
    // Any parse failure becomes Status::error here, whereas add_public_keys reports
    // invalid_public_key.
    if (parse_point(key, key_len, p) != Status::ok) return Status::error;
    if (secret_len < kSecretKeySize) return Status::error;
    Scalar s;
    scalar_from_bytes(s, secret);
    uint8_t k[32];
    // mul_point_x needs a value below n, so the reduced bytes are passed on: a secret of n + 5
    // multiplies as 5.
    scalar_to_bytes(s, k);
    scalar_clear(s);
    // A secret that reduces to 0 is refused inside mul_point_x without a branch on it.
    const Status st = mul_point_x(p, k, z);
    wipe(k, sizeof k);
    return st;
}

Status add_public_keys(const uint8_t* a, size_t a_len, const uint8_t* b, size_t b_len,
                       uint8_t sum[65]) {
    Point pa, pb, ps;
    if (parse_point(a, a_len, pa) != Status::ok || parse_point(b, b_len, pb) != Status::ok)
        return Status::invalid_public_key;
    // Fails when the keys are negatives of each other (same X, opposite Y), since infinity has no
    // 65-byte form.
    if (add_points(pa, pb, ps) != Status::ok) return Status::error;
    serialize_point(ps, sum);
    return Status::ok;
}

}  // namespace quillon::crypto::secp256k1
