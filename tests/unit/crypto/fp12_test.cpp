#include "crypto/fp12.h"
#include "crypto/pair.h"

#include <gtest/gtest.h>

#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;
using namespace testcurve;


TEST(Fp12, EncodingRoundTripAndComponentOrder) {
    // The element w (coefficient 1 at w^1) is the fifth component, b.a.a.
    Fp12 w = fp12_zero();
    w.c1.c0 = kFp2One;
    std::string e = enc(w);
    EXPECT_EQ(e.substr(4 * 96, 96), std::string(95, '0') + "1");
    EXPECT_EQ(e.find('1'), size_t(4 * 96 + 95));
    // w^6 = ξ = 1 + i: the first two components.
    Fp12 w6 = fp12_mul(fp12_sqr(fp12_mul(w, fp12_sqr(w))), kFp12One);
    EXPECT_EQ(enc(w6).substr(0, 192), std::string(95, '0') + "1" + std::string(95, '0') + "1");
    Fp12 a = arbitrary_fp12(1);
    auto bytes = unhex(enc(a));
    Fp12 b;
    ASSERT_EQ(fp12_from_bytes(b, bytes.data(), bytes.size()), Status::ok);
    EXPECT_TRUE(fp12_eq(a, b));
    EXPECT_EQ(enc(b), enc(a));
}

TEST(Fp12, DecoderRefusesWrongLengthsAndLargeComponents) {
    auto good = unhex(enc(arbitrary_fp12(2)));
    Fp12 f;
    EXPECT_NE(fp12_from_bytes(f, good.data(), 575), Status::ok);
    auto longer = good;
    longer.push_back(0);
    EXPECT_NE(fp12_from_bytes(f, longer.data(), longer.size()), Status::ok);
    EXPECT_NE(fp12_from_bytes(f, good.data(), 0), Status::ok);
    for (int k : {0, 5, 11}) {
        auto b = good;
        auto p = unhex(kPHex);
        std::copy(p.begin(), p.end(), b.begin() + 48 * k);
        EXPECT_NE(fp12_from_bytes(f, b.data(), b.size()), Status::ok) << k;
    }
}

TEST(Fp12, FieldIdentities) {
    Fp12 a = arbitrary_fp12(3), b = arbitrary_fp12(4);
    EXPECT_TRUE(fp12_eq(fp12_sqr(a), fp12_mul(a, a)));
    EXPECT_TRUE(fp12_is_one(fp12_mul(a, fp12_inv(a))));
    EXPECT_EQ(enc(fp12_mul(a, fp12_inv(a))), std::string(95, '0') + "1" + std::string(11 * 96, '0'))
        << "the identity is written in normal form";
    EXPECT_TRUE(fp12_eq(fp12_inv(fp12_zero()), fp12_zero()));
    EXPECT_TRUE(fp12_eq(fp12_mul(a, b), fp12_mul(b, a)));
    EXPECT_TRUE(fp12_eq(fp12_inv(fp12_mul(a, b)), fp12_mul(fp12_inv(a), fp12_inv(b))));
    EXPECT_TRUE(fp12_eq(fp12_mul_014(a, b.c0.c0, b.c0.c1, b.c1.c1), [&] {
        Fp12 line = fp12_zero();
        line.c0.c0 = b.c0.c0;
        line.c0.c1 = b.c0.c1;
        line.c1.c1 = b.c1.c1;
        return fp12_mul(a, line);
    }()));
}

TEST(Fp12, FrobeniusIsThePthPower) {
    Fp12 a = arbitrary_fp12(5);
    auto p = unhex(kPHex);
    Fp12 ap = gt_pow(a, p.data(), p.size());  // not in GT: the plain power
    EXPECT_TRUE(fp12_eq(fp12_frob(a, 1), ap));
    EXPECT_TRUE(fp12_eq(fp12_frob(a, 2), fp12_frob(fp12_frob(a, 1), 1)));
    EXPECT_TRUE(fp12_eq(fp12_frob(a, 3), fp12_frob(fp12_frob(a, 2), 1)));
    // p^6-th power is the conjugation
    Fp12 f6 = fp12_frob(fp12_frob(a, 3), 3);
    EXPECT_TRUE(fp12_eq(f6, fp12_conj(a)));
}

TEST(Fp12, CyclotomicSquaringOnTheCyclotomicSubgroup) {
    Fp12 a = arbitrary_fp12(6);
    EXPECT_FALSE(fp12_is_cyclotomic(a));
    EXPECT_FALSE(fp12_is_cyclotomic(fp12_zero()));
    // a^((p^6 - 1)(p^2 + 1)) is cyclotomic
    Fp12 g = fp12_mul(fp12_conj(a), fp12_inv(a));
    g = fp12_mul(fp12_frob(g, 2), g);
    ASSERT_TRUE(fp12_is_cyclotomic(g));
    EXPECT_TRUE(fp12_eq(fp12_cyclotomic_sqr(g), fp12_sqr(g)));
    EXPECT_TRUE(fp12_eq(fp12_conj(g), fp12_inv(g)));
    EXPECT_FALSE(gt_is_member(g)) << "cyclotomic but of order not dividing r";
}
