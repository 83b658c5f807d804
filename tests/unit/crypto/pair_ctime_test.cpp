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
        std::vector<uint8_t> e(48);
        for (size_t i = 0; i < e.size(); i++) e[i] = uint8_t(5 + 37 * i);
        Fp12 want = gt_pow(x, e.data(), e.size());
        unsigned before = CTIME_ERRORS();
        SECRET(e.data(), e.size());
        Fp12 got = gt_pow(x, e.data(), e.size());
        PUBLIC(&got, sizeof got);
        PUBLIC(e.data(), e.size());
        EXPECT_EQ(CTIME_ERRORS(), before);
        EXPECT_TRUE(fp12_eq(got, want));
    }
}
