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

namespace {

std::vector<uint8_t> scalar(size_t len, uint8_t seed) {
    std::vector<uint8_t> e(len);
    for (size_t i = 0; i < len; i++) e[i] = uint8_t(seed + 37 * i);
    return e;
}

}  // namespace

TEST(Ecp2ConstantTime, G2Multiplication) {
    std::vector<uint8_t> h(64, 5);
    const Ecp2 member = ecp2_mapit(h.data(), h.size());
    for (const Ecp2& p : {ecp2_generator(), member, testcurve::g2_outside()}) {
        for (size_t len : {32, 48}) {
            auto e = scalar(len, 11);
            Ecp2 want = ecp2_mul(p, e.data(), e.size());
            unsigned before = CTIME_ERRORS();
            SECRET(e.data(), e.size());
            Ecp2 got = ecp2_mul(p, e.data(), e.size());
            PUBLIC(&got, sizeof got);
            PUBLIC(e.data(), e.size());
            EXPECT_EQ(CTIME_ERRORS(), before);
            EXPECT_TRUE(ecp2_eq(got, want));
        }
    }
}

TEST(Ecp2ConstantTime, MembersWithoutTheTest) {
    std::vector<uint8_t> h(64, 6);
    for (const Ecp2& p : {ecp2_generator(), ecp2_mapit(h.data(), h.size())}) {
        auto e = scalar(32, 29);
        Ecp2 want = ecp2_mul(p, e.data(), e.size());
        unsigned before = CTIME_ERRORS();
        SECRET(e.data(), e.size());
        Ecp2 got = ecp2_mul_g2(p, e.data(), e.size());
        PUBLIC(&got, sizeof got);
        PUBLIC(e.data(), e.size());
        EXPECT_EQ(CTIME_ERRORS(), before);
        EXPECT_TRUE(ecp2_eq(got, want));
        EXPECT_EQ(testcurve::enc(got), testcurve::enc(want));
    }
}
