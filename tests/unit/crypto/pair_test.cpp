#include "crypto/pair.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;
using namespace testcurve;

namespace {

const std::string kOneHex = std::string(95, '0') + "1" + std::string(11 * 96, '0');

// The reference library writes some zero components as p; we write 0.
std::string normal_form(std::string h) {
    for (size_t i = 0; i + 96 <= h.size(); i += 96)
        if (h.compare(i, 96, kPHex) == 0) h.replace(i, 96, std::string(96, '0'));
    return h;
}

}  // namespace

TEST(Pair, ReferenceVectors) {
    auto v = testjson::load_vectors("pair.json");
    int checked = 0;
    for (const auto& c : v["cases"].items) {
        const std::string op = c["op"].str();
        SCOPED_TRACE(op);
        if (op == "pair" || op == "pair_generators") {
            EXPECT_EQ(enc(pair(dec_ecp2(c["q"].str()), dec_ecp(c["p"].str()))), c["result"].str());
        } else if (op == "gtpow") {
            EXPECT_EQ(enc(pow(dec_fp12(c["base"].str()), c["scalar"].str())), c["result"].str());
        } else if (op == "fp12_sqr") {
            EXPECT_EQ(enc(fp12_sqr(dec_fp12(c["a"].str()))), normal_form(c["result"].str()));
        } else if (op == "fp12_inv") {
            EXPECT_EQ(enc(fp12_inv(dec_fp12(c["a"].str()))), normal_form(c["result"].str()));
        } else if (op == "fp12_mul") {
            EXPECT_EQ(enc(fp12_mul(dec_fp12(c["a"].str()), dec_fp12(c["b"].str()))), normal_form(c["result"].str()));
        } else if (op == "miller_loop_only") {
            // Our Miller loop scales its lines differently; the final exponentiation removes that.
            Fp12 ours = miller_loop(dec_ecp2(c["q"].str()), dec_ecp(c["p"].str()));
            EXPECT_TRUE(fp12_eq(final_exp(ours), final_exp(dec_fp12(c["result"].str()))));
        } else if (op == "pair_with_infinity") {
            // Decision: a pairing with infinity is the identity (the library returns 0 for some).
            EXPECT_TRUE(c["is_one"].boolean);
            Ecp2 q = c["q"].str() == "generator" ? ecp2_generator() : dec_ecp2(c["q"].str());
            EXPECT_EQ(enc(pair(q, dec_ecp(c["p"].str()))), kOneHex);
        } else {
            ADD_FAILURE() << "unknown op";
            continue;
        }
        checked++;
    }
    EXPECT_EQ(checked, int(v["cases"].items.size()));
}

TEST(Pair, InfinityAndSmallOrderInputsGiveTheIdentity) {
    Ecp2 q = ecp2_generator();
    Ecp p = ecp_generator();
    Ecp order3 = dec_ecp("02" + std::string(96, '0'));
    EXPECT_EQ(enc(pair(q, ecp_infinity())), kOneHex);
    EXPECT_EQ(enc(pair(ecp2_infinity(), p)), kOneHex);
    EXPECT_EQ(enc(pair(ecp2_infinity(), ecp_infinity())), kOneHex);
    EXPECT_EQ(enc(pair(ecp2_infinity(), order3)), kOneHex);
    EXPECT_EQ(enc(pair(q, order3)), kOneHex);
    // A projective infinity made by arithmetic
    EXPECT_EQ(enc(pair(ecp2_sub(q, q), p)), kOneHex);
}

TEST(Pair, Bilinearity) {
    Ecp2 q = ecp2_generator();
    Ecp p = ecp_generator();
    const std::string a = "30f102d9aa4f1a6bc1f8e2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7";
    const std::string b = "0b328b51784e1c3d2a9f8e7d6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a39";
    // a·b mod r
    const std::string ab = "6fc8fec5a2d011d1adfe8917f6c7bcd31323c379570527b507ad314f718b607f";
    Fp12 e = pair(q, p);
    Fp12 left = pair(mul(q, b), mul(p, a));
    EXPECT_TRUE(fp12_eq(left, pow(e, ab)));
    EXPECT_TRUE(fp12_eq(left, pair(mul(q, a), mul(p, b))));
    EXPECT_FALSE(fp12_is_one(e));
    EXPECT_TRUE(fp12_is_one(pow(e, kRHex)));
    EXPECT_TRUE(gt_is_member(e));
    Fp12 product = fp12_mul(e, pair(q, ecp_neg(p)));
    EXPECT_EQ(enc(product), kOneHex);
    EXPECT_TRUE(fp12_eq(fp12_mul(e, fp12_inv(e)), product));
    EXPECT_TRUE(fp12_eq(pow(e, a), pair(q, mul(p, a))));
    // Points built by mapit pair bilinearly too
    std::vector<uint8_t> h(64, 9);
    Ecp2 hq = ecp2_mapit(h.data(), h.size());
    Ecp hp = ecp_mapit(h.data(), h.size());
    EXPECT_TRUE(fp12_eq(pair(mul(hq, "05"), hp), pow(pair(hq, hp), "05")));
    EXPECT_TRUE(fp12_eq(pair(hq, ecp_add(hp, p)), fp12_mul(pair(hq, hp), pair(hq, p))));
}

