/*
 * Checks the base field Fp and its quadratic extension Fp2: decoding and reduction of byte
 * strings, field laws, square roots and the agreement of alternative implementations. Where two
 * routines compute the same thing, such as the run-time and portable products or the constant-time
 * and variable-time inversions, one serves as the reference for the other. Long chains feed each
 * result into the next input to reach many values without a random source, and edge values are
 * added by hand.
 */
#include "crypto/fp.h"
#include "crypto/fp2.h"

#include <gtest/gtest.h>

#include <vector>

#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;
using namespace testcurve;

namespace {

// Reads h as a big-endian number, padded on the left to 48 bytes. It may have at most 96 digits,
// as a longer one would make the unsigned subtraction wrap. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value.
Fp fp_of(const std::string& h) {
    auto b = unhex(std::string(96 - h.size(), '0') + h);
    Fp r;
    EXPECT_EQ(fp_from_bytes(r, b.data()), Status::ok);
    return r;
}

// Goes through the byte decoder because the limbs of an Fp are in Montgomery form, so v cannot
// simply be stored in the lowest limb. The bytes are big-endian: for v = 5 only b[7] is set.
Fp small(uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; i++) b[i] = uint8_t(v >> (56 - 8 * i));
    return fp_from_bytes_any(b, 8);
}

}  // namespace

TEST(Fp, EncodingIsCanonicalAndRefusesNumbersAtOrAboveP) {
    auto p = unhex(kPHex);
    Fp r = kFpOne;
    EXPECT_NE(fp_from_bytes(r, p.data()), Status::ok);
    EXPECT_TRUE(fp_eq(r, kFpOne)) << "a refused decode leaves the output alone";
    // p is odd, so the last byte is not zero and no borrow is needed. The result is the largest
    // number the decoder accepts, and adding one to it wraps to zero.
    p[47] -= 1;  // p - 1
    ASSERT_EQ(fp_from_bytes(r, p.data()), Status::ok);
    EXPECT_EQ(fp_hex(r), hex(p));
    EXPECT_TRUE(fp_is_zero(fp_add(r, kFpOne)));
    std::vector<uint8_t> ff(48, 0xff);
    EXPECT_NE(fp_from_bytes(r, ff.data()), Status::ok);
}

TEST(Fp, ReductionOfLongNumbers) {
    auto p = unhex(kPHex);
    EXPECT_TRUE(fp_is_zero(fp_from_bytes_mod(p.data())));
    EXPECT_TRUE(fp_is_zero(fp_from_bytes_any(p.data(), p.size())));
    // p·2^8 + 5 in 49 bytes, and 2^384 - 1
    std::vector<uint8_t> long_form = p;
    // Appending a byte multiplies the number by 256 and adds the byte, so the multiple of p
    // vanishes and 5 remains.
    long_form.push_back(5);
    EXPECT_EQ(fp_hex(fp_from_bytes_any(long_form.data(), long_form.size())), fp_hex(small(5)));
    std::vector<uint8_t> ff(48, 0xff);
    Fp m = fp_from_bytes_mod(ff.data());
    // 2^384 - 1 mod p computed independently as 2^384 mod p minus 1
    EXPECT_EQ(fp_hex(m), "15f65ec3fa80e4935c071a97a256ec6d77ce5853705257455f48985753c758baebf4000bc40c0002760900000002fffc");
    EXPECT_TRUE(fp_is_zero(fp_from_bytes_any(nullptr, 0)));
    // 9p + 5 < 2^384
    auto nine_p_5 = unhex("ea09a13c057f1b6ca3f8e5685da913928831a7ac8fada8baa0b767a8ac38a745140bfff43bf3fffd89f6fffffffd0008");
    // A 48-byte number can hold p up to nine times, so one conditional subtraction is not enough
    // to reduce it. This input and 2^384 - 1 both have the largest quotient, 9.
    EXPECT_EQ(fp_hex(fp_from_bytes_mod(nine_p_5.data())), fp_hex(small(5)));
}

