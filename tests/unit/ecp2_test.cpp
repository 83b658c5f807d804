/*
 * Tests the arithmetic, encoding and subgroup check of points on the BLS12-381 twist. Points
 * travel as hex text: dec turns a vector into a point, the operation under test runs, and enc
 * turns the result back for comparison, so differing projective forms of one point compare equal.
 * Multiplication and membership are also measured against mul_reference, a plain double-and-add
 * loop. Many tests pair the G2 generator with a curve point outside G2, because shortcuts that
 * hold in the subgroup give wrong answers there.
 */
#include "crypto/ecp2.h"

#include <gtest/gtest.h>

#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;

namespace {

// The field modulus p, 48 bytes big-endian; a coordinate is acceptable only below it.
const std::string kPHex =
    "1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaab";
// The prime order r of G2: multiplying a G2 point by it gives infinity.
const std::string kRHex = "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001";

// The buffer holds four 48-byte coordinates. The returned length decides how much is printed, so
// infinity comes out as 2 bytes and other points as 192.
std::string enc(const Ecp2& p) {
    uint8_t out[192];
    return hex(out, ecp2_to_bytes(out, p));
}

// Starting from infinity gives the caller a defined point even when decoding fails, since
// EXPECT_TRUE records the failure and carries on.
Ecp2 dec(const std::string& h) {
    auto b = unhex(h);
    Ecp2 p = ecp2_infinity();
    EXPECT_TRUE(ecp2_from_bytes(p, b.data(), b.size())) << h;
    return p;
}

bool decodes(const std::vector<uint8_t>& b) {
    Ecp2 p;
    return ecp2_from_bytes(p, b.data(), b.size());
}

Ecp2 mul(const Ecp2& p, const std::string& scalar_hex) {
    auto s = unhex(scalar_hex);
    return ecp2_mul(p, s.data(), s.size());
}

// Double-and-add from the top bit down. For the single byte 0x05 the leading zero bits keep r at
// infinity, then the bits 1, 0, 1 give P, 2P and 4P + P = 5P. The scalar is not reduced, so the
// result is also right for points outside G2, and an empty scalar gives infinity.
Ecp2 mul_reference(const Ecp2& p, const std::vector<uint8_t>& e) {
    Ecp2 r = ecp2_infinity();
    for (uint8_t byte : e)
        for (int i = 7; i >= 0; i--) {
            r = ecp2_dbl(r);
            if ((byte >> i) & 1) r = ecp2_add(r, p);
        }
    return r;
}

// Prints the stored projective coordinates without normalizing them, which enc would hide. Each
// field element takes 96 hex digits, so X starts at 0, Y at 192 and Z at 384.
std::string coords(const Ecp2& p) {
    std::string s;
    for (const Fp* f : {&p.x.c0, &p.x.c1, &p.y.c0, &p.y.c1, &p.z.c0, &p.z.c1}) {
        uint8_t b[48];
        fp_to_bytes(b, *f);
        s += hex(b, 48);
    }
    return s;
}

// A twist point with X = 1 + b·i for the smallest b that has one: outside G2.
Ecp2 off_subgroup_point() {
    const Fp four = fp_dbl(fp_dbl(kFpOne));
    for (uint8_t b = 1;; b++) {
        Fp2 x{kFpOne, fp_from_bytes_any(&b, 1)};
        Fp2 y;
        // The curve is y² = x³ + 4 + 4i. A square root exists only when the right side is a square
        // in Fp2; otherwise the next b is tried.
        if (fp2_sqrt(y, fp2_add(fp2_mul(fp2_sqr(x), x), Fp2{four, four}))) {
            Ecp2 p{x, y, kFp2One};
            EXPECT_TRUE(ecp2_on_curve(p));
            EXPECT_FALSE(ecp2_in_g2(p));
            return p;
        }
    }
}

}  // namespace

