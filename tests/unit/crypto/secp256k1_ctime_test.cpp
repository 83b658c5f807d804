// Constant-time checks of the secp256k1 code that handles secrets: the scalar arithmetic of
// signing, the generator's draws, secret-key checks and the Diffie-Hellman shared secret.
// The marks of ctime.h bite when CTest runs the program under valgrind.
#include <gtest/gtest.h>

#include <cstring>

#include "crypto/csprng.h"
#include "crypto/secp256k1_keys.h"
#include "crypto/secp256k1_scalar.h"
#include "ctime.h"
#include "json_lite.h"

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;
using testjson::hex;

namespace {

std::string public_hex(const Scalar& s) {
    uint8_t out[32];
    scalar_to_bytes(s, out);
    PUBLIC(out, sizeof out);
    return hex(out, 32);
}

}  // namespace

TEST(ScalarConstantTime, SigningArithmetic) {
    // The formula of a signature: s = (u w)^-1 ((e + d r) w).
    uint8_t d_bytes[32], u_bytes[64], w_bytes[64], e_bytes[32], r_bytes[32];
    for (int i = 0; i < 32; i++) {
        d_bytes[i] = uint8_t(0xd0 ^ i);
        e_bytes[i] = uint8_t(3 * i);
        r_bytes[i] = uint8_t(0x80 + i);
    }
    for (int i = 0; i < 64; i++) {
        u_bytes[i] = uint8_t(0xff - i);
        w_bytes[i] = uint8_t(7 * i + 1);
    }
    SECRET(d_bytes, sizeof d_bytes);
    SECRET(u_bytes, sizeof u_bytes);
    SECRET(w_bytes, sizeof w_bytes);
    Scalar d, u, w, e, r, t, s;
    scalar_from_bytes(d, d_bytes);
    scalar_from_bytes64(u, u_bytes);
    scalar_from_bytes64(w, w_bytes);
    scalar_from_bytes(e, e_bytes);
    scalar_from_bytes(r, r_bytes);
    scalar_mul(t, u, w);
    scalar_inverse(t, t);
    scalar_mul(s, d, r);
    scalar_add(s, s, e);
    scalar_mul(s, s, w);
    scalar_mul(s, t, s);
    bool zero = scalar_is_zero(s);
    PUBLIC(&zero, sizeof zero);
    EXPECT_FALSE(zero);

    // Against the unblinded formula u^-1 (e + d r).
    Scalar check, ui;
    scalar_inverse(ui, u);
    scalar_mul(check, d, r);
    scalar_add(check, check, e);
    scalar_mul(check, ui, check);
    EXPECT_EQ(public_hex(s), public_hex(check));
}

TEST(ScalarConstantTime, RandomDrawFromASecretState) {
    Csprng rng;
    uint8_t seed[64] = {0};
    rand_seed(rng, seed, sizeof seed);
    // The generator's words and pool are secret; its positions are not.
    SECRET(rng.ira, sizeof rng.ira);
    SECRET(&rng.borrow, sizeof rng.borrow);
    SECRET(rng.pool, sizeof rng.pool);
    Scalar a;
    scalar_random(a, rng);
    scalar_random(a, rng);
    EXPECT_EQ(public_hex(a).size(), 64u);
}

TEST(ScalarConstantTime, SecretKeyChecks) {
    // Reading a secret key of at most 32 bytes and checking its range look at no secret bit.
    uint8_t key[32], padded[32];
    for (int i = 0; i < 32; i++) key[i] = uint8_t(0x2b + 5 * i);
    SECRET(key, sizeof key);
    bool fits = number_to_bytes32(key + 1, 31, padded) == Status::ok;
    bool in_range = scalar_bytes_in_range(padded);
    bool full_in_range = scalar_bytes_in_range(key);
    PUBLIC(&in_range, sizeof in_range);
    PUBLIC(&full_in_range, sizeof full_in_range);
    EXPECT_TRUE(fits);
    EXPECT_TRUE(in_range);
    EXPECT_TRUE(full_in_range);
}

TEST(ScalarConstantTime, SharedSecret) {
    // z = X of (secret mod n)·key: the key is public, the secret is not, and a secret that
    // reduces to zero is refused (z left alone) without a branch on it.
    uint8_t peer[32], reduced[32], key[65];
    for (int i = 0; i < 32; i++) peer[i] = uint8_t(0x71 + 3 * i);
    ASSERT_EQ(public_from_secret(peer, sizeof peer, reduced, key), Status::ok);
    uint8_t good[32], zero[32] = {0};
    for (int i = 0; i < 32; i++) good[i] = uint8_t(0x5c ^ (7 * i));
    uint8_t want[32];
    ASSERT_EQ(shared_secret(good, sizeof good, key, sizeof key, want), Status::ok);
    struct Case {
        const uint8_t* secret;
        Status status;
        const uint8_t* z;
    };
    const uint8_t untouched[32] = {0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa,
                                   0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa,
                                   0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
    for (const Case& c : {Case{good, Status::ok, want}, Case{zero, Status::error, untouched}}) {
        uint8_t secret[32], z[32];
        std::memcpy(secret, c.secret, 32);
        std::memset(z, 0xaa, sizeof z);
        SECRET(secret, sizeof secret);
        Status st = shared_secret(secret, sizeof secret, key, sizeof key, z);
        PUBLIC(&st, sizeof st);
        PUBLIC(z, sizeof z);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(hex(z, 32), hex(c.z, 32));
    }
}