TEST(Fp, FieldIdentities) {
    Fp a = fp_of("17f1d3a73197d7942695638c4fa9ac0fc3688c4f9774b905a14e3a3f171bac586c55e83ff97a1aeffb3af00adb22c6bb");
    Fp b = fp_of("08b3f481e3aaa0f1a09e30ed741d8ae4fcf5e095d5d00af600db18cb2c04b3edd03cc744a2888ae40caa232946c5e7e1");
    EXPECT_TRUE(fp_eq(fp_mul(a, fp_inv(a)), kFpOne));
    EXPECT_TRUE(fp_is_zero(fp_inv(fp_zero())));
    EXPECT_TRUE(fp_eq(fp_sub(fp_add(a, b), b), a));
    EXPECT_TRUE(fp_eq(fp_add(fp_half(a), fp_half(a)), a));
    EXPECT_TRUE(fp_eq(fp_mul(fp_add(a, b), fp_sub(a, b)), fp_sub(fp_sqr(a), fp_sqr(b))));
    EXPECT_TRUE(fp_is_zero(fp_add(a, fp_neg(a))));
    // The negative of zero must be 0 and not p, which would be the same residue in an unreduced
    // form.
    EXPECT_TRUE(fp_is_zero(fp_neg(fp_zero())));
}

// As -1 is not a square modulo p, exactly one of the two roots of a non-zero square is itself a
// square, and fp_sqrt returns that one. For 4 this is -2, since 2 is a non-square. Zero does not
// count as a square, so callers must treat it apart.
TEST(Fp, SquareRootIsTheRootThatIsASquare) {
    EXPECT_EQ(fp_hex(fp_sqrt(small(4))), fp_hex(fp_neg(small(2))));
    EXPECT_FALSE(fp_is_square(fp_zero()));
    EXPECT_FALSE(fp_is_square(fp_neg(kFpOne)));
    for (uint64_t v : {3u, 5u, 7u, 11u, 1234567u}) {
        Fp a = small(v);
        Fp sq = fp_sqr(a);
        Fp root = fp_sqrt(sq);
        EXPECT_TRUE(fp_eq(fp_sqr(root), sq));
        EXPECT_TRUE(fp_is_square(root));
    }
}

TEST(Fp2, SquareRootFollowsTheReferenceChoice) {
    Fp2 root;
    ASSERT_EQ(fp2_sqrt(root, Fp2{small(7), fp_zero()}), Status::ok);
    EXPECT_EQ(fp_hex(root.c0),
              "1894aa9d7ffdaac69f849ff2f75185eb7ab116c7001fc17dec78bc796d50e1ca02c735a1513843710237542080160d3c");
    EXPECT_TRUE(fp_is_zero(root.c1));
    // -1 is a square of Fp2 (i^2) but its real part is a non-square of Fp: refused.
    EXPECT_NE(fp2_sqrt(root, Fp2{fp_neg(kFpOne), fp_zero()}), Status::ok);
    // Traced through the reference form below: the norm is 4 and its root is -2, so the first
    // candidate is (2 - 2)/2 = 0 and the second (2 + 2)/2 = 2. Neither counts as a square, and the
    // input is refused.
    EXPECT_NE(fp2_sqrt(root, Fp2{small(2), fp_zero()}), Status::ok);
    // Zero is accepted with root zero, although fp_is_square refuses zero, so fp2_sqrt has to
    // handle it before any such test.
    ASSERT_EQ(fp2_sqrt(root, fp2_zero()), Status::ok);
    EXPECT_TRUE(fp2_is_zero(root));
    Fp2 a{small(12345), small(678)};
    Fp2 sq = fp2_sqr(a);
    ASSERT_EQ(fp2_sqrt(root, sq), Status::ok);
    EXPECT_TRUE(fp2_eq(fp2_sqr(root), sq));
    EXPECT_TRUE(fp_is_square(root.c0));
}

