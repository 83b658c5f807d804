// Constant-time check of G1 multiplication, on both its paths (the endomorphism split for
// points of G1, the windowed one for the others), and of the field inversion that makes its
// result affine: the scalar must not steer a branch or a memory index. The marks of ctime.h
// bite when CTest runs the program under valgrind, and the error count is also checked around
// the secret part. (G2 has its own: ecp2_ctime_test.)
#include "crypto/ecp.h"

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

TEST(EcpConstantTime, G1Multiplication) {
    // The generator and another point of G1 take the endomorphism path, the point outside
    // G1 the windowed one; scalars of 32 and 48 bytes.
    const Ecp member = testcurve::mul(ecp_generator(), "0123456789abcdef");
    for (const Ecp& p : {ecp_generator(), member, testcurve::g1_outside()}) {
      for (size_t len : {32, 48}) {
        auto e = scalar(len, 11);
        Ecp want = ecp_mul(p, e.data(), e.size());
        unsigned before = CTIME_ERRORS();
        SECRET(e.data(), e.size());
        Ecp got = ecp_mul(p, e.data(), e.size());
        PUBLIC(&got, sizeof got);
        PUBLIC(e.data(), e.size());
        EXPECT_EQ(CTIME_ERRORS(), before);
        EXPECT_TRUE(ecp_eq(got, want));
        EXPECT_TRUE(ecp_eq(got, testcurve::mul_reference(p, e)));
      }
    }
}
