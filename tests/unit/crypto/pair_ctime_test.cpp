// Constant-time check of powers in GT and in the rest of Fp12: the exponent must not steer a
// branch or a memory index. The marks of ctime.h bite when CTest runs the program under
// valgrind, and the error count is also checked around the secret part.
#include "crypto/pair.h"

#include <gtest/gtest.h>

#include <vector>

#include "ctime.h"

using namespace quillon::crypto;

TEST(PairConstantTime, GtPowers) {
    Fp12 in_gt = pair(ecp2_generator(), ecp_generator());
    Fp12 other = fp12_mul(in_gt, Fp12{in_gt.c1, in_gt.c0});
    for (const Fp12& x : {in_gt, other}) {
        auto e = ctcheck::pattern_bytes(48, 5);
        Fp12 want = gt_pow(x, e.data(), e.size());
        unsigned leaks = 0;
        Fp12 got = ctcheck::with_secret(e, [&] { return gt_pow(x, e.data(), e.size()); }, leaks);
        EXPECT_EQ(leaks, 0u);
        EXPECT_TRUE(fp12_eq(got, want));
    }
}