namespace {

// The square root as first written: two roots of Fp and an inversion, each candidate of the
// real part checked. The reference for the one-power form.
Status fp2_sqrt_reference(Fp2& root, const Fp2& a) {
    // Set before any return, so a refusal leaves zero in root. The agreement test compares outputs
    // after refusals too, and so holds fp2_sqrt to the same rule.
    root = fp2_zero();
    if (fp2_is_zero(a)) return Status::ok;
    Fp n = fp_add(fp_sqr(a.c0), fp_sqr(a.c1));
    if (!fp_is_square(n)) return Status::no_square_root;
    n = fp_sqrt(n);
    // For a root c + di, c^2 - d^2 = a.c0 and c^2 + d^2 is a root of the norm, up to sign, so c^2
    // is half their sum.
    Fp t = fp_half(fp_add(a.c0, n));
    // The two candidates multiply to -a.c1^2/4, a non-square when a.c1 is not zero, so exactly one
    // of them is a square and the choice is forced. When a.c1 is zero one candidate is 0 and both
    // can fail.
    if (!fp_is_square(t)) {
        t = fp_half(fp_sub(a.c0, n));
        if (!fp_is_square(t)) return Status::no_square_root;
    }
    Fp c = fp_sqrt(t);
    // The imaginary part follows from 2cd = a.c1. The division is sound because t passed
    // fp_is_square, which refuses zero, so c is not zero.
    root = Fp2{c, fp_mul(a.c1, fp_inv(fp_dbl(c)))};
    return Status::ok;
}

}  // namespace

TEST(Fp2, SquareRootAgreesWithTheReferenceForm) {
    std::vector<Fp2> inputs = {Fp2{small(4), fp_zero()}, Fp2{small(7), fp_zero()}, Fp2{small(2), fp_zero()},
                               Fp2{fp_neg(kFpOne), fp_zero()}, Fp2{fp_zero(), small(5)}, Fp2{fp_zero(), kFpOne}};
    Fp x = small(3), y = small(11);
    for (int i = 0; i < 200; i++) {
        x = fp_add(fp_mul(x, y), kFpOne);
        y = fp_add(fp_sqr(y), x);
        inputs.push_back(Fp2{x, y});
        inputs.push_back(fp2_sqr(Fp2{y, x}));  // a square
        if (i % 20 == 0) inputs.push_back(Fp2{fp_sqr(x), fp_zero()});
    }
    int roots = 0;
    for (const Fp2& a : inputs) {
        Fp2 got, want;
        Status s = fp2_sqrt(got, a);
        ASSERT_EQ(s, fp2_sqrt_reference(want, a));
        EXPECT_TRUE(fp2_eq(got, want));
        roots += s == Status::ok;
    }
    // The 200 squares built in the loop each have a root, and some of the other inputs do as well.
    // The bound shows that the comparison did not run on refusals alone.
    EXPECT_GT(roots, 200);
}

TEST(Fp2, ArithmeticIdentities) {
    Fp2 a{small(3), small(5)}, b{small(11), small(2)};
    EXPECT_TRUE(fp2_eq(fp2_mul(a, fp2_inv(a)), kFp2One));
    EXPECT_TRUE(fp2_eq(fp2_sqr(a), fp2_mul(a, a)));
    // Multiplication by ξ = 1 + i has a shortcut: for a = 3 + 5i the result is (3 - 5) + (3 + 5)i
    // = -2 + 8i.
    EXPECT_TRUE(fp2_eq(fp2_mul_xi(a), fp2_mul(a, Fp2{kFpOne, kFpOne})));
    // i^2 = -1
    Fp2 i{fp_zero(), kFpOne};
    EXPECT_TRUE(fp2_eq(fp2_sqr(i), Fp2{fp_neg(kFpOne), fp_zero()}));
    EXPECT_TRUE(fp2_eq(fp2_mul(fp2_add(a, b), b), fp2_add(fp2_mul(a, b), fp2_sqr(b))));
}

