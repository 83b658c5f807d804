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

TEST(EcpConstantTime, G1Multiplication) {
    // The generator and another point of G1 take the endomorphism path, the point outside
    // G1 the windowed one; scalars of 32 and 48 bytes.
    const Ecp member = testcurve::mul(ecp_generator(), "0123456789abcdef");
    for (const Ecp& p : {ecp_generator(), member, testcurve::g1_outside()}) {
      for (size_t len : {32, 48}) {
        auto e = ctcheck::pattern_bytes(len, 11);
        Ecp want = ecp_mul(p, e.data(), e.size());
        unsigned leaks = 0;
        Ecp got = ctcheck::with_secret(e, [&] { return ecp_mul(p, e.data(), e.size()); }, leaks);
        EXPECT_EQ(leaks, 0u);
        EXPECT_TRUE(ecp_eq(got, want));
        EXPECT_TRUE(ecp_eq(got, testcurve::mul_reference(p, e)));
      }
    }
}
