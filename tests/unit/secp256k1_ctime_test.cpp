// Constant-time check of the scalar arithmetic that handles secrets. Run the
// program under valgrind to make it a check:
//
//     valgrind --error-exitcode=1 build/tests/unit/secp256k1_ctime_test
//
// The secret inputs are marked undefined; memcheck then reports every branch
// and every memory index that depends on them. Results are marked defined
// again before they are compared. Without valgrind the same code runs as an
// ordinary test of the results.
#include <gtest/gtest.h>

#include <cstring>

#include "crypto/csprng.h"
#include "crypto/secp256k1_scalar.h"
#include "json_lite.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define SECRET(p, n) VALGRIND_MAKE_MEM_UNDEFINED((p), (n))
#define DECLASSIFY(p, n) VALGRIND_MAKE_MEM_DEFINED((p), (n))
#else
#define SECRET(p, n) ((void)(p), (void)(n))
#define DECLASSIFY(p, n) ((void)(p), (void)(n))
#endif

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;
using testjson::hex;

namespace {

std::string public_hex(const Scalar& s) {
    uint8_t out[32];
    scalar_to_bytes(s, out);
    DECLASSIFY(out, sizeof out);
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
    DECLASSIFY(&zero, sizeof zero);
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
    DECLASSIFY(&in_range, sizeof in_range);
    DECLASSIFY(&full_in_range, sizeof full_in_range);
    EXPECT_TRUE(fits);
    EXPECT_TRUE(in_range);
    EXPECT_TRUE(full_in_range);
}
