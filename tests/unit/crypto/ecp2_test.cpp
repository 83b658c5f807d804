/*
 * Checks arithmetic on the twist over Fp2 and its subgroup G2 against ecp2.json, fixed hex and
 * reference routines. Points are projective (X : Y : Z), so results are compared at three levels:
 * ecp2_eq for the point, enc for its bytes, coords for the stored coordinates. Several tests pair
 * the generator with a point of the twist outside G2, since a shortcut valid in G2 can give wrong
 * results there. mul_reference and mapit_reference supply the answers that the library's
 * multiplication, mapping and membership test must match.
 */
#include "crypto/ecp2.h"

#include <gtest/gtest.h>

#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;
using namespace testcurve;

namespace {

// Writes X, Y, Z as stored, real part before imaginary, without dividing by Z: six values of 96
// hex digits, X at offset 0, Y at 192, Z at 384. Two forms of one point that ecp2_eq accepts can
// therefore differ here.
std::string coords(const Ecp2& p) {
    std::string s;
    for (const Fp* f : {&p.x.c0, &p.x.c1, &p.y.c0, &p.y.c1, &p.z.c0, &p.z.c1}) {
        uint8_t b[48];
        fp_to_bytes(b, *f);
        s += hex(b, 48);
    }
    return s;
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
            EXPECT_EQ(enc(mul(dec_ecp2(c["point"].str()), c["scalar"].str())), c["result"].str());
        } else if (op == "fromoctet") {
            auto e = unhex(c["encoding"].str());
            Ecp2 p;
            bool accepted = ecp2_from_bytes(p, e.data(), e.size()) == Status::ok;
            EXPECT_EQ(accepted, c["accepted"].boolean);
            if (accepted) {
                EXPECT_EQ(enc(p), c["reencoded"].str());
                EXPECT_EQ(ecp2_in_g2(p), c["in_g2"].boolean);
            }
        } else if (op == "add") {
            EXPECT_EQ(enc(ecp2_add(dec_ecp2(c["p"].str()), dec_ecp2(c["q"].str()))), c["result"].str());
        } else if (op == "sub") {
            EXPECT_EQ(enc(ecp2_sub(dec_ecp2(c["p"].str()), dec_ecp2(c["q"].str()))), c["result"].str());
        } else if (op == "double") {
            EXPECT_EQ(enc(ecp2_dbl(dec_ecp2(c["p"].str()))), c["result"].str());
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
    EXPECT_TRUE(ecp2_decodes(g));
    EXPECT_TRUE(ecp2_decodes({0x7f, 0x7f}));
    std::vector<std::vector<uint8_t>> refused = {{}, {0x7f}, {0x7f, 0x7f, 0x7f},
                                                 std::vector<uint8_t>(g.begin(), g.end() - 1)};
    auto longer = g;
    longer.push_back(0);
    refused.push_back(longer);
    // Each coordinate replaced by itself plus p would reduce to an on-curve point; refused.
    auto p = unhex(kPHex);
    // Adds p to one 48-byte coordinate, big-endian from the last byte: ab + ab = 156 stores 56 and
    // carries 1. p has 381 bits and a reduced coordinate is below p, so the sum stays under 2^382
    // and fits.
    for (int k = 0; k < 4; k++) {
        auto b = g;
        unsigned carry = 0;
        for (int i = 47; i >= 0; i--) {
            unsigned s = b[48 * k + i] + p[i] + carry;
            b[48 * k + i] = uint8_t(s);
            carry = s >> 8;
        }
        if (!carry) refused.push_back(b);
    }
    auto all_p = unhex(kPHex + kPHex + kPHex + kPHex);
    refused.push_back(all_p);
    auto off = g;
    off[10] ^= 1;
    refused.push_back(off);
    for (const auto& b : refused) EXPECT_FALSE(ecp2_decodes(b)) << hex(b);
    // With x = y = 0 the equation y² = x³ + 4 + 4i would read 0 = 4 + 4i.
    std::vector<uint8_t> zeros(192, 0);
    EXPECT_FALSE(ecp2_decodes(zeros)) << "(0, 0) is not on the twist";
}

TEST(Ecp2, EncodingRoundTripsAndNormalForm) {
    Ecp2 g = ecp2_generator();
    for (const Ecp2& p : {g, ecp2_dbl(g), ecp2_neg(g), g2_outside(), ecp2_infinity()}) {
        Ecp2 q = dec_ecp2(enc(p));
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
    EXPECT_TRUE(ecp2_eq(ecp2_dbl(g), ecp2_add(g, g)));
    EXPECT_FALSE(ecp2_eq(g, ecp2_infinity()));
    EXPECT_TRUE(ecp2_eq(ecp2_sub(ecp2_dbl(g), g), g));
}

TEST(Ecp2, MultiplicationIsExactForEveryPoint) {
    Ecp2 g = ecp2_generator();
    Ecp2 outside = g2_outside();
    // Covers the empty scalar, small values, r, r + 1 and a 51-byte scalar with all bits set,
    // longer than r. Each result must be infinity or in affine form, Z = 1.
    const std::vector<std::string> scalars = {
        "", "00", "01", "02", "03", "10", "ff", kRHex,
        "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000002",
        std::string(102, 'f'),
        std::string(64, 'f'),  // 2^256 - 1: two subtractions of r
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
    };
    for (const auto& s : scalars) {
        auto e = unhex(s);
        for (const Ecp2* p : {&g, &outside}) {
            Ecp2 got = ecp2_mul(*p, e.data(), e.size());
            EXPECT_TRUE(ecp2_eq(got, mul_reference(*p, e))) << s;
            EXPECT_TRUE(ecp2_is_inf(got) || fp2_eq(got.z, kFp2One));
        }
    }
    EXPECT_TRUE(ecp2_is_inf(mul(g, kRHex)));
    // r·P is infinity in G2 but not for this point, so a scalar may be reduced mod r only for
    // members: (r + 1)·P equals P for the generator and differs from P outside.
    EXPECT_FALSE(ecp2_is_inf(mul(outside, kRHex)));
    // A projective (non-affine) input gives the same point.
    Ecp2 proj = ecp2_add(g, ecp2_dbl(g));
    // The sum 3·G keeps whatever Z the addition formula gives, while the inner mul returns Z = 1;
    // both must lead to the same product.
    EXPECT_TRUE(ecp2_eq(mul(proj, "1234"), mul(mul(g, "03"), "1234")));
}

TEST(Ecp2, SumsKeepTheReferenceProjectiveCoordinates) {
    // X, Y, Z (real and imaginary parts) of G2 + 2·G2 and of G2 - G2 as the
    // reference formulas produce them; zero coordinates in normal form.
    Ecp2 g = ecp2_generator();
    // Comparing coordinates, not points, fixes the formulas: another correct addition could scale
    // X, Y and Z by a common factor and would fail here.
    EXPECT_EQ(coords(ecp2_add(g, ecp2_dbl(g))),
         "0a932bd14fc568b340a4064855e28140865092a0d14bfef5120e73f1aab64baaffd47d90e9172312264f12834a461e07"
         "04bacbdedd16e715682df4c95cd3c8e19c5a96a78e04688d6273b6f61959749e17784b7bfa4354f0d6e5ba7301a1cad7"
         "09aca087ee351e9f0378d6029eb6c9827ea5d6da5d1dbc8035002ee848f3acb713ff60328dde2c6e03a73847f7b85d85"
         "0baaada97842d8c2c85a398647a5ee9c82e3f09340c772954d0e874291ca517010e466cb6d3428769773540a7b9d4694"
         "0c9801c4d7b7c546126d4e3c74176fdb309abbc7ed2d32ec101a97dbb9d730113ad8452dfe5627f2f8d6fb4912b8baed"
         "0c8122613cdfc7b7231ac0f8c0594e6963a323134bc24ae96c1f6e853bdb9dbc369d9e984a2602fb017030d99c847956");
    EXPECT_EQ(coords(ecp2_sub(g, g)),
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "065ae9215806e8a55fd2d9ec4af9d2d448599cdb85d9080b2c9b4766434c33d103730c92c30a69d0602a8804c2a7c65f"
         "0e9c342d8a6d4b3a1cbd02c7bdc0e0aa304de41a04569ae33184419e66bbc0271c361c973962955ba6405f0e51beb98b"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000");
}

TEST(Ecp2, InfiniteProductsKeepTheReferenceStoredY) {
    // The Y of (0 : Y : 0) after the reference window schedule, which scripts
    // can read; computed separately with the same formulas and schedule.
    const struct {
        // The scalars are 0, r and 2r. All three products are infinity, yet each has its own Y, so
        // returning one fixed infinity or reducing the scalar to 0 first would fail.
        std::string scalar, y;
    } cases[] = {
        {"00",
         "0018559446628fc41be3c4616eff10587cd684a4efc7daa63ce25ef9d9d43c7466cff17457d03c6b71c3564dd40ec3cb"
         "017fc5f8102e7c9eb504570d1cab5a714f025aeaef801f2a18a30fcc4bcb206318ca0cac51bb3bda899cdc1a0a74247a"},
        {kRHex,
         "13b52bd69c0325047fe5b6bcb556a322eea0810e61106c03427565090212330e88ee688fe515aafbbb2213b75eec6db7"
         "044371919d64a22c7f0e28d2f0bc61638a8b2bd8aafa158e5fbf09c21e09b2ccf6d20ef12d4ff7d417094a7bf40c6ca1"},
        {"e7db4ea6533afa906673b0101343b00aa77b4805fffcb7fdfffffffe00000002",
         "0060efbc46cae6008173e9ffa5a64ba438ca285a41aec8a4ddedd1e190319f75901f8060e399f59266a9e9b8ee0c4756"
         "17004feeed7d8138931605228452bb1f6f92d557b0131c73b73dba0f405acc1b5ff454ec6ca55ee93aaccb1748979971"},
    };
    for (const auto& c : cases) {
        Ecp2 r = mul(ecp2_generator(), c.scalar);
        ASSERT_TRUE(ecp2_is_inf(r)) << c.scalar;
        EXPECT_EQ(coords(r), std::string(192, '0') + c.y + std::string(192, '0')) << c.scalar;
    }
}

TEST(Ecp2, PsiActsAsUOnG2) {
    // ψ(Q) = p·Q = u·Q on G2, u = -0xd201000000010000.
    Ecp2 g = ecp2_generator();
    EXPECT_TRUE(ecp2_eq(ecp2_psi(g), ecp2_neg(mul(g, "d201000000010000"))));
    Ecp2 outside = g2_outside();
    // Outside G2 ψ need not act as u, so only staying on the twist is checked.
    EXPECT_TRUE(ecp2_on_curve(ecp2_psi(outside)));
}

TEST(Ecp2, MembershipTestAgreesWithTheGroupOrder) {
    auto r = unhex(kRHex);
    Ecp2 g = ecp2_generator();
    Ecp2 outside = g2_outside();
    std::vector<uint8_t> h(64, 7);
    Ecp2 mapped = ecp2_mapit(h.data(), h.size());
    for (const Ecp2& p : {g, outside, mapped, ecp2_add(g, outside), ecp2_dbl(mapped), ecp2_infinity()}) {
        // By definition P is in G2 when r·P is infinity. The list has both answers: adding a
        // member to an outside point leaves it outside, and infinity belongs to G2.
        EXPECT_EQ(ecp2_in_g2(p), ecp2_is_inf(mul_reference(p, r)));
    }
}

namespace {

// hash to G2 as first written: the complete formulas throughout, for the differential test.
Ecp2 mapit_reference(const std::vector<uint8_t>& h) {
    // Uses only the first 48 bytes of h, reduced mod p, so h must hold at least that many.
    Fp b = fp_from_bytes_any(h.data(), 48);
    Ecp2 q;
    // Tries x = 1 + b·i and raises b by one until x³ + 4 + 4i has a square root. About half of all
    // field values have one, so a few steps are normally enough.
    for (;; b = fp_add(b, kFpOne)) {
        Fp2 x{kFpOne, b}, y;
        Fp2 rhs = fp2_add(fp2_mul(fp2_sqr(x), x), Fp2{fp_dbl(fp_dbl(kFpOne)), fp_dbl(fp_dbl(kFpOne))});
        if (fp2_sqrt(y, rhs) == Status::ok) {
            q = Ecp2{x, y, kFp2One};
            break;
        }
    }
    const auto u = unhex("d201000000010000");
    // Clears the cofactor: with a = u·Q and bb = u²·Q the sum is (u² - u - 1)·Q + ψ((u - 1)·Q) +
    // ψ²(2·Q). bb needs no sign change because |u|² = u². a must be negated before the next two
    // lines use it, and q overwritten last, as both read the old q.
    Ecp2 a = mul_reference(q, u);
    Ecp2 bb = mul_reference(a, u);
    a = ecp2_neg(a);
    bb = ecp2_sub(ecp2_sub(bb, a), q);
    a = ecp2_psi(ecp2_sub(a, q));
    q = ecp2_psi(ecp2_psi(ecp2_dbl(q)));
    // The affine step gives Z = 1, without which the raw coordinates could not be compared with
    // those of ecp2_mapit.
    return ecp2_affine(ecp2_add(ecp2_add(q, bb), a));
}

}  // namespace

TEST(Ecp2, MapitAgreesWithTheCompleteFormulas) {
    std::vector<uint8_t> h(64);
    for (int k = 0; k < 64; k++) {
        for (size_t i = 0; i < h.size(); i++) h[i] = uint8_t(k * 73 + i * 31 + (i * i * k) % 251);
        Ecp2 got = ecp2_mapit(h.data(), h.size());
        EXPECT_EQ(coords(got), coords(mapit_reference(h))) << k;
    }
}

// Points of order 13 and 23 (each divides the twist's cofactor h2 twice), made as
// (h2·r/k^2)·Q for Q outside G2, alone and added to members: the multiplications by |u| of
// the membership test meet their exceptional cases (12·P = -P for order 13).
TEST(Ecp2, MembershipOfPointsOfSmallOrder) {
    // h2·r/13^2 and h2·r/23^2, hex (the 13- and 23-parts of the twist group have exponent 13 and 23)
    const std::string by13 =
        "04005449cda731a7136c440a0c65b728ba1c1fa6b6708356f3b9bdc84396cab33907d71557a7d33677f5d45f7cedb8c"
        "fdac10ff1fc5b48d6461e907737d78e96568f2d18c750b4b3ca5c33c3fd8ff8a70629888281914529f4e3380941cfdd";
    const std::string by23 =
        "01473e413236dd889cb5381880d0a576821c578a6e8c7952f26668aaed6d2623f6a2afa96b5e43f5d126da598b99dbb"
        "518655c33a8b236b990d5fbd2d9b42b21fe9e0346d3c23104b06fb96e09de2555c861790a3cc012b5540aa5804bb595";
    const auto r = unhex(kRHex);
    Ecp2 outside = g2_outside(), g = ecp2_generator();
    Ecp2 p13 = mul(outside, by13), p23 = mul(outside, by23);
    // The factor removes all parts of Q but the 13-part (or 23-part), which might be infinity for
    // an unlucky Q. As 13 and 23 are prime, a finite point that 13 or 23 sends to infinity has
    // exactly that order, which these four checks show.
    ASSERT_FALSE(ecp2_is_inf(p13));
    ASSERT_FALSE(ecp2_is_inf(p23));
    EXPECT_TRUE(ecp2_is_inf(mul_reference(p13, unhex("0d"))));
    EXPECT_TRUE(ecp2_is_inf(mul_reference(p23, unhex("17"))));
    // A member added or subtracted does not cancel the small-order part, so none of the six is in
    // G2.
    for (const Ecp2& p : {p13, p23, ecp2_add(p13, p23), ecp2_add(g, p13), ecp2_sub(p23, g), ecp2_dbl(p13)}) {
        EXPECT_FALSE(ecp2_in_g2(p));
        // ψ(P) against -|u|·P by the complete formulas
        EXPECT_EQ(ecp2_eq(ecp2_psi(p), ecp2_neg(mul_reference(p, unhex("d201000000010000")))), false);
        // For order 13, left-to-right doubling and adding meets the case at once: |u| begins with
        // the bits 1101, giving 1, 3, 6, 12, and adding P to 12·P = -P yields infinity.
        EXPECT_TRUE(ecp2_eq(mul(p, "d201000000010000"), mul_reference(p, unhex("d201000000010000"))));
    }
    EXPECT_TRUE(ecp2_in_g2(ecp2_add(g, ecp2_neg(mul(g, "05")))));
    // r·g vanishes, leaving r·p13, which is finite because 13 does not divide r.
    EXPECT_TRUE(ecp2_is_inf(mul_reference(ecp2_add(p13, g), r)) == false);
}

TEST(Ecp2, MapitLandsInG2) {
    for (uint8_t seed : {1, 2, 3}) {
        std::vector<uint8_t> h(64, seed);
        Ecp2 q = ecp2_mapit(h.data(), h.size());
        EXPECT_TRUE(ecp2_in_g2(q));
        EXPECT_TRUE(fp2_eq(q.z, kFp2One));
    }
}
