#include "secp256k1_lib.h"

#include <cstring>

#include <secp256k1.h>
#include <secp256k1_ecdh.h>

#include "secret_bytes.h"

namespace quillon::crypto::secp256k1 {
namespace {

using crypto::wipe;

static_assert(sizeof(secp256k1_pubkey) == sizeof(Point));

// k·G needs a context with the generator tables; every other call works with
// the static context. Created once and never changed afterwards, so sharing it
// across runs is safe.
const secp256k1_context* generator_context() {
    static const secp256k1_context* ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    return ctx;
}

secp256k1_pubkey to_lib(const Point& p) {
    secp256k1_pubkey k;
    std::memcpy(k.data, p.data, sizeof k.data);
    return k;
}

void from_lib(const secp256k1_pubkey& k, Point& p) {
    std::memcpy(p.data, k.data, sizeof p.data);
}

int copy_x(unsigned char* output, const unsigned char* x32, const unsigned char*, void*) {
    std::memcpy(output, x32, 32);
    return 1;
}

}  // namespace

Status parse_point(const uint8_t* in, size_t len, Point& out) {
    // libsecp256k1 would also take the hybrid forms 06/07; we do not.
    const bool shape = (len == 33 && (in[0] == 0x02 || in[0] == 0x03)) || (len == 65 && in[0] == 0x04);
    if (!shape) return Status::invalid_public_key;
    secp256k1_pubkey k;
    if (!secp256k1_ec_pubkey_parse(secp256k1_context_static, &k, in, len)) return Status::invalid_public_key;
    from_lib(k, out);
    return Status::ok;
}

void serialize_point(const Point& p, uint8_t out[65]) {
    secp256k1_pubkey k = to_lib(p);
    size_t len = 65;
    secp256k1_ec_pubkey_serialize(secp256k1_context_static, out, &len, &k, SECP256K1_EC_UNCOMPRESSED);
}

Status mul_generator(const uint8_t k[32], Point& out) {
    const secp256k1_context* ctx = generator_context();
    if (!ctx) return Status::error;
    secp256k1_pubkey p;
    if (!secp256k1_ec_pubkey_create(ctx, &p, k)) return Status::error;
    from_lib(p, out);
    return Status::ok;
}

Status mul_point_x(const Point& p, const uint8_t k[32], uint8_t x[32]) {
    // libsecp256k1 refuses k = 0 in constant time but writes its output anyway, so the result
    // is taken into x through a mask, and the status is computed, never branched on.
    secp256k1_pubkey key = to_lib(p);
    uint8_t out[32];
    const int ok = secp256k1_ecdh(secp256k1_context_static, out, &key, k, copy_x, nullptr);
    const uint8_t keep = uint8_t(ok - 1);  // all ones on failure
    for (int i = 0; i < 32; i++) x[i] = uint8_t((x[i] & keep) | (out[i] & ~keep));
    wipe(out, sizeof out);
    return status_unless(unsigned(ok ^ 1), Status::error);
}

Status add_points(const Point& a, const Point& b, Point& sum) {
    secp256k1_pubkey ka = to_lib(a), kb = to_lib(b), out;
    const secp256k1_pubkey* both[2] = {&ka, &kb};
    if (!secp256k1_ec_pubkey_combine(secp256k1_context_static, &out, both, 2)) return Status::error;
    from_lib(out, sum);
    return Status::ok;
}

bool verify_any_s(const Point& key, const uint8_t r[32], const uint8_t s[32], const uint8_t e[32]) {
    uint8_t rs[64];
    std::memcpy(rs, r, 32);
    std::memcpy(rs + 32, s, 32);
    secp256k1_ecdsa_signature sig;
    if (!secp256k1_ecdsa_signature_parse_compact(secp256k1_context_static, &sig, rs)) return false;
    // libsecp256k1 accepts only low s; s and n - s verify alike mathematically.
    secp256k1_ecdsa_signature_normalize(secp256k1_context_static, &sig, &sig);
    secp256k1_pubkey k = to_lib(key);
    return secp256k1_ecdsa_verify(secp256k1_context_static, &sig, e, &k) == 1;
}

}  // namespace quillon::crypto::secp256k1
