/*
 * Checks the arithmetic of the degree-12 extension field: its byte encoding, the field laws, the
 * Frobenius maps and the faster squarings that are valid only on the cyclotomic subgroup. Special
 * forms are compared with general ones, such as the sparse product with the full product and the
 * compressed squaring with the full cyclotomic one. Subgroup elements are made from arbitrary ones
 * by the power (p^6 - 1)(p^2 + 1), or taken from a pairing when a member of GT is needed.
 */
#include "crypto/fp12.h"
#include "crypto/pair.h"

#include <gtest/gtest.h>

#include <vector>

#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;
using namespace testcurve;

namespace {

// A compressed form as the Fp12 with only those four coefficients, to compare encodings.
Fp12 fp12_compress_check(const Fp12Compressed& c) {
    // The slots c0.c0 and c1.c1 stay zero, as the compressed form does not hold them and
    // fp12_decompress has to rebuild them.
    Fp12 r = fp12_zero();
    r.c1.c0 = c.g2;
    r.c0.c2 = c.g3;
    r.c0.c1 = c.g4;
    r.c1.c2 = c.g5;
    return r;
}

}  // namespace

TEST(Fp12, EncodingRoundTripAndComponentOrder) {
    // The element w (coefficient 1 at w^1) is the fifth component, b.a.a.
    Fp12 w = fp12_zero();
    w.c1.c0 = kFp2One;
    std::string e = enc(w);
    // Each component takes 96 digits. By nesting order c1.c0 would start at index 6, after the
    // three Fp2 of c0, but it is written at index 4: the encoder permutes the coefficients, and
    // code that copies the struct in order would not match.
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

// A valid encoding has exactly 12·48 = 576 bytes, so 575, 577 and 0 must all fail.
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
        // Overwrites one component with p, at the start, in the middle and at the end (k = 11
        // covers bytes 528 to 575). A decoder that reduced would read p as 0 and accept it.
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
    // Zero has no inverse; by convention fp12_inv returns zero, as fp_inv does.
    EXPECT_TRUE(fp12_eq(fp12_inv(fp12_zero()), fp12_zero()));
    EXPECT_TRUE(fp12_eq(fp12_mul(a, b), fp12_mul(b, a)));
    EXPECT_TRUE(fp12_eq(fp12_inv(fp12_mul(a, b)), fp12_mul(fp12_inv(a), fp12_inv(b))));
    // The sparse product takes three coefficients, those at places 0, 1 and 4 when c0 and then c1
    // are counted in threes. The lambda builds the same factor in full, with zeros elsewhere.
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
    // Only the first map is compared with a real exponentiation. The second and third are then
    // checked as compositions of lower ones, so an error in the constants of either shows up on
    // its own.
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
    // Zero satisfies g^(p^4)·g = g^(p^2), the relation that marks cyclotomic elements, because
    // both sides are 0. It therefore needs a refusal of its own.
    EXPECT_FALSE(fp12_is_cyclotomic(fp12_zero()));
    // a^((p^6 - 1)(p^2 + 1)) is cyclotomic
    Fp12 g = fp12_mul(fp12_conj(a), fp12_inv(a));
    g = fp12_mul(fp12_frob(g, 2), g);
    ASSERT_TRUE(fp12_is_cyclotomic(g));
    EXPECT_TRUE(fp12_eq(fp12_cyclotomic_sqr(g), fp12_sqr(g)));
    // The order of g divides p^4 - p^2 + 1, which divides p^6 + 1, so the p^6-th power, the
    // conjugate, is the inverse. This fails for a general element.
    EXPECT_TRUE(fp12_eq(fp12_conj(g), fp12_inv(g)));
    EXPECT_FALSE(gt_is_member(g)) << "cyclotomic but of order not dividing r";
}

// The compressed squarings give the four coefficients the full cyclotomic squaring gives,
// and the compressed form of a cyclotomic element gives the element back.
TEST(Fp12, CompressedSquaringsOfCyclotomicElements) {
    Fp12 x = arbitrary_fp12(3);
    Fp12 g = fp12_mul(fp12_conj(x), fp12_inv(x));
    g = fp12_mul(fp12_frob(g, 2), g);  // cyclotomic, outside GT
    std::vector<Fp12> elements = {g, pair(ecp2_generator(), ecp_generator())};
    std::vector<Fp12Compressed> compressed;
    std::vector<Fp12> want;
    // The loop variable is a copy, because the body replaces y by its cube: each start gives y,
    // y^3, y^9 and y^27, and so eight elements in all.
    for (Fp12 y : elements)
        for (int k = 0; k < 4; k++) {
            Fp12Compressed c = fp12_compress(y);
            Fp12 sq = fp12_cyclotomic_sqr(y);
            EXPECT_EQ(enc(fp12_compress_check(fp12_compressed_sqr(c))), enc(fp12_compress_check(fp12_compress(sq))));
            compressed.push_back(c);
            want.push_back(y);
            y = fp12_mul(sq, y);
        }
    std::vector<Fp12> got(compressed.size());
    // All eight are decompressed in one call, so a result written to the wrong place shows up in
    // the comparison by index.
    ASSERT_TRUE(fp12_decompress(got.data(), compressed.data(), compressed.size()));
    for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(enc(got[i]), enc(want[i])) << i;
    // The identity has no coefficient of w: refused, as any such element is.
    Fp12Compressed one = fp12_compress(kFp12One);
    // Filled with an unrelated value first, so that the last check can show that a refusal leaves
    // the output untouched.
    Fp12 out = arbitrary_fp12(4);
    const std::string before = enc(out);
    EXPECT_FALSE(fp12_decompress(&out, &one, 1));
    EXPECT_EQ(enc(out), before);
}