TEST(Ecp2, ReferenceVectors) {
    auto v = testjson::load_vectors("ecp2.json");
    int checked = 0;
    for (const auto& c : v["cases"].items) {
        const std::string op = c["op"].str();
        SCOPED_TRACE(op + (c.has("name") ? " " + c["name"].str() : ""));
        if (op == "generator") {
            EXPECT_EQ(enc(ecp2_generator()), c["encoding"].str());
        } else if (op == "mapit") {
            auto h = unhex(c["input"].str());
            Ecp2 q = ecp2_mapit(h.data(), h.size());
            EXPECT_EQ(enc(q), c["output"].str());
            EXPECT_TRUE(ecp2_in_g2(q));
        } else if (op == "g2mul") {
            EXPECT_EQ(enc(mul(dec(c["point"].str()), c["scalar"].str())), c["result"].str());
        } else if (op == "fromoctet") {
            auto e = unhex(c["encoding"].str());
            Ecp2 p;
            bool accepted = ecp2_from_bytes(p, e.data(), e.size());
            EXPECT_EQ(accepted, c["accepted"].boolean);
            // p has no value until the decoder accepts, so it is read only in this branch.
            if (accepted) {
                EXPECT_EQ(enc(p), c["reencoded"].str());
                EXPECT_EQ(ecp2_in_g2(p), c["in_g2"].boolean);
            }
        } else if (op == "add") {
            EXPECT_EQ(enc(ecp2_add(dec(c["p"].str()), dec(c["q"].str()))), c["result"].str());
        } else if (op == "sub") {
            EXPECT_EQ(enc(ecp2_sub(dec(c["p"].str()), dec(c["q"].str()))), c["result"].str());
        } else if (op == "double") {
            EXPECT_EQ(enc(ecp2_dbl(dec(c["p"].str()))), c["result"].str());
        } else {
            ADD_FAILURE() << "unknown op";
            continue;
        }
        checked++;
    }
    EXPECT_EQ(checked, int(v["cases"].items.size()));
}

TEST(Ecp2, KnownMapitOutputs) {
    std::vector<uint8_t> zeros(64, 0);
    // The first 192 hex digits are the X coordinate alone; the sign of Y is not compared here,
    // unlike in the next case.
    EXPECT_EQ(enc(ecp2_mapit(zeros.data(), zeros.size())).substr(0, 192),
              "0812773830ec4294e50683ed15eec403935ee2144190c4a5a9ccc9b7c73af8af050dd25c1d304694a0fcd716a19103c3"
              "123df3755e02289056d1366d87a0c8ba9f4d20125bc3d6c69ac88a1ec9feec66b7bf155b74b3771f37bd1604b33c8324");
    auto h_abc = unhex(
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423"
        "643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(enc(ecp2_mapit(h_abc.data(), h_abc.size())),
              "0417b5694e4d6d1056973f95b8864aae62dd1752df850fbc274b38f73408ebbe8fa0c5f0353d2710d167f42bfd5ef0e6"
              "080da4d7db0bf0beaad935bf993081b4caeac210bc79e9fef00d68b489fc007b78013bffa6ecd9d00b7bb87a343691d5"
              "03a3a9fe1d9cad4ee31c70bc9a27f32acdcf153d150a7193b8bea7876fa5096db1f17bcaedf61ebb6411ba144c9021b9"
              "061a93c7128892322ea13c2c6621938c150737b236d6da95bc1950ed6ddb94f416de236b2d355e8b56adb5a9440dee95");
}

TEST(Ecp2, DecoderRefusesWrongLengthsAndLargeCoordinates) {
    auto g = unhex(enc(ecp2_generator()));
    EXPECT_TRUE(decodes(g));
    EXPECT_TRUE(decodes({0x7f, 0x7f}));
    // Lengths next to the valid ones: one byte short of and one byte beyond the 2-byte infinity,
    // and 191 bytes. 193 bytes follow below.
    std::vector<std::vector<uint8_t>> refused = {{}, {0x7f}, {0x7f, 0x7f, 0x7f},
                                                 std::vector<uint8_t>(g.begin(), g.end() - 1)};
    auto longer = g;
    longer.push_back(0);
    refused.push_back(longer);
    // Each coordinate replaced by itself plus p would reduce to an on-curve point; refused.
    auto p = unhex(kPHex);
    for (int k = 0; k < 4; k++) {
        auto b = g;
        unsigned carry = 0;
        // Big-endian addition of p, last byte first. A byte sum of 0x1aa stores 0xaa and carries
        // 1. Both numbers start with at most 0x1a, so the sum's first byte is at most 0x35 and the
        // result still fits in 48 bytes.
        for (int i = 47; i >= 0; i--) {
            unsigned s = b[48 * k + i] + p[i] + carry;
            b[48 * k + i] = uint8_t(s);
            carry = s >> 8;
        }
        if (!carry) refused.push_back(b);
    }
    // p itself is the smallest value out of range, so this catches a comparison that lets equality
    // through.
    auto all_p = unhex(kPHex + kPHex + kPHex + kPHex);
    refused.push_back(all_p);
    auto off = g;
    // One changed bit in the first coordinate keeps the length right but moves the point off the
    // curve.
    off[10] ^= 1;
    refused.push_back(off);
    for (const auto& b : refused) EXPECT_FALSE(decodes(b)) << hex(b);
    std::vector<uint8_t> zeros(192, 0);
    EXPECT_FALSE(decodes(zeros)) << "(0, 0) is not on the twist";
}

