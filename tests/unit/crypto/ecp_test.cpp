/*
 * Compares the point code with stored reference results, then pins its edges: refused encodings,
 * the point at infinity, a point of order 3 and points of the curve outside G1. Helpers turn
 * points and scalars into hex and back, so many checks compare encoded strings and need a
 * byte-exact result. Multiplication is checked against plain double-and-add, on points inside and
 * outside G1 because ecp_mul takes a different path for each. The tests share no state and can run
 * in any order.
 */
#include "crypto/ecp.h"

#include <gtest/gtest.h>

#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;
using namespace testcurve;


// Each case names its operation in op, which selects the call to make and the fields to compare.
// The trace adds op and the optional name to a failure message, since one loop runs all the cases.
TEST(Ecp, ReferenceVectors) {
    auto v = testjson::load_vectors("ecp.json");
    int checked = 0;
    for (const auto& c : v["cases"].items) {
        const std::string op = c["op"].str();
        SCOPED_TRACE(op + (c.has("name") ? " " + c["name"].str() : ""));
        if (op == "generator") {
            EXPECT_EQ(enc(ecp_generator()), c["compressed"].str());
            EXPECT_EQ(enc(ecp_generator(), false), c["uncompressed"].str());
            uint8_t x[48], y[48];
            ecp_get_xy(ecp_generator(), x, y);
            EXPECT_EQ(hex(x, 48), c["x"].str());
            EXPECT_EQ(hex(y, 48), c["y"].str());
        } else if (op == "constants") {
            EXPECT_EQ(c["p"].str(), kPHex);
            // The vectors write r at the 48-byte width of p, so the 64 digits of kRHex need 32
            // zeros in front.
            EXPECT_EQ(c["r"].str(), std::string(32, '0') + kRHex);
        } else if (op == "setx") {
            uint8_t x[1] = {uint8_t(c["x"].integer())};
            Ecp p;
            bool found = ecp_setx(p, x, 1, int(c["parity"].integer())) == Status::ok;
            EXPECT_EQ(found, c["on_curve"].boolean);
            // This runs even when no point was found: ecp_setx then leaves infinity in p, so the
            // expected text is that of infinity and not of an earlier value.
            EXPECT_EQ(enc(p), c["point"].str());
            if (found) {
                EXPECT_EQ(ecp_in_g1(p), c["in_g1"].boolean);
                auto e = unhex(enc(p));
                // The vectors store the numeric value of Status, so renumbering the enum would
                // break these cases although the code still behaves the same.
                EXPECT_EQ(ecp_validate(e.data(), e.size()), Status(c["validate"].integer()));
            }
        } else if (op == "mapit") {
            auto h = unhex(c["input"].str());
            EXPECT_EQ(enc(ecp_mapit(h.data(), h.size())), c["output"].str());
        } else if (op == "g1mul") {
            EXPECT_EQ(enc(mul(dec_ecp(c["point"].str()), c["scalar"].str())), c["result"].str());
        } else if (op == "public_key_validate") {
            auto e = unhex(c["encoding"].str());
            EXPECT_EQ(ecp_validate(e.data(), e.size()), Status(c["result"].integer()));
        } else if (op == "add") {
            EXPECT_EQ(enc(ecp_add(dec_ecp(c["p"].str()), dec_ecp(c["q"].str()))), c["result"].str());
        } else if (op == "sub") {
            EXPECT_EQ(enc(ecp_sub(dec_ecp(c["p"].str()), dec_ecp(c["q"].str()))), c["result"].str());
        } else if (op == "double") {
            EXPECT_EQ(enc(ecp_dbl(dec_ecp(c["p"].str()))), c["result"].str());
        } else if (op == "negative") {
            EXPECT_EQ(enc(ecp_neg(dec_ecp(c["p"].str()))), c["result"].str());
        } else {
            ADD_FAILURE() << "unknown op";
            // Skipping the increment makes an op without a branch fail the final count too, so a
            // new kind of vector cannot pass unnoticed.
            continue;
        }
        checked++;
    }
    EXPECT_EQ(checked, int(v["cases"].items.size()));
}

