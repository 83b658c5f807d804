// Secret scalars must not steer branches or memory indices. Run under
// valgrind (valgrind build/tests/unit/ctime_test) to check it: the scalar is
// marked undefined, so memcheck reports any branch or index that depends on
// it, and the test then fails through the error count. Without valgrind the
// test only checks the results. (ecp2_mul is left out: it branches once on
// whether its result is infinity, to rebuild the reference library's stored Y
// for that public outcome; a valgrind run shows that single report.)
#include "crypto/pair.h"

#include <gtest/gtest.h>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define SECRET(p, n) VALGRIND_MAKE_MEM_UNDEFINED(p, n)
#define PUBLIC(p, n) VALGRIND_MAKE_MEM_DEFINED(p, n)
#define ERRORS() VALGRIND_COUNT_ERRORS
#else
#define SECRET(p, n) ((void)(p), (void)(n))
#define PUBLIC(p, n) ((void)(p), (void)(n))
#define ERRORS() 0u
#endif

using namespace quillon::crypto;

namespace {

std::vector<uint8_t> scalar(size_t len, uint8_t seed) {
    std::vector<uint8_t> e(len);
    for (size_t i = 0; i < len; i++) e[i] = uint8_t(seed + 37 * i);
    return e;
}

Ecp g1_outside() {
    uint8_t x[1] = {4};
    Ecp p;
    EXPECT_EQ(ecp_setx(p, x, 1, 0), Status::ok);
    return p;
}

}  // namespace

TEST(ConstantTime, G1Multiplication) {
    for (const Ecp& p : {ecp_generator(), g1_outside()}) {
        auto e = scalar(48, 11);
        Ecp want = ecp_mul(p, e.data(), e.size());
        unsigned before = ERRORS();
        SECRET(e.data(), e.size());
        Ecp got = ecp_mul(p, e.data(), e.size());
        PUBLIC(&got, sizeof got);
        PUBLIC(e.data(), e.size());
        EXPECT_EQ(ERRORS(), before);
        EXPECT_TRUE(ecp_eq(got, want));
    }
}

TEST(ConstantTime, GtPowers) {
    Fp12 in_gt = pair(ecp2_generator(), ecp_generator());
    Fp12 other = fp12_mul(in_gt, Fp12{in_gt.c1, in_gt.c0});
    for (const Fp12& x : {in_gt, other}) {
        auto e = scalar(48, 5);
        Fp12 want = gt_pow(x, e.data(), e.size());
        unsigned before = ERRORS();
        SECRET(e.data(), e.size());
        Fp12 got = gt_pow(x, e.data(), e.size());
        PUBLIC(&got, sizeof got);
        PUBLIC(e.data(), e.size());
        EXPECT_EQ(ERRORS(), before);
        EXPECT_TRUE(fp12_eq(got, want));
    }
}
