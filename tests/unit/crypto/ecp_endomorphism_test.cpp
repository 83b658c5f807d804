// The G1 paths that rest on the endomorphism φ(x, y) = (βx, y): the multiplication of points
// of G1 (the generator's and the others'), the membership test that chooses it, and the
// validation by (1 - u)·P. Each is checked against the plain definitions: double-and-add,
// r·P and h1·P.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crypto/ecp.h"
#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;
using testjson::unhex;
using namespace testcurve;

namespace {

const std::string kH1Hex = "396c8c005555e1568c00aaab0000aaab";

// (0, 2): a point of order 3, outside G1.
Ecp order3() { return dec_ecp("02" + std::string(96, '0')); }

// Points of G1 other than the generator: small multiples, a hashed point, a large multiple.
std::vector<Ecp> g1_points() {
    Ecp g = ecp_generator();
    uint8_t h[64];
    for (int i = 0; i < 64; i++) h[i] = uint8_t(i * 7 + 1);
    return {ecp_dbl(g), mul(g, "05"), ecp_mapit(h, sizeof h), mul(g, kRHex.substr(0, 40)),
            ecp_neg(g)};
}

// Points of E outside G1: with a G1 part (x = 4, and G plus a point of order 3) and without
// one (the order-3 point, and r·Q, which lies in the part of order dividing h1).
std::vector<Ecp> outside_points() {
    Ecp r_q = mul(g1_outside(), kRHex);
    return {g1_outside(), ecp_add(ecp_generator(), order3()), order3(), r_q};
}

std::vector<std::vector<uint8_t>> edge_scalars() {
    std::vector<std::string> hexes = {
        "", "00", "01", "02", "ff",
        "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000000",  // r - 1
        kRHex,                                                             // r
        "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000002",  // r + 1
        "e7db4ea6533afa906673b0101343b00aa77b4805fffcb7fdfffffffe00000002",  // 2r
        std::string(64, 'f'),                                              // 2^256 - 1
        "d201000000010000",                                                // |u|
        "ffffffffffffffff" + std::string(16, '0'),                        // digit borrow patterns
        std::string(96, 'f'),                                              // 48 bytes
        "01" + std::string(64, '0'),                                       // 2^256, 33 bytes
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
    };
    std::vector<std::vector<uint8_t>> out;
    for (const auto& h : hexes) out.push_back(unhex(h));
    return out;
}

std::vector<std::vector<uint8_t>> random_scalars(size_t count, size_t len, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::vector<uint8_t>> out(count, std::vector<uint8_t>(len));
    for (auto& e : out)
        for (auto& b : e) b = uint8_t(rng());
    return out;
}

std::vector<std::vector<uint8_t>> all_scalars() {
    auto out = edge_scalars();
    for (auto& e : random_scalars(12, 32, 1)) out.push_back(e);
    for (auto& e : random_scalars(4, 64, 2)) out.push_back(e);
    return out;
}

}  // namespace

TEST(EcpEndomorphism, MultiplicationOfG1PointsMatchesDoubleAndAdd) {
    std::vector<Ecp> points = g1_points();
    points.push_back(ecp_generator());
    for (const auto& e : all_scalars()) {
        for (const Ecp& p : points) {
            Ecp got = ecp_mul(p, e.data(), e.size());
            EXPECT_TRUE(ecp_eq(got, mul_reference(p, e))) << testjson::hex(e.data(), e.size());
            EXPECT_TRUE(ecp_is_inf(got) || fp_eq(got.z, kFpOne)) << "finite results are affine";
        }
    }
}

TEST(EcpEndomorphism, EndomorphismPathAgreesWithTheWindowedPath) {
    // P + T, T of order 3, lies outside G1 and so takes the windowed path; e·P then is
    // e·(P + T) - e·T, both computed without the endomorphism.
    const Ecp t = order3();
    for (const auto& e : all_scalars()) {
        for (const Ecp& p : {ecp_generator(), mul(ecp_generator(), "0123456789")}) {
            Ecp windowed = ecp_sub(ecp_mul(ecp_add(p, t), e.data(), e.size()), ecp_mul(t, e.data(), e.size()));
            EXPECT_EQ(enc(ecp_mul(p, e.data(), e.size())), enc(windowed)) << testjson::hex(e.data(), e.size());
        }
    }
}

TEST(EcpEndomorphism, MultiplicationOfOtherPointsMatchesDoubleAndAdd) {
    for (const auto& e : edge_scalars())
        for (const Ecp& p : outside_points())
            EXPECT_TRUE(ecp_eq(ecp_mul(p, e.data(), e.size()), mul_reference(p, e)));
}

TEST(EcpEndomorphism, MembershipTestAgreesWithTheGroupOrder) {
    const auto r = unhex(kRHex);
    for (const Ecp& p : g1_points()) EXPECT_TRUE(ecp_in_g1(p));
    EXPECT_TRUE(ecp_in_g1(ecp_generator()));
    EXPECT_TRUE(ecp_in_g1(ecp_infinity()));
    for (const Ecp& p : outside_points()) {
        EXPECT_FALSE(ecp_is_inf(mul_reference(p, r)));
        EXPECT_FALSE(ecp_in_g1(p));
    }
    // Points taken straight from small x.
    for (uint8_t x = 0; x <= 40; x++) {
        Ecp p;
        if (ecp_setx(p, &x, 1, 0) != Status::ok) continue;
        EXPECT_EQ(ecp_in_g1(p), ecp_is_inf(mul_reference(p, r))) << int(x);
    }
    Ecp off_curve = ecp_generator();
    off_curve.y = fp_add(off_curve.y, kFpOne);
    EXPECT_FALSE(ecp_in_g1(off_curve));
}

TEST(EcpEndomorphism, ValidationAgreesWithTheCofactorTest) {
    const auto h1 = unhex(kH1Hex);
    std::vector<Ecp> points = g1_points();
    for (const Ecp& p : outside_points()) points.push_back(p);
    for (uint8_t x = 0; x <= 20; x++) {
        Ecp p;
        if (ecp_setx(p, &x, 1, x & 1) == Status::ok) points.push_back(p);
    }
    for (const Ecp& p : points) {
        const bool want = !ecp_is_inf(mul_reference(p, h1));
        for (bool compress : {true, false}) {
            auto b = unhex(enc(p, compress));
            EXPECT_EQ(ecp_validate(b.data(), b.size()) == Status::ok, want) << enc(p, compress);
        }
    }
    // What the validation rests on: (1 - u)·P lies in G1 for every point P of E.
    const auto r = unhex(kRHex);
    for (const Ecp& p : points) EXPECT_TRUE(ecp_is_inf(mul_reference(mul(p, "d201000000010001"), r))) << enc(p);
}