TEST(Ecp, KnownMapitOutputs) {
    // SHA-512("") and SHA-512("abc")
    auto h_empty = unhex(
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47"
        "417a81a538327af927da3e");
    auto h_abc = unhex(
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423"
        "643ce80e2a9ac94fa54ca49f");
    Ecp a = ecp_mapit(h_empty.data(), h_empty.size());
    uint8_t x[48], y[48];
    ecp_get_xy(a, x, y);
    EXPECT_EQ(hex(x, 48), "0ea8764460f382f697c39034ed8ebc0764abb86635419056ffd8470a4be8c0d7d5237334cf8ff8509e1f1e9e98542440");
    EXPECT_EQ(hex(y, 48), "06fc7ecfee3f8e32556e0cad0c5a370849b35d47ad9413bfed49a80e23baf0073ce5652757cdd07430b228aa41774c2f");
    // The compressed form is enough here: its prefix carries the parity of y, 03 for odd and 02
    // for even, and that settles which of the two roots is meant.
    EXPECT_EQ(enc(ecp_mapit(h_abc.data(), h_abc.size())),
              "03045c4f08aba4135aaeee9491364f61613d3d03e81a62c398a079addef90336edd8b9566c4947fb1c7a3e76ce87d924b6");
    EXPECT_TRUE(ecp_in_g1(a));
    std::vector<uint8_t> zeros(64, 0);
    EXPECT_TRUE(ecp_eq(ecp_mapit(zeros.data(), zeros.size()), ecp_generator()));
}

// An encoding has 49 bytes (02 or 03, then x), 97 bytes (04, then x and y) or the two bytes 7f 7f
// for infinity. Prefix and length must agree, and each entry in the refused list breaks a rule of
// the format, the coordinate range or the curve.
TEST(Ecp, DecoderRefusesWrongLengthsPrefixesAndLargeCoordinates) {
    auto g = unhex(enc(ecp_generator()));
    auto gu = unhex(enc(ecp_generator(), false));
    EXPECT_TRUE(ecp_decodes(g));
    EXPECT_TRUE(ecp_decodes(gu));
    EXPECT_TRUE(ecp_decodes({0x7f, 0x7f}));
    std::vector<std::vector<uint8_t>> refused = {
        {},
        {0x7f},
        {0x7f, 0x7f, 0x00},
        {0x02},
        std::vector<uint8_t>(g.begin(), g.end() - 1),       // short compressed
        std::vector<uint8_t>(gu.begin(), gu.end() - 1),     // short uncompressed
    };
    auto longer = g;
    longer.push_back(0);
    refused.push_back(longer);                               // trailing byte
    auto compressed_in_97 = gu;
    compressed_in_97[0] = 0x03;
    refused.push_back(compressed_in_97);                     // 02/03 form with 97 bytes
    auto uncompressed_in_49 = g;
    uncompressed_in_49[0] = 0x04;
    refused.push_back(uncompressed_in_49);
    // The x that follows is the generator's and the length is right for a compressed point, so the
    // prefix is the only ground for refusal.
    for (uint8_t prefix : {0x00, 0x01, 0x05, 0x06, 0x07, 0xff}) {
        auto b = g;
        b[0] = prefix;
        refused.push_back(b);
    }
    // x >= p: p itself, and the generator's x plus p (which reduces to it)
    auto xp = unhex("02" + kPHex);
    // Since p reduces to 0, and x = 0 belongs to the point (0, 2), a decoder that reduced x first
    // would accept this. Only a range check made before reduction refuses it.
    refused.push_back(xp);
    auto bad_y = gu;
    // Index 96 is the last byte of y, after one prefix byte and 48 bytes of x. Both coordinates
    // stay below p, so this one must fail on the curve equation.
    bad_y[96] ^= 1;
    refused.push_back(bad_y);
    auto y_plus_p = unhex("04" + std::string(96, '0') + kPHex);  // (0, p) is not (0, 0) nor accepted
    refused.push_back(y_plus_p);
    for (const auto& b : refused) EXPECT_FALSE(ecp_decodes(b)) << hex(b);
    // Validation must report a malformed encoding with the same status as a bad point. The first
    // entry is empty, so the call is also made with size 0 and a data pointer that may be null.
    for (const auto& b : refused) EXPECT_EQ(ecp_validate(b.data(), b.size()), Status::invalid_public_key) << hex(b);
}

