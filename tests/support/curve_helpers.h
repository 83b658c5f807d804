// Helpers for the tests of the BLS12-381 code: the field prime and group order, hex
// encodings and decodings of points and pairing values, scalar multiplications from hex, and
// points that lie on the curves but outside the prime-order subgroups.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/pair.h"
#include "json_lite.h"

namespace testcurve {

using namespace quillon::crypto;

// The base field's prime p and the group order r, big-endian hex.
inline const std::string kPHex =
    "1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaab";
inline const std::string kRHex = "73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001";

inline std::string fp_hex(const Fp& a) {
    uint8_t b[48];
    fp_to_bytes(b, a);
    return testjson::hex(b, 48);
}

inline std::string enc(const Ecp& p, bool compress = true) {
    uint8_t out[97];
    return testjson::hex(out, ecp_to_bytes(out, p, compress));
}

inline std::string enc(const Ecp2& p) {
    uint8_t out[192];
    return testjson::hex(out, ecp2_to_bytes(out, p));
}

inline std::string enc(const Fp12& f) {
    uint8_t out[576];
    fp12_to_bytes(out, f);
    return testjson::hex(out, 576);
}

// Decodings that must succeed (a failure is reported and gives infinity, or zero).
inline Ecp dec_ecp(const std::string& h) {
    auto b = testjson::unhex(h);
    Ecp p = ecp_infinity();
    EXPECT_EQ(ecp_from_bytes(p, b.data(), b.size()), Status::ok) << h;
    return p;
}

inline Ecp2 dec_ecp2(const std::string& h) {
    auto b = testjson::unhex(h);
    Ecp2 p = ecp2_infinity();
    EXPECT_EQ(ecp2_from_bytes(p, b.data(), b.size()), Status::ok) << h;
    return p;
}

inline Fp12 dec_fp12(const std::string& h) {
    auto b = testjson::unhex(h);
    Fp12 f = fp12_zero();
    EXPECT_EQ(fp12_from_bytes(f, b.data(), b.size()), Status::ok);
    return f;
}

inline bool ecp_decodes(const std::vector<uint8_t>& b) {
    Ecp p;
    return ecp_from_bytes(p, b.data(), b.size()) == Status::ok;
}

inline bool ecp2_decodes(const std::vector<uint8_t>& b) {
    Ecp2 p;
    return ecp2_from_bytes(p, b.data(), b.size()) == Status::ok;
}

// e·P and x^e with e in big-endian hex.
inline Ecp mul(const Ecp& p, const std::string& e_hex) {
    auto e = testjson::unhex(e_hex);
    return ecp_mul(p, e.data(), e.size());
}

inline Ecp2 mul(const Ecp2& p, const std::string& e_hex) {
    auto e = testjson::unhex(e_hex);
    return ecp2_mul(p, e.data(), e.size());
}

inline Fp12 pow(const Fp12& x, const std::string& e_hex) {
    auto e = testjson::unhex(e_hex);
    return gt_pow(x, e.data(), e.size());
}

// e·P by plain double-and-add over the group law, as an independent reference.
inline Ecp mul_reference(const Ecp& p, const std::vector<uint8_t>& e) {
    Ecp r = ecp_infinity();
    for (uint8_t byte : e)
        for (int i = 7; i >= 0; i--) {
            r = ecp_dbl(r);
            if ((byte >> i) & 1) r = ecp_add(r, p);
        }
    return r;
}

inline Ecp2 mul_reference(const Ecp2& p, const std::vector<uint8_t>& e) {
    Ecp2 r = ecp2_infinity();
    for (uint8_t byte : e)
        for (int i = 7; i >= 0; i--) {
            r = ecp2_dbl(r);
            if ((byte >> i) & 1) r = ecp2_add(r, p);
        }
    return r;
}

// The curve point with x = 4 and even y: outside G1.
inline Ecp g1_outside() {
    uint8_t x[1] = {4};
    Ecp p;
    EXPECT_EQ(ecp_setx(p, x, 1, 0), Status::ok);
    EXPECT_FALSE(ecp_in_g1(p));
    return p;
}

// The twist point with X = 1 + b·i for the smallest b that has one: outside G2.
inline Ecp2 g2_outside() {
    const Fp four = fp_dbl(fp_dbl(kFpOne));
    for (uint8_t b = 1;; b++) {
        Fp2 x{kFpOne, fp_from_bytes_any(&b, 1)};
        Fp2 y;
        if (fp2_sqrt(y, fp2_add(fp2_mul(fp2_sqr(x), x), Fp2{four, four})) == Status::ok) {
            Ecp2 p{x, y, kFp2One};
            EXPECT_TRUE(ecp2_on_curve(p));
            EXPECT_FALSE(ecp2_in_g2(p));
            return p;
        }
    }
}

// An element of Fp12 with twelve distinct, unrelated components (not in GT).
inline Fp12 arbitrary_fp12(uint8_t seed) {
    std::vector<uint8_t> b(576);
    for (size_t i = 0; i < b.size(); i++) b[i] = uint8_t(seed * 31 + i * 7 + (i * i) % 13);
    for (size_t k = 0; k < 12; k++) b[48 * k] &= 0x0f;  // below p
    Fp12 f;
    EXPECT_EQ(fp12_from_bytes(f, b.data(), b.size()), Status::ok);
    return f;
}

}  // namespace testcurve