TEST(Pair, PointsOutsideTheSubgroupsFollowTheSameFormula) {
    // (4, even y) on the curve and the twist point with X = 1 + i, both outside
    // G1 and G2; the value was computed independently from the textbook Miller
    // function and the same final exponent.
    Ecp p = g1_outside();
    Ecp2 q = g2_outside();
    ASSERT_TRUE(fp2_eq(q.x, Fp2{kFpOne, kFpOne}));
    EXPECT_EQ(enc(pair(q, p)),
        "19baf71313d7f525f9f6358df1bc08643f9134d1eae1033e93202c92939bd4a9ced69392c51f22f909536669640c9ed6"
        "0e786ddcac62e4e000303863766a848fad3bc8b994b6f306af1bb09603032e8922182966939df0bf760afb2b1765b5d6"
        "0cff2e6cec71914110d4758d70de80130c4fd790b2d3345b14c2ee5a66056e7984b463c13290c8b0da1849185df9ccf4"
        "0db82d12bf3bac27077e00ec0469f264aca7cc2a234a504929982250f1d1e6c89eb28454e36b370cac88ff3e6741f843"
        "0ea35ae91539c4482792b6111ccb5585be26038a657726336c2a91c6fc165119f5e890cb2b3768f6ef5343b30e13688f"
        "173c9234a4f7b4210d1438f6add733bfbb41abf0a142255b532d0d4d49a1f7a0349b4e53726212e844edf2383c9480f3"
        "1250ed043058766005fcd76e9cb9c0ffe83ed13aedc40d09509409784a89d880f339b8167b34b14cbbf4659a3da113d1"
        "04165aee2fcbe00cec5757d352234c89aa3cf9dc1c26226daebf13ab6d4dc4c2da9b19355458c4922ca666a1b2758ae7"
        "1045cdc260dbf79c9313ba6aa5a1fb0b49173a8e4e4084e72ef2c741271c718d665a54be28d738021f194f4b70163c85"
        "13fefc9ef0ccc111600d7a0d2904905d3d729c90204a9dfa9d2f6f99cb8748dd95bcd18f5c20506bb736b2361f313d51"
        "0b2355a122bd5531163ae2914e4f4dd354249b18bea90ee4ea8a3846684c4a51b003b3c3fd2b8e0d15487d8901a8b8f2"
        "0dadd50d8b2a7a755bfe29691bf9034bd7455e9ce67b8953f024580af84a10c1c46b8787e84db112fd3665ed6376a81e");
    // A projective and an affine form of the same point give the same value.
    Ecp p3 = ecp_add(ecp_dbl(p), p);
    EXPECT_TRUE(fp12_eq(pair(q, p3), pair(q, ecp_affine(p3))));
}

namespace {

// Pairs of every kind: members of both groups, points outside them, infinity on either
// side, projective forms; more than one batch of the side-by-side Miller loops.
struct Pairs {
    std::vector<Ecp2> q;
    std::vector<Ecp> p;
};

Pairs mixed_pairs() {
    std::vector<uint8_t> h(64, 3);
    Ecp2 g2 = ecp2_generator(), hq = ecp2_mapit(h.data(), h.size());
    Ecp g1 = ecp_generator(), hp = ecp_mapit(h.data(), h.size());
    Ecp order3 = dec_ecp("02" + std::string(96, '0'));
    Pairs v;
    auto add = [&](const Ecp2& q, const Ecp& p) {
        v.q.push_back(q);
        v.p.push_back(p);
    };
    add(g2, g1);
    add(mul(hq, "0b"), hp);
    add(g2_outside(), g1);
    add(g2, g1_outside());
    add(ecp2_infinity(), g1);
    add(ecp2_add(ecp2_dbl(hq), g2), ecp_add(ecp_dbl(hp), g1));  // projective
    add(g2_outside(), g1_outside());
    add(hq, ecp_infinity());
    add(g2, order3);
    add(ecp2_neg(hq), mul(g1, "1234"));
    add(ecp2_sub(g2, g2), hp);  // a projective infinity
    add(mul(g2, "77"), ecp_neg(hp));
    return v;
}

}  // namespace