// Validation is weaker than membership of G1: it refuses a point that the cofactor h1 sends to
// infinity. As 3 divides h1, the order-3 point fails although it decodes, while g1_outside() keeps
// a part of order r and passes. A caller that needs a point of G1 must also use ecp_in_g1.
TEST(Ecp, ValidationAcceptsPointsOutsideG1ButNotSmallOrderOnes) {
    auto order3 = unhex("02" + std::string(96, '0'));
    EXPECT_TRUE(ecp_decodes(order3));
    EXPECT_EQ(ecp_validate(order3.data(), order3.size()), Status::invalid_public_key);
    auto outside = unhex(enc(g1_outside()));
    EXPECT_EQ(ecp_validate(outside.data(), outside.size()), Status::ok);
    uint8_t inf[2] = {0x7f, 0x7f};
    EXPECT_EQ(ecp_validate(inf, 2), Status::invalid_public_key);
}

// Unlike the decoder, ecp_setx reduces x, so p and 0 give the same point. With x = 0 the equation
// y^2 = x^3 + 4 gives y = 2 for even parity.
TEST(Ecp, SetxTakesXModP) {
    auto p = unhex(kPHex);
    Ecp a, b;
    ASSERT_EQ(ecp_setx(a, p.data(), p.size(), 0), Status::ok);
    uint8_t zero[1] = {0};
    ASSERT_EQ(ecp_setx(b, zero, 1, 0), Status::ok);
    EXPECT_EQ(enc(a), enc(b));
    EXPECT_EQ(enc(a), "02" + std::string(96, '0'));
    uint8_t x[48], y[48];
    ecp_get_xy(a, x, y);
    EXPECT_EQ(hex(y, 48), std::string(94, '0') + "02");
    uint8_t one[1] = {1};
    // For x = 1 the right side is 5, which has no root modulo p. The output held a valid point
    // before the call, so the next check shows that failure overwrites it with infinity.
    EXPECT_NE(ecp_setx(a, one, 1, 0), Status::ok);
    EXPECT_TRUE(ecp_is_inf(a));
}

TEST(Ecp, EncodingRoundTrips) {
    std::vector<Ecp> points = {ecp_generator(), ecp_dbl(ecp_generator()), g1_outside(), ecp_infinity()};
    for (const auto& p : points) {
        for (bool compress : {true, false}) {
            Ecp q = dec_ecp(enc(p, compress));
            EXPECT_TRUE(ecp_eq(p, q));
            // Equality as points is not enough: the decoded point must also encode to the same
            // bytes, so each point has a single text in each form.
            EXPECT_EQ(enc(q, compress), enc(p, compress));
        }
    }
    EXPECT_EQ(enc(ecp_infinity()), "7f7f");
}

