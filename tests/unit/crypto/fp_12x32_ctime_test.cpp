// Constant-time check of the 32-bit limb field code: the operands must not steer a branch
// or a memory index. The marks of ctime.h bite when CTest runs the program under valgrind
// (natively, where this code is not the one in use, but it is the same source).
#include "crypto/fp_12x32.h"

#include <gtest/gtest.h>

#include "crypto/fp.h"
#include "ctime.h"

using namespace quillon::crypto;
using namespace quillon::crypto::fp_detail;

TEST(Fp12x32ConstantTime, ProductsSquareAndReduction) {
    // Two field elements near p, so the final subtraction is both taken and skipped.
    uint64_t a[6], b[6];
    for (int i = 0; i < 6; i++) {
        a[i] = kP[i] - 1 - uint64_t(i);
        b[i] = 0x0123456789abcdefULL * uint64_t(i + 1);
    }
    b[5] = kP[5] >> 1;
    uint64_t want[4][6];
    uint64_t wide[12];
    mont_mul_portable(want[0], a, b);
    mont_mul_portable(want[1], b, b);
    mul_wide_6x64(wide, a, b);
    redc_6x64(want[2], wide);
    mul_wide_6x64(wide, a, a);
    redc_6x64(want[3], wide);

    unsigned before = CTIME_ERRORS();
    SECRET(a, sizeof a);
    SECRET(b, sizeof b);
    uint64_t got[4][6];
    mont_mul_12x32(got[0], a, b);
    mont_mul_12x32(got[1], b, b);
    mul_wide_12x32(wide, a, b);
    redc_12x32(got[2], wide);
    sqr_wide_12x32(wide, a);
    redc_12x32(got[3], wide);
    PUBLIC(got, sizeof got);
    PUBLIC(a, sizeof a);
    PUBLIC(b, sizeof b);
    EXPECT_EQ(CTIME_ERRORS(), before);
    for (int k = 0; k < 4; k++)
        for (int i = 0; i < 6; i++) EXPECT_EQ(got[k][i], want[k][i]) << k << " " << i;
}
