// Constant-time check of G2 multiplication, on members of G2 (the endomorphism split) and
// on other points of the twist (the plain windows): the scalar must not steer a branch or a
// memory index. The marks of ctime.h bite when CTest runs the program under valgrind, and
// the error count is also checked around the secret part. Whether the product is infinity
// is public and declassified inside; the scalars here give finite products.
#include "crypto/ecp2.h"

#include <gtest/gtest.h>

#include <vector>

#include "ctime.h"
#include "curve_helpers.h"

using namespace quillon::crypto;

TEST(Ecp2ConstantTime, G2Multiplication) {
    std::vector<uint8_t> h(64, 5);
    const Ecp2 member = ecp2_mapit(h.data(), h.size());
    for (const Ecp2& p : {ecp2_generator(), member, testcurve::g2_outside()}) {
        for (size_t len : {32, 48}) {
            auto e = ctcheck::pattern_bytes(len, 11);
            Ecp2 want = ecp2_mul(p, e.data(), e.size());
            unsigned leaks = 0;
            Ecp2 got = ctcheck::with_secret(e, [&] { return ecp2_mul(p, e.data(), e.size()); }, leaks);
            EXPECT_EQ(leaks, 0u);
            EXPECT_TRUE(ecp2_eq(got, want));
        }
    }
}

TEST(Ecp2ConstantTime, MembersWithoutTheTest) {
    std::vector<uint8_t> h(64, 6);
    for (const Ecp2& p : {ecp2_generator(), ecp2_mapit(h.data(), h.size())}) {
        auto e = ctcheck::pattern_bytes(32, 29);
        Ecp2 want = ecp2_mul(p, e.data(), e.size());
        unsigned leaks = 0;
        Ecp2 got = ctcheck::with_secret(e, [&] { return ecp2_mul_g2(p, e.data(), e.size()); }, leaks);
        EXPECT_EQ(leaks, 0u);
        EXPECT_TRUE(ecp2_eq(got, want));
        EXPECT_EQ(testcurve::enc(got), testcurve::enc(want));
    }
}