TEST(PairProduct, EqualsTheProductOfSinglePairings) {
    Pairs v = mixed_pairs();
    for (size_t n : {0, 1, 2, 3, 7, 8, 9, 12}) {
        SCOPED_TRACE(n);
        Fp12 want = kFp12One;
        for (size_t k = 0; k < n; k++) want = fp12_mul(want, pair(v.q[k], v.p[k]));
        EXPECT_EQ(enc(pair_product(v.q.data(), v.p.data(), n)), enc(want));
    }
    // Any order of the pairs
    std::reverse(v.q.begin(), v.q.end());
    std::reverse(v.p.begin(), v.p.end());
    Fp12 want = kFp12One;
    for (size_t k = 0; k < v.q.size(); k++) want = fp12_mul(want, pair(v.q[k], v.p[k]));
    EXPECT_EQ(enc(pair_product(v.q.data(), v.p.data(), v.q.size())), enc(want));
}

TEST(PairProduct, MillerLoopsSideBySideMultiply) {
    Pairs all = mixed_pairs();
    Pairs v;  // the finite pairs, affine
    for (size_t k = 0; k < all.q.size(); k++) {
        if (ecp2_is_inf(all.q[k]) || ecp_is_inf(all.p[k])) continue;
        v.q.push_back(ecp2_affine(all.q[k]));
        v.p.push_back(ecp_affine(all.p[k]));
    }
    ASSERT_GT(v.q.size(), 8u);
    for (size_t n = 0; n <= v.q.size(); n++) {
        SCOPED_TRACE(n);
        Fp12 want = kFp12One;
        for (size_t k = 0; k < n; k++) want = fp12_mul(want, miller_loop(v.q[k], v.p[k]));
        EXPECT_EQ(enc(miller_loop_product(v.q.data(), v.p.data(), n)), enc(want));
    }
}

// e(A, B) = e(C, D) exactly when e(A, B)·e(C, -D) = 1, for members, non-members and
// infinity alike, as long as e(C, D) is not 0 (it never is with C = G2's generator).
TEST(PairProduct, DecidesTheEqualityOfTwoPairings) {
    Pairs v = mixed_pairs();
    const Ecp2 g2 = ecp2_generator();
    int equal = 0;
    for (size_t i = 0; i < v.q.size(); i++)
        for (const Ecp& d : {v.p[i], ecp_dbl(v.p[i]), ecp_infinity(), g1_outside(), ecp_neg(v.p[i])}) {
            SCOPED_TRACE(i);
            Fp12 right = pair(g2, d);
            ASSERT_FALSE(fp12_eq(right, fp12_zero()));
            bool want = fp12_eq(pair(v.q[i], v.p[i]), right);
            Ecp2 qs[2] = {v.q[i], g2};
            Ecp ps[2] = {v.p[i], ecp_neg(d)};
            EXPECT_EQ(fp12_is_one(pair_product(qs, ps, 2)), want);
            equal += want;
        }
    EXPECT_GE(equal, 3);  // the generators' own pair, and the ones with infinity
}

namespace {

// The final exponentiation as first written, with full cyclotomic squarings: the reference
// for the compressed ones.
Fp12 pow_u_reference(const Fp12& x, int shift) {
    const uint64_t e = 0xd201000000010000ULL >> shift;
    Fp12 r = x;
    for (int i = 62 - shift; i >= 0; i--) {
        r = fp12_cyclotomic_sqr(r);
        if ((e >> i) & 1) r = fp12_mul(r, x);
    }
    return fp12_conj(r);
}

Fp12 final_exp_reference(const Fp12& f) {
    Fp12 g = fp12_mul(fp12_conj(f), fp12_inv(f));
    g = fp12_mul(fp12_frob(g, 2), g);
    Fp12 y0 = fp12_cyclotomic_sqr(g);
    Fp12 y1 = pow_u_reference(y0, 0);
    Fp12 y2 = pow_u_reference(y1, 1);
    y1 = fp12_mul(fp12_conj(fp12_mul(y1, fp12_conj(g))), y2);
    y2 = pow_u_reference(y1, 0);
    Fp12 y3 = fp12_mul(pow_u_reference(y2, 0), fp12_conj(y1));
    y1 = fp12_mul(fp12_frob(y1, 3), fp12_frob(y2, 2));
    y2 = fp12_mul(fp12_mul(pow_u_reference(y3, 0), y0), g);
    return fp12_mul(fp12_mul(y1, y2), fp12_frob(y3, 1));
}

}  // namespace

