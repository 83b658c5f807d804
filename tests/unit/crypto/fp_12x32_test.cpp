// The 32-bit limb field code against the 64-bit limb code, limb for limb, over the edges
// of each function's input range and a stream of pseudo-random values.
#include "crypto/fp_12x32.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "crypto/fp.h"

using namespace quillon::crypto;
using namespace quillon::crypto::fp_detail;

namespace {

using L6 = std::array<uint64_t, 6>;
using L12 = std::array<uint64_t, 12>;

struct Xorshift {
    uint64_t s = 0x9e3779b97f4a7c15ULL;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
};

L6 of(const uint64_t v[6]) { return {v[0], v[1], v[2], v[3], v[4], v[5]}; }

L6 plus(const L6& a, const L6& b) {
    L6 r;
    limbs::add(r.data(), a.data(), b.data(), 6);
    return r;
}

L6 minus_one(const L6& a) {
    L6 r, one = {1, 0, 0, 0, 0, 0};
    limbs::sub(r.data(), a.data(), one.data(), 6);
    return r;
}

const L6 kZero = {0, 0, 0, 0, 0, 0};
const L6 kOne = {1, 0, 0, 0, 0, 0};
const L6 kMax = {~0ULL, ~0ULL, ~0ULL, ~0ULL, ~0ULL, ~0ULL};  // 2^384 - 1
const L6 kPl = of(kP);
const L6 kTwoP = plus(kPl, kPl);

// A value below bound (bound's top limb is non-zero): random limbs, the top one cut down.
L6 below(Xorshift& g, const L6& bound) {
    for (;;) {
        L6 v;
        for (auto& x : v) x = g.next();
        if (bound[5] != ~0ULL) v[5] %= bound[5] + 1;
        if (limbs::compare(v.data(), bound.data(), 6) < 0) return v;
    }
}

// Edge values below bound, then random ones.
std::vector<L6> values_below(const L6& bound, int randoms) {
    std::vector<L6> v = {kZero, kOne, minus_one(bound)};
    if (limbs::compare(kPl.data(), bound.data(), 6) < 0) v.insert(v.end(), {minus_one(kPl), kPl});
    Xorshift g;
    for (int i = 0; i < randoms; i++) v.push_back(below(g, bound));
    return v;
}

}  // namespace

TEST(Fp12x32, MontgomeryProductMatchesOverBothRanges) {
    // a < p with any b < 2^384, and a, b < 2p.
    struct Range {
        L6 a_bound, b_bound;
    };
    for (const Range& range : {Range{kPl, kMax}, Range{kTwoP, kTwoP}}) {
        auto as = values_below(range.a_bound, 40);
        auto bs = values_below(range.b_bound, 40);
        if (range.b_bound == kMax) bs.push_back(kMax);
        for (const L6& a : as) {
            for (const L6& b : bs) {
                L6 want, got;
                mont_mul_portable(want.data(), a.data(), b.data());
                mont_mul_12x32(got.data(), a.data(), b.data());
                ASSERT_EQ(got, want);
            }
        }
    }
}

TEST(Fp12x32, WideProductAndSquareMatch) {
    auto xs = values_below(kMax, 60);
    xs.push_back(kMax);
    for (const L6& a : xs) {
        for (const L6& b : xs) {
            L12 want, got;
            mul_wide_6x64(want.data(), a.data(), b.data());
            mul_wide_12x32(got.data(), a.data(), b.data());
            ASSERT_EQ(got, want);
        }
        L12 want, got;
        mul_wide_6x64(want.data(), a.data(), a.data());
        sqr_wide_12x32(got.data(), a.data());
        ASSERT_EQ(got, want);
    }
}

TEST(Fp12x32, ReductionMatchesUpToPTimes2To384) {
    // Products of values below 2p, and the top of the range: p·2^384 - 1 and (p - 1)·(2^384 - 1).
    std::vector<L12> ts;
    for (const L6& a : values_below(kTwoP, 30)) {
        for (const L6& b : values_below(kTwoP, 30)) {
            L12 t;
            mul_wide_6x64(t.data(), a.data(), b.data());
            ts.push_back(t);
        }
    }
    L12 top = {~0ULL, ~0ULL, ~0ULL, ~0ULL, ~0ULL, ~0ULL};
    L6 p_minus_1 = minus_one(kPl);
    for (int i = 0; i < 6; i++) top[6 + i] = p_minus_1[i];
    ts.push_back(top);
    L12 t;
    mul_wide_6x64(t.data(), p_minus_1.data(), kMax.data());
    ts.push_back(t);
    for (const L12& t : ts) {
        L12 consumed = t;
        L6 want, got;
        redc_6x64(want.data(), consumed.data());
        redc_12x32(got.data(), t.data());
        ASSERT_EQ(got, want);
    }
}
