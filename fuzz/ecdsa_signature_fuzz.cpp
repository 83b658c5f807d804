// ECDSA signature handling: verification with arbitrary key, digest, r and s
// of any length must answer with one of its codes; a signature made with a
// nonce from the input must verify, in its high-s and low-s forms alike, and
// stop verifying for a different digest.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "crypto/ecdsa.h"
#include "crypto/secp256k1_keys.h"
#include "harness.h"

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;

namespace {

using fuzzing::check;

// n - s for a 32-byte s in [1, n).
void negate(const uint8_t s[32], uint8_t out[32]) {
    static const uint8_t n[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                  0xff, 0xff, 0xff, 0xff, 0xfe, 0xba, 0xae, 0xdc, 0xe6, 0xaf, 0x48,
                                  0xa0, 0x3b, 0xbf, 0xd2, 0x5e, 0x8c, 0xd0, 0x36, 0x41, 0x41};
    int borrow = 0;
    for (int i = 31; i >= 0; i--) {
        int d = n[i] - s[i] - borrow;
        borrow = d < 0;
        out[i] = uint8_t(d + (borrow ? 256 : 0));
    }
}

// Splits the input into pieces whose lengths come from the first bytes.
struct Reader {
    const uint8_t* p;
    size_t left;
    size_t take(size_t want, const uint8_t*& out) {
        size_t n = want < left ? want : left;
        out = p;
        p += n;
        left -= n;
        return n;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        const Status rc = verify_digest(data, size, data, size, data, size, data, size);
        check(rc == Status::error || rc == Status::invalid_signature);
        return 0;
    }
    Reader in{data + 4, size - 4};
    const uint8_t *key, *digest, *r, *s;
    const size_t key_len = in.take(data[0] % 70, key);
    const size_t digest_len = in.take(data[1] % 70, digest);
    const size_t r_len = in.take(data[2] % 40, r);
    const size_t s_len = in.take(data[3] % 40, s);

    const Status rc = verify_digest(key, key_len, digest, digest_len, r, r_len, s, s_len);
    check(rc == Status::ok || rc == Status::error || rc == Status::invalid_signature);

    // Sign the digest with a secret and nonce from the input.
    uint8_t secret[32] = {0}, nonce[32] = {0};
    std::memcpy(secret, r, r_len < 32 ? r_len : 32);
    std::memcpy(nonce, s, s_len < 32 ? s_len : 32);
    secret[0] ^= 0x5a;
    Signature sig;
    uint8_t y[32];
    if (sign_digest_with_nonce(nonce, 32, secret, 32, digest, digest_len, sig, y) != Status::ok) return 0;
    uint8_t reduced[32], pub[65];
    if (public_from_secret(secret, 32, reduced, pub) != Status::ok) return 0;
    check(verify_digest(pub, 65, digest, digest_len, sig.r, 32, sig.s, 32) == Status::ok);
    uint8_t other_s[32];
    negate(sig.s, other_s);
    check(verify_digest(pub, 65, digest, digest_len, sig.r, 32, other_s, 32) == Status::ok);
    if (digest_len >= 32) {
        uint8_t changed[32];
        std::memcpy(changed, digest, 32);
        changed[31] ^= 0x01;
        check(verify_digest(pub, 65, changed, 32, sig.r, 32, sig.s, 32) == Status::invalid_signature);
    }
    return 0;
}