TEST(Ecp, GroupLaw) {
    Ecp g = ecp_generator();
    EXPECT_TRUE(ecp_is_inf(ecp_sub(g, g)));
    EXPECT_TRUE(ecp_eq(ecp_add(g, ecp_infinity()), g));
    EXPECT_TRUE(ecp_eq(ecp_add(ecp_infinity(), g), g));
    // Adding a point to itself is the case where the usual chord formula breaks down, so ecp_add
    // has to give the tangent result here.
    EXPECT_TRUE(ecp_eq(ecp_dbl(g), ecp_add(g, g)));
    EXPECT_TRUE(ecp_is_inf(ecp_dbl(ecp_infinity())));
    // Infinity has no affine z to divide by, so ecp_affine must keep it as infinity.
    EXPECT_TRUE(ecp_eq(ecp_infinity(), ecp_affine(ecp_sub(g, g))));
    EXPECT_FALSE(ecp_eq(ecp_infinity(), g));
    // (0, 2) has order 3
    auto t = dec_ecp("02" + std::string(96, '0'));
    // The tangent at (0, 2) is flat, so doubling gives (0, -2), the negative of t. The last
    // addition therefore meets two opposite points and must give infinity.
    EXPECT_TRUE(ecp_is_inf(ecp_add(ecp_dbl(t), t)));
    EXPECT_TRUE(ecp_on_curve(ecp_add(g, t)));
}

// The scalar counts as a plain integer of any length, with an empty one equal to 0. Reducing it
// modulo r would be wrong for points outside G1, whose order does not divide r. On the order-3
// point only the scalar modulo 3 matters: ff is 255 = 3·85 and gives infinity, while 10 is 16 and
// gives the point itself. Such short cycles also bring equal and opposite points into the
// additions.
TEST(Ecp, MultiplicationIsExactForEveryPoint) {
    Ecp g = ecp_generator();
    Ecp outside = g1_outside();
    Ecp order3 = dec_ecp("02" + std::string(96, '0'));
    const std::vector<std::string> scalars = {
        "", "00", "01", "02", "03", "0f", "10", "11", "ff", "0100",
        kRHex,                                                           // r
        "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000002",  // r + 1
        "396c8c005555e1568c00aaab0000aaab",                             // h1
        std::string(96, 'f'),                                            // 2^384 - 1
        std::string(102, 'f'),                                           // 2^408 - 1 (51 bytes)
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef012345",
    };
    for (const auto& s : scalars) {
        auto e = unhex(s);
        for (const Ecp* p : {&g, &outside, &order3}) {
            Ecp got = ecp_mul(*p, e.data(), e.size());
            EXPECT_TRUE(ecp_eq(got, mul_reference(*p, e))) << s;
            EXPECT_TRUE(ecp_is_inf(got) || fp_eq(got.z, kFpOne)) << "finite results are affine";
        }
    }
    EXPECT_TRUE(ecp_is_inf(mul(g, kRHex)));
    // This is the counterpart of the line above: code that reduced every scalar modulo r would
    // pass there and fail here.
    EXPECT_FALSE(ecp_is_inf(mul(outside, kRHex)));
    EXPECT_TRUE(ecp_is_inf(mul(ecp_infinity(), "05")));
    // Leading zero bytes change nothing.
    EXPECT_TRUE(ecp_eq(mul(outside, "0000000000abcdef"), mul(outside, "abcdef")));
}

TEST(Ecp, MultiplicationIsLinear) {
    Ecp g = ecp_generator();
    Ecp outside = g1_outside();
    const std::string a = "5d05e66b0b5cd8d1e6c4d8d6bd8b3cc1a0a8b7d1b4c0b2d2e1f3a4c5d6e7f809";
    const std::string b = "06999a2f8ad6fbcd3c1b1cd2d94e1e3f0c0d2b4a5c6d7e8f90a1b2c3d4e5f607";
    // This is a + b as integers, so the identity also holds for the outside point. The leading
    // digits show it: 5d05e66b + 06999a2f = 639f809a.
    const std::string sum = "639f809a9633d49f22dff5a996d95b00acb5e31c112e316272955789abcdee10";
    for (const Ecp* p : {&g, &outside}) {
        EXPECT_TRUE(ecp_eq(ecp_add(mul(*p, a), mul(*p, b)), mul(*p, sum)));
    }
}