TEST(Ecp2, EncodingRoundTripsAndNormalForm) {
    Ecp2 g = ecp2_generator();
    // The off-subgroup point belongs here because decoding checks the curve equation, not
    // membership; callers that need G2 must ask ecp2_in_g2 themselves.
    for (const Ecp2& p : {g, ecp2_dbl(g), ecp2_neg(g), off_subgroup_point(), ecp2_infinity()}) {
        Ecp2 q = dec(enc(p));
        EXPECT_TRUE(ecp2_eq(p, q));
        EXPECT_EQ(enc(q), enc(p));
    }
    EXPECT_EQ(enc(ecp2_infinity()), "7f7f");
    // G2 - G2: X and Z are zero and written as zero bytes, not as p.
    Ecp2 z = ecp2_sub(g, g);
    EXPECT_TRUE(ecp2_is_inf(z));
    std::string c = coords(z);
    EXPECT_EQ(c.substr(0, 192), std::string(192, '0'));
    EXPECT_EQ(c.substr(384, 192), std::string(192, '0'));
}

TEST(Ecp2, GroupLaw) {
    Ecp2 g = ecp2_generator();
    EXPECT_TRUE(ecp2_eq(ecp2_add(g, ecp2_infinity()), g));
    // Adding a point to itself must work in ecp2_add, where a plain chord formula would divide
    // zero by zero.
    EXPECT_TRUE(ecp2_eq(ecp2_dbl(g), ecp2_add(g, g)));
    EXPECT_FALSE(ecp2_eq(g, ecp2_infinity()));
    EXPECT_TRUE(ecp2_eq(ecp2_sub(ecp2_dbl(g), g), g));
}

TEST(Ecp2, MultiplicationIsExactForEveryPoint) {
    Ecp2 g = ecp2_generator();
    Ecp2 outside = off_subgroup_point();
    // Includes the empty scalar, r, r + 1, and 51 bytes of ff, which is longer than r. Reducing a
    // scalar modulo r first would be right for g but wrong for the outside point.
    const std::vector<std::string> scalars = {
        "", "00", "01", "02", "03", "10", "ff", kRHex,
        "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000002",
        std::string(102, 'f'),
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
    };
    for (const auto& s : scalars) {
        auto e = unhex(s);
        for (const Ecp2* p : {&g, &outside}) {
            Ecp2 got = ecp2_mul(*p, e.data(), e.size());
            EXPECT_TRUE(ecp2_eq(got, mul_reference(*p, e))) << s;
            // A finite product must come back affine, with Z equal to one.
            EXPECT_TRUE(ecp2_is_inf(got) || fp2_eq(got.z, kFp2One));
        }
    }
    EXPECT_TRUE(ecp2_is_inf(mul(g, kRHex)));
    EXPECT_FALSE(ecp2_is_inf(mul(outside, kRHex)));
    // A projective (non-affine) input gives the same point.
    Ecp2 proj = ecp2_add(g, ecp2_dbl(g));
    // The left side enters with the projective sum 3G, the right side with 3G already made affine
    // by ecp2_mul.
    EXPECT_TRUE(ecp2_eq(mul(proj, "1234"), mul(mul(g, "03"), "1234")));
}

TEST(Ecp2, PsiActsAsUOnG2) {
    // ψ(Q) = p·Q = u·Q on G2, u = -0xd201000000010000.
    Ecp2 g = ecp2_generator();
    // u is negative, so the multiplication uses its absolute value and the result is negated.
    EXPECT_TRUE(ecp2_eq(ecp2_psi(g), ecp2_neg(mul(g, "d201000000010000"))));
    Ecp2 outside = off_subgroup_point();
    EXPECT_TRUE(ecp2_on_curve(ecp2_psi(outside)));
}

TEST(Ecp2, MembershipTestAgreesWithTheGroupOrder) {
    auto r = unhex(kRHex);
    Ecp2 g = ecp2_generator();
    Ecp2 outside = off_subgroup_point();
    std::vector<uint8_t> h(64, 7);
    Ecp2 mapped = ecp2_mapit(h.data(), h.size());
    // g + outside cannot be in G2, since subtracting g would put outside there too. The sum and
    // the doubling also bring in points that need not be affine.
    for (const Ecp2& p : {g, outside, mapped, ecp2_add(g, outside), ecp2_dbl(mapped), ecp2_infinity()}) {
        EXPECT_EQ(ecp2_in_g2(p), ecp2_is_inf(mul_reference(p, r)));
    }
}

TEST(Ecp2, MapitLandsInG2) {
    for (uint8_t seed : {1, 2, 3}) {
        std::vector<uint8_t> h(64, seed);
        Ecp2 q = ecp2_mapit(h.data(), h.size());
        EXPECT_TRUE(ecp2_in_g2(q));
        EXPECT_TRUE(fp2_eq(q.z, kFp2One));
    }
}
