// Constant-time check of G1 multiplication: the scalar must not steer a branch or a memory
// index. The marks of ctime.h bite when CTest runs the program under valgrind, and the error
// count is also checked around the secret part. (G2 has its own: ecp2_ctime_test.)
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
    for (const Ecp& p : {ecp_generator(), testcurve::g1_outside()}) {
        auto e = scalar(48, 11);
        Ecp want = ecp_mul(p, e.data(), e.size());
        unsigned before = CTIME_ERRORS();
        SECRET(e.data(), e.size());
        Ecp got = ecp_mul(p, e.data(), e.size());
        PUBLIC(&got, sizeof got);
        PUBLIC(e.data(), e.size());
        EXPECT_EQ(CTIME_ERRORS(), before);
        EXPECT_TRUE(ecp_eq(got, want));
    }
}