TEST(Fp, ProductPathsAgree) {
    // The run-time product (the x86-64 mulx/adx one where the processor has it)
    // against the portable one, over a chain of values and the edges.
    std::vector<Fp> edges = {fp_zero(), kFpOne, fp_neg(kFpOne), fp_half(kFpOne), fp_neg(fp_half(kFpOne))};
    Fp x = fp_of("17f1d3a73197d7942695638c4fa9ac0fc3688c4f9774b905a14e3a3f171bac586c55e83ff97a1aeffb3af00adb22c6bb");
    Fp y = fp_of("08b3f481e3aaa0f1a09e30ed741d8ae4fcf5e095d5d00af600db18cb2c04b3edd03cc744a2888ae40caa232946c5e7e1");
    for (int i = 0; i < 20000; i++) {
        // Every 97th step takes an edge value instead of the chain's, cycling through the five of
        // them.
        Fp a = (i % 97 == 0) ? edges[(i / 97) % edges.size()] : x;
        Fp got = fp_mul(a, y), want;
        fp_detail::mont_mul_portable(want.l, a.l, y.l);
        ASSERT_TRUE(fp_eq(got, want)) << i;
        // Adding one keeps the chain alive: at i = 0 the factor is 0, so got is 0 and x becomes 1,
        // where without it x would stay at zero until the next edge value.
        x = fp_add(got, kFpOne);
        y = fp_sub(y, x);
    }
    for (const Fp& a : edges)
        for (const Fp& b : edges) {
            Fp want;
            fp_detail::mont_mul_portable(want.l, a.l, b.l);
            EXPECT_TRUE(fp_eq(fp_mul(a, b), want));
        }
}

TEST(Fp, ProductOfUnreducedSums) {
    // Factors below 2p (unreduced sums) give the fully reduced product, on both paths.
    std::vector<Fp> values = {fp_neg(kFpOne), fp_neg(fp_dbl(kFpOne)), fp_half(kFpOne), kFpOne, fp_zero()};
    Fp x = fp_of("17f1d3a73197d7942695638c4fa9ac0fc3688c4f9774b905a14e3a3f171bac586c55e83ff97a1aeffb3af00adb22c6bb");
    for (int i = 0; i < 200; i++) {
        values.push_back(x);
        x = fp_add(fp_sqr(x), kFpOne);
    }
    // Written as i + 3 < size, so that the window of four values stays in range with no unsigned
    // subtraction.
    for (size_t i = 0; i + 3 < values.size(); i++) {
        const Fp &a = values[i], &b = values[i + 1], &c = values[i + 2], &d = values[i + 3];
        Fp s1, s2, got, portable;
        // The sum is left unreduced, below 2p. That is allowed because 4p < 2^384: the product
        // stays below p·2^384, the range in which Montgomery reduction needs one final subtraction
        // at most.
        fp_detail::add_lazy(s1.l, a.l, b.l);
        fp_detail::add_lazy(s2.l, c.l, d.l);
        fp_detail::mont_mul(got.l, s1.l, s2.l);
        fp_detail::mont_mul_portable(portable.l, s1.l, s2.l);
        Fp want = fp_mul(fp_add(a, b), fp_add(c, d));
        EXPECT_TRUE(fp_eq(got, want)) << i;
        EXPECT_TRUE(fp_eq(portable, want)) << i;
    }
}

// The variable-time routines may branch on their input, so they are for public values only. They
// must still keep the conventions of the others, which is why zero is in the list: its inverse is
// zero and it is not a square.
TEST(Fp, PublicValueRoutinesAgreeWithTheConstantTimeOnes) {
    Fp x = fp_of("08b3f481e3aaa0f1a09e30ed741d8ae4fcf5e095d5d00af600db18cb2c04b3edd03cc744a2888ae40caa232946c5e7e1");
    std::vector<Fp> values = {fp_zero(), kFpOne, fp_neg(kFpOne), small(2), small(4), fp_half(kFpOne)};
    for (int i = 0; i < 300; i++) {
        values.push_back(x);
        x = fp_add(fp_mul(x, x), small(3));
    }
    for (const Fp& a : values) {
        EXPECT_TRUE(fp_eq(fp_inv_vartime(a), fp_inv(a)));
        EXPECT_EQ(fp_is_square_vartime(a), fp_is_square(a));
    }
    Fp2 z{small(9), small(13)};
    EXPECT_TRUE(fp2_eq(fp2_inv_vartime(z), fp2_inv(z)));
}
