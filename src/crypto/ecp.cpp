#include "crypto/ecp.h"

#include "crypto/scalar_split.h"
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

// The G1 cofactor h1 = (u - 1)^2 / 3, big-endian.
constexpr uint8_t kH1[16] = {0x39, 0x6c, 0x8c, 0x00, 0x55, 0x55, 0xe1, 0x56,
                             0x8c, 0x00, 0xaa, 0xab, 0x00, 0x00, 0xaa, 0xab};
// φ(x, y) = (βx, y), β a cube root of unity, is an endomorphism of E; on G1 it is the
// multiplication by λ = u² - 1 for this β (λ² + λ + 1 = r).
constexpr Fp kBeta = fp_from_hex(
    "1a0111ea397fe699ec02408663d4de85aa0d857d89759ad4897d29650fb85f9b409427eb4f49fffd8bfd00000000aaac");
// |u| for the BLS parameter u = -0xd201000000010000.
constexpr uint64_t kUAbs = 0xd201000000010000ULL;

// |u|·G, u²·G and |u|³·G, affine.
constexpr Ecp kGeneratorUPowers[3] = {
    {fp_from_hex("0d3aff0f3b2e6f4878f15a81eabab5d8c9f765bc93ae0a2f0da5ed1941b4924bca4516661600c41a74beeb243695b52d"),
     fp_from_hex("0332c926f3b2fecd11c514e777933c8b994de733bdbc6688fae276601803ba0296976fb0b97f36d2fe6456a9444dcc00"),
     kFpOne},
    {fp_from_hex("1333c91030ee7a4649e404c01b2e0d26a8728dd7cb4edb636ed984de104bb92674f1161d8c99bcf024e473fe0a1d7620"),
     fp_from_hex("114d1d6855d545a8aa7d76c8cf2e21f267816aef1db507c96655b9d5caac42364e6f38ba0ecb751bad54dcd6b939c2ca"),
     kFpOne},
    {fp_from_hex("1746f0d488558d69a03ec4f690f8ee7adc97464e50cc6ced469126d0b35a849d36f69f24d9cfab22ffaa4baec50c42c0"),
     fp_from_hex("16ce48c345cce7cd395692cecbb8704bcb29645135c8ac366c4e5c40dead3c218814904df7d4c92cbb9aa956bbb1deab"),
     kFpOne},
};

Fp curve_rhs(const Fp& x) { return fp_add(fp_mul(fp_sqr(x), x), kB); }

Ecp phi(const Ecp& p) { return Ecp{fp_mul(p.x, kBeta), p.y, p.z}; }

// |u|·P by double-and-add over the public constant: nothing depends on P.
Ecp mul_u_abs(const Ecp& p) {
    Ecp r = p;
    for (int i = 62; i >= 0; i--) {
        r = ecp_dbl(r);
        if ((kUAbs >> i) & 1) r = ecp_add(r, p);
    }
    return r;
}

// Write P = P_r + P_h, P_r in G1 and P_h in the part of E(Fp) of order dividing h1
// (gcd(h1, r) = 1). 1 - u annihilates that part (it is the effective cofactor of G1:
// (1 - u)·E(Fp) lies in G1) and is prime to r, so for every P:
//   (1 - u)·P = (1 - u)·P_r is infinity exactly when P_r is, that is when h1·P is;
//   u²·P - φ(P) - P = (u² - 1 - λ)·P_r + (u² - 1)·P_h - φ(P_h) = -φ(P_h), as
//   u² - 1 = -(1 - u)(1 + u), which is infinity exactly when P lies in G1.

// True, with g = {P, |u|·P, u²·P, |u|³·P}, exactly when P lies in G1. The time depends
// on the answer alone.
bool g1_u_powers(const Ecp& p, Ecp g[4]) {
    g[0] = p;
    g[1] = mul_u_abs(p);
    g[2] = mul_u_abs(g[1]);
    if (!ecp_eq(g[2], ecp_add(phi(p), p))) return false;
    g[3] = ecp_add(phi(g[1]), g[1]);  // |u|·u²·P = |u|·(φ(P) + P)
    return true;
}

// e·P for P in G1, with g = {P, |u|·P, u²·P, |u|³·P}: e mod r = d0 + d1·|u| + d2·|u|² +
// d3·|u|³ in 64-bit digits, by the sign-aligned joint double-and-add (a quarter of the
// doublings of the plain path). Constant time in e.
Ecp mul_g1_glv(const Ecp g[4], const uint8_t* e, size_t len) {
    uint64_t d[4];
    detail::split_mod_r_base_u(d, e, len);
    return detail::sac_pow4<detail::PointGroup<G1Ops, Ecp>>(g, d);
}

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
    Ecp g[4];
    Ecp r;
    if (fp_eq(a.x, kGx) && fp_eq(a.y, kGy)) {
        g[0] = a;
        for (int k = 0; k < 3; k++) g[k + 1] = kGeneratorUPowers[k];
        r = mul_g1_glv(g, e, len);
    } else if (g1_u_powers(a, g)) {
        r = mul_g1_glv(g, e, len);
    } else {
        r = detail::point_mul_windows<G1Ops>(a, e, len, 2 * len);
    }
    return detail::point_affine_ct<G1Ops>(r);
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
        // An encoding's x nearly always has a point: the square root alone, checked by
        // squaring back, decides (no x has y = 0: E(Fp) has odd order).
        const Fp rhs = curve_rhs(x);
        Fp y = fp_sqrt(rhs);
        if (!fp_eq(fp_sqr(y), rhs)) return Status::invalid_encoding;
        if (fp_parity(y) != (in[0] & 1)) y = fp_neg(y);
        r = Ecp{x, y, kFpOne};
        return Status::ok;
    }
    return Status::invalid_encoding;
}

Status ecp_validate(const uint8_t* in, size_t len) {
    Ecp p;
    if (ecp_from_bytes(p, in, len) != Status::ok) return Status::invalid_public_key;
    return ecp_validate_point(p);
}

Status ecp_validate_point(const Ecp& p) {
    // h1·P is infinity exactly when (1 - u)·P = |u|·P + P is (see g1_u_powers).
    return ecp_is_inf(ecp_add(mul_u_abs(p), p)) ? Status::invalid_public_key : Status::ok;
}

bool ecp_in_g1(const Ecp& p) {
    Ecp g[4];
    return ecp_on_curve(p) && g1_u_powers(p, g);
}

}  // namespace quillon::crypto