TEST(FinalExp, AgreesWithTheReferenceChain) {
    Pairs v = mixed_pairs();
    std::vector<Fp12> inputs = {kFp12One, fp12_zero(), arbitrary_fp12(5), arbitrary_fp12(6)};
    for (size_t k = 0; k < v.q.size(); k++)
        if (!ecp2_is_inf(v.q[k]) && !ecp_is_inf(v.p[k]))
            inputs.push_back(miller_loop(ecp2_affine(v.q[k]), ecp_affine(v.p[k])));
    // Elements of the subfields Fp6 and Fp4 (the coefficient of w is 0 all along)
    Fp12 a = arbitrary_fp12(7);
    inputs.push_back(Fp12{a.c0, fp6_zero()});
    Fp12 fp4 = fp12_zero();
    fp4.c0.c0 = a.c0.c1;
    fp4.c1.c1 = a.c1.c2;
    inputs.push_back(fp4);
    for (size_t i = 0; i < inputs.size(); i++) EXPECT_EQ(enc(final_exp(inputs[i])), enc(final_exp_reference(inputs[i]))) << i;
    // Membership in GT takes a power by u too
    for (size_t i = 0; i < inputs.size(); i++) {
        Fp12 e = final_exp(inputs[i]);
        bool want = fp12_is_cyclotomic(e) && fp12_eq(fp12_frob(e, 1), pow_u_reference(e, 0));
        EXPECT_EQ(gt_is_member(e), want) << i;
    }
}

TEST(GtPow, GtElementsUseTheExponentModR) {
    Fp12 e = pair(ecp2_generator(), ecp_generator());
    EXPECT_EQ(enc(pow(e, "")), kOneHex);
    EXPECT_EQ(enc(pow(e, "00")), kOneHex);
    EXPECT_TRUE(fp12_eq(pow(e, "01"), e));
    EXPECT_TRUE(fp12_eq(pow(e, "02"), fp12_sqr(e)));
    EXPECT_TRUE(fp12_eq(pow(e, "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000006"), pow(e, "05")));
    // 2^408 - 1 (51 bytes) against its residue mod r
    EXPECT_TRUE(fp12_eq(pow(e, std::string(102, 'f')),
                        pow(e, "51d9464dd3e50dc9dde52a5df3e60784c4ff464bc929e6f01c5d23af2c9afbc1")));
    // 2^256 - 1 (32 bytes, two subtractions of r) against its residue
    EXPECT_TRUE(fp12_eq(pow(e, std::string(64, 'f')),
                        pow(e, "1824b159acc5056f998c4fefecbc4ff55884b7fa0003480200000001fffffffd")));
    // r - 1 gives the inverse
    EXPECT_TRUE(fp12_eq(pow(e, "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000000"), fp12_conj(e)));
}

TEST(GtPow, OtherValuesGetThePlainPower) {
    Fp12 x = arbitrary_fp12(7);
    ASSERT_FALSE(gt_is_member(x));
    EXPECT_EQ(enc(pow(x, "00")), kOneHex);
    EXPECT_TRUE(fp12_eq(pow(x, "01"), x));
    EXPECT_TRUE(fp12_eq(pow(x, "02"), fp12_sqr(x)));
    Fp12 x5 = fp12_mul(fp12_sqr(fp12_sqr(x)), x);
    EXPECT_TRUE(fp12_eq(pow(x, "05"), x5));
    EXPECT_TRUE(fp12_eq(pow(x, "0105"), fp12_mul(pow(x, "0100"), x5)));
    EXPECT_FALSE(fp12_is_one(pow(x, kRHex)));
    EXPECT_TRUE(fp12_eq(pow(fp12_zero(), "07"), fp12_zero()));
    EXPECT_EQ(enc(pow(fp12_zero(), "00")), kOneHex);
    // Cyclotomic but outside GT: still the plain power.
    Fp12 g = fp12_mul(fp12_conj(x), fp12_inv(x));
    g = fp12_mul(fp12_frob(g, 2), g);
    ASSERT_TRUE(fp12_is_cyclotomic(g));
    Fp12 g5 = fp12_mul(fp12_sqr(fp12_sqr(g)), g);
    EXPECT_TRUE(fp12_eq(pow(g, "05"), g5));
    EXPECT_TRUE(fp12_eq(pow(g, "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000006"),
                        fp12_mul(pow(g, kRHex), g5)));
}
