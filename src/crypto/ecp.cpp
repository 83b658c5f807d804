#include "crypto/ecp.h"

#include "crypto/weierstrass.h"

namespace quillon::crypto {

namespace {

struct G1Ops {
    using F = Fp;
    static Fp add(const Fp& a, const Fp& b) { return fp_add(a, b); }
    static Fp sub(const Fp& a, const Fp& b) { return fp_sub(a, b); }
    static Fp mul(const Fp& a, const Fp& b) { return fp_mul(a, b); }
    static Fp sqr(const Fp& a) { return fp_sqr(a); }
    static Fp neg(const Fp& a) { return fp_neg(a); }
    static Fp dbl(const Fp& a) { return fp_dbl(a); }
    static Fp inv(const Fp& a) { return fp_inv(a); }
    static Fp one() { return kFpOne; }
    static bool is_zero(const Fp& a) { return fp_is_zero(a); }
    static bool eq(const Fp& a, const Fp& b) { return fp_eq(a, b); }
    static void cmov(Fp& r, const Fp& a, uint64_t c) { fp_cmov(r, a, c); }
    // 3b = 12
    static Fp mul_b3(const Fp& a) {
        Fp a4 = fp_dbl(fp_dbl(a));
        return fp_add(fp_dbl(a4), a4);
    }
};

constexpr Fp kB = fp_from_hex("4");
constexpr Fp kGx = fp_from_hex(
    "17f1d3a73197d7942695638c4fa9ac0fc3688c4f9774b905a14e3a3f171bac586c55e83ff97a1aeffb3af00adb22c6bb");
constexpr Fp kGy = fp_from_hex(
    "08b3f481e3aaa0f1a09e30ed741d8ae4fcf5e095d5d00af600db18cb2c04b3edd03cc744a2888ae40caa232946c5e7e1");

// The G1 cofactor h1 = (u - 1)^2 / 3 and the group order r, big-endian.
constexpr uint8_t kH1[16] = {0x39, 0x6c, 0x8c, 0x00, 0x55, 0x55, 0xe1, 0x56,
                             0x8c, 0x00, 0xaa, 0xab, 0x00, 0x00, 0xaa, 0xab};
constexpr uint8_t kR[32] = {0x73, 0xed, 0xa7, 0x53, 0x29, 0x9d, 0x7d, 0x48, 0x33, 0x39, 0xd8,
                            0x08, 0x09, 0xa1, 0xd8, 0x05, 0x53, 0xbd, 0xa4, 0x02, 0xff, 0xfe,
                            0x5b, 0xfe, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01};

Fp curve_rhs(const Fp& x) { return fp_add(fp_mul(fp_sqr(x), x), kB); }

Status setx_fp(Ecp& r, const Fp& x, int parity) {
    Fp rhs = curve_rhs(x);
    if (!fp_is_square_vartime(rhs)) {
        r = ecp_infinity();
        return Status::no_square_root;
    }
    Fp y = fp_sqrt(rhs);
    if (fp_parity(y) != parity) y = fp_neg(y);
    r = Ecp{x, y, kFpOne};
    return Status::ok;
}

}  // namespace

Ecp ecp_infinity() { return Ecp{fp_zero(), kFpOne, fp_zero()}; }
Ecp ecp_generator() { return Ecp{kGx, kGy, kFpOne}; }
bool ecp_is_inf(const Ecp& p) { return detail::point_is_inf<G1Ops>(p); }

bool ecp_on_curve(const Ecp& p) {
    // Y^2·Z = X^3 + 4·Z^3
    Fp lhs = fp_mul(fp_sqr(p.y), p.z);
    Fp z3 = fp_mul(fp_sqr(p.z), p.z);
    Fp rhs = fp_add(fp_mul(fp_sqr(p.x), p.x), fp_mul(kB, z3));
    return fp_eq(lhs, rhs) && !(fp_is_zero(p.z) && fp_is_zero(p.y) );
}

Ecp ecp_add(const Ecp& p, const Ecp& q) { return detail::point_add<G1Ops>(p, q); }
Ecp ecp_sub(const Ecp& p, const Ecp& q) { return detail::point_add<G1Ops>(p, detail::point_neg<G1Ops>(q)); }
Ecp ecp_neg(const Ecp& p) { return detail::point_neg<G1Ops>(p); }
Ecp ecp_dbl(const Ecp& p) { return detail::point_dbl<G1Ops>(p); }
Ecp ecp_affine(const Ecp& p) { return detail::point_affine<G1Ops>(p); }
bool ecp_eq(const Ecp& p, const Ecp& q) { return detail::point_eq<G1Ops>(p, q); }

Ecp ecp_mul(const Ecp& p, const uint8_t* e, size_t len) {
    if (ecp_is_inf(p)) return p;
    Ecp a = ecp_affine(p);
    return detail::point_affine_ct<G1Ops>(detail::point_mul_windows<G1Ops>(a, e, len, 2 * len));
}

Status ecp_setx(Ecp& r, const uint8_t* x, size_t len, int parity) {
    return setx_fp(r, fp_from_bytes_any(x, len), parity & 1);
}

Ecp ecp_mapit(const uint8_t* h, size_t len) {
    Fp x = fp_from_bytes_any(h, len < 48 ? len : 48);
    for (;;) {
        Ecp p;
        bool found = setx_fp(p, x, 0) == Status::ok;
        x = fp_add(x, kFpOne);
        if (!found) continue;
        // The point and h1 are public here, so the affine step may take variable time.
        p = detail::point_mul_windows<G1Ops>(p, kH1, sizeof kH1, 2 * sizeof kH1);
        if (ecp_is_inf(p)) continue;
        Fp zi = fp_inv_vartime(p.z);
        return Ecp{fp_mul(p.x, zi), fp_mul(p.y, zi), kFpOne};
    }
}

void ecp_get_xy(const Ecp& p, uint8_t x[48], uint8_t y[48]) {
    Ecp a = ecp_affine(p);
    if (ecp_is_inf(a)) a = Ecp{fp_zero(), fp_zero(), fp_zero()};
    fp_to_bytes(x, a.x);
    fp_to_bytes(y, a.y);
}

size_t ecp_to_bytes(uint8_t out[97], const Ecp& p, bool compress) {
    if (ecp_is_inf(p)) {
        out[0] = 0x7f;
        out[1] = 0x7f;
        return 2;
    }
    Ecp a = ecp_affine(p);
    fp_to_bytes(out + 1, a.x);
    if (compress) {
        out[0] = uint8_t(0x02 | fp_parity(a.y));
        return kEcpCompressedBytes;
    }
    out[0] = 0x04;
    fp_to_bytes(out + 49, a.y);
    return kEcpUncompressedBytes;
}

Status ecp_from_bytes(Ecp& r, const uint8_t* in, size_t len) {
    if (len == 2 && in[0] == 0x7f && in[1] == 0x7f) {
        r = ecp_infinity();
        return Status::ok;
    }
    if (len == 0) return Status::invalid_encoding;
    Fp x, y;
    if (in[0] == 0x04 && len == kEcpUncompressedBytes) {
        if (fp_from_bytes(x, in + 1) != Status::ok || fp_from_bytes(y, in + 49) != Status::ok)
            return Status::invalid_encoding;
        if (!fp_eq(fp_sqr(y), curve_rhs(x))) return Status::invalid_encoding;
        r = Ecp{x, y, kFpOne};
        return Status::ok;
    }
    if ((in[0] == 0x02 || in[0] == 0x03) && len == kEcpCompressedBytes) {
        if (fp_from_bytes(x, in + 1) != Status::ok) return Status::invalid_encoding;
        Ecp t;
        if (setx_fp(t, x, in[0] & 1) != Status::ok) return Status::invalid_encoding;
        r = t;
        return Status::ok;
    }
    return Status::invalid_encoding;
}

Status ecp_validate(const uint8_t* in, size_t len) {
    Ecp p;
    if (ecp_from_bytes(p, in, len) != Status::ok) return Status::invalid_public_key;
    if (ecp_is_inf(ecp_mul(p, kH1, sizeof kH1))) return Status::invalid_public_key;
    return Status::ok;
}

bool ecp_in_g1(const Ecp& p) { return ecp_is_inf(ecp_mul(p, kR, sizeof kR)); }

}  // namespace quillon::crypto
