// Constant-time checks of the big-number routines that handle secrets: remainders,
// products, inversion and the reduction of random draws. The marks of ctime.h bite when
// CTest runs the program under valgrind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/big.h"
#include "crypto/limbs.h"
#include "crypto/big_modular.h"
#include "crypto/big_random.h"
#include "crypto/csprng.h"
#include "ctime.h"
#include "curve_helpers.h"

using namespace quillon::crypto;

namespace {

// Reads big-endian hex, two digits to a byte. The text must have an even number of digits, at most
// 2 * kBigBytes, since the byte array has no room for more.
Big from_hex(const char* hex) {
    uint8_t bytes[kBigBytes] = {};
    const size_t n = std::strlen(hex) / 2;
    for (size_t i = 0; i < n; i++) {
        unsigned v = 0;
        std::sscanf(hex + 2 * i, "%2x", &v);
        bytes[i] = uint8_t(v);
    }
    Big r;
    EXPECT_EQ(big_from_bytes(r, bytes, n), Status::ok);
    return r;
}

// The moduli differ in width and are all odd, which inversion requires. 15015 = 3 * 5 * 7 * 11 *
// 13 is composite, so a draw below it can lack an inverse and the refusal can be compared too.
std::vector<Big> Moduli() {
    Big m2383;
    EXPECT_EQ(big_shl(m2383, big_from_u64(1), 383), Status::ok);
    m2383.w[0] |= 1;
    return {
        from_hex(testcurve::kRHex.c_str()),
        from_hex(testcurve::kPHex.c_str()),
        from_hex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"),
        big_from_u64(15015),
        m2383,
    };
}

// The fixed seed makes each run draw the same operands.
Csprng Seeded() {
    uint8_t seed[64];
    for (int i = 0; i < 64; i++) seed[i] = uint8_t(3 * i + 1);
    Csprng rng;
    rand_seed(rng, seed, sizeof seed);
    return rng;
}

}  // namespace

TEST(BigConstantTime, RemaindersAndProducts) {
    Csprng rng = Seeded();
    for (const Big& m : Moduli()) {
        for (int i = 0; i < 4; i++) {
            Big a, b;
            // a is drawn below 2^384 - 1 and not below m, so it is usually wider than m and the
            // reduction has work to do.
            ASSERT_EQ(big_randomnum(a, from_hex(std::string(96, 'f').c_str()), rng), Status::ok);
            ASSERT_EQ(big_randomnum(b, m, rng), Status::ok);
            // Only the copies are marked. a and b stay public so that the expected values further
            // down can be computed and compared freely.
            Big sa = a, sb = b;
            SECRET(&sa, sizeof sa);
            SECRET(&sb, sizeof sb);
            Big r1, r2, r3;
            DBig prod;
            big_mul(prod, sa, sb);
            const Status s1 = big_mod(r1, sa, m);
            const Status s2 = big_modmul(r2, sa, sb, m);
            const Status s3 = dbig_mod(r3, prod, m);
            Big r4;
            const Status s4 = big_modneg(r4, sa, m);
            PUBLIC(&r1, sizeof r1);
            PUBLIC(&r2, sizeof r2);
            PUBLIC(&r3, sizeof r3);
            PUBLIC(&r4, sizeof r4);
            // The statuses are tested without a PUBLIC mark, so they must not depend on the
            // operands; valgrind would report the branch otherwise.
            EXPECT_EQ(s1, Status::ok);
            EXPECT_EQ(s2, Status::ok);
            EXPECT_EQ(s3, Status::ok);
            EXPECT_EQ(s4, Status::ok);
            Big w;
            ASSERT_EQ(big_mod(w, a, m), Status::ok);
            EXPECT_EQ(big_compare(r1, w), 0);
            ASSERT_EQ(big_modmul(w, a, b, m), Status::ok);
            EXPECT_EQ(big_compare(r2, w), 0);
            EXPECT_EQ(big_compare(r3, w), 0);
        }
    }
}

TEST(BigConstantTime, Inversion) {
    Csprng rng = Seeded();
    for (const Big& m : Moduli()) {
        const int n = limbs::used(m.w, kBigLimbs);
        for (int i = 0; i < 4; i++) {
            Big x;
            ASSERT_EQ(big_randomnum(x, m, rng), Status::ok);
            Big sx = x;
            SECRET(&sx, sizeof sx);
            Big inv{};
            // Whether an inverse exists depends on the secret, so the outcome is stored in ok and
            // made public before anything branches on it.
            bool ok = limbs::ct_invert(sx.w, m.w, n, inv.w) == Status::ok;
            PUBLIC(&ok, sizeof ok);
            PUBLIC(&inv, sizeof inv);
            Big want;
            EXPECT_EQ(ok, big_invmodp(want, x, m) == Status::ok);
            if (ok) {
                EXPECT_EQ(big_compare(inv, want), 0);
            }
        }
    }
}

TEST(BigConstantTime, ReductionOfRandomDraws) {
    // big_randomnum reduces the drawn bits with limbs::ct_mod; the bits are the secret.
    for (const Big& q : Moduli()) {
        const int bits = 2 * big_nbits(q);
        uint64_t d[kDBigLimbs + 1] = {};
        // Only whole limbs are filled, which keeps the value below 2^bits: a 255-bit q gives 510
        // bits, so 7 limbs are set and the top 62 bits stay zero.
        for (int i = 0; i < bits / 64; i++) d[i] = 0x9e3779b97f4a7c15ull * uint64_t(i + 1);
        SECRET(d, sizeof d);
        Big r{};
        limbs::ct_mod(d, bits, q.w, limbs::used(q.w, kBigLimbs), r.w);
        PUBLIC(&r, sizeof r);
        EXPECT_LT(big_compare(r, q), 0);
    }
}
