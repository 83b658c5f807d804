#include "crypto/ecp2.h"

#include "crypto/declassify.h"
#include "crypto/scalar_split.h"
#include "crypto/weierstrass.h"

namespace quillon::crypto {

namespace {

struct G2Ops {
    using F = Fp2;
    static Fp2 add(const Fp2& a, const Fp2& b) { return fp2_add(a, b); }
    static Fp2 sub(const Fp2& a, const Fp2& b) { return fp2_sub(a, b); }
    static Fp2 mul(const Fp2& a, const Fp2& b) { return fp2_mul(a, b); }
    static Fp2 sqr(const Fp2& a) { return fp2_sqr(a); }
    static Fp2 neg(const Fp2& a) { return fp2_neg(a); }
    static Fp2 dbl(const Fp2& a) { return fp2_dbl(a); }
    static Fp2 inv(const Fp2& a) { return fp2_inv(a); }
    static Fp2 one() { return kFp2One; }
    static bool is_zero(const Fp2& a) { return fp2_is_zero(a); }
    static bool eq(const Fp2& a, const Fp2& b) { return fp2_eq(a, b); }
    static void cmov(Fp2& r, const Fp2& a, uint64_t c) { fp2_cmov(r, a, c); }
    // 3b' = 12ξ
    static Fp2 mul_b3(const Fp2& a) {
        Fp2 a4 = fp2_dbl(fp2_dbl(a));
        return fp2_mul_xi(fp2_add(fp2_dbl(a4), a4));
    }
};

constexpr Fp2 kB2 = fp2_from_hex("4", "4");
constexpr Fp2 kGx = fp2_from_hex(
    "024aa2b2f08f0a91260805272dc51051c6e47ad4fa403b02b4510b647ae3d1770bac0326a805bbefd48056c8c121bdb8",
    "13e02b6052719f607dacd3a088274f65596bd0d09920b61ab5da61bbdc7f5049334cf11213945d57e5ac7d055d042b7e");
constexpr Fp2 kGy = fp2_from_hex(
    "0ce5d527727d6e118cc9cdc6da2e351aadfd9baa8cbdd3a76d429a695160d12c923ac9cc3baca289e193548608b82801",
    "0606c4a02ea734cc32acd2b02bc28b99cb3e287e85a763af267492ab572e99ab3f370d275cec1da1aaa9075ff05f79be");
// ψ multiplies x by X^-2 and y by X^-3, X = ξ^((p-1)/6).
constexpr Fp2 kPsiX = fp2_from_hex(
    "0",
    "1a0111ea397fe699ec02408663d4de85aa0d857d89759ad4897d29650fb85f9b409427eb4f49fffd8bfd00000000aaad");
constexpr Fp2 kPsiY = fp2_from_hex(
    "135203e60180a68ee2e9c448d77a2cd91c3dedd930b1cf60ef396489f61eb45e304466cf3e67fa0af1ee7b04121bdea2",
    "06af0e0437ff400b6831e36d6bd17ffe48395dabc2d3435e77f76e17009241c5ee67992f72ec05f4c81084fbede3cc09");

// |u| for the BLS parameter u = -0xd201000000010000.
constexpr uint64_t kUAbs = 0xd201000000010000ULL;

Fp2 twist_rhs(const Fp2& x) { return fp2_add(fp2_mul(fp2_sqr(x), x), kB2); }

// Jacobian coordinates (X/Z^2, Y/Z^3) for multiplying public points by the
// public |u|: cheaper doublings than the complete formulas. The exceptional
// cases (infinity, equal or opposite points, order 2) take branches, so the
// result is the exact multiple of every point of the twist.
struct Jac {
    Fp2 x, y, z;  // z = 0: infinity
};

Jac jac_infinity() { return Jac{kFp2One, kFp2One, fp2_zero()}; }
bool jac_is_inf(const Jac& p) { return fp2_is_zero(p.z); }

// (X : Y : Z) homogeneous is (X·Z, Y·Z^2, Z) in Jacobian coordinates.
Jac jac_from(const Ecp2& p) {
    if (ecp2_is_inf(p)) return jac_infinity();
    return Jac{fp2_mul(p.x, p.z), fp2_mul(p.y, fp2_sqr(p.z)), p.z};
}

// And back: (X·Z : Y : Z^3).
Ecp2 jac_to(const Jac& p) {
    if (jac_is_inf(p)) return ecp2_infinity();
    return Ecp2{fp2_mul(p.x, p.z), p.y, fp2_mul(fp2_sqr(p.z), p.z)};
}

// dbl-2009-l (a = 0)
Jac jac_dbl(const Jac& p) {
    if (jac_is_inf(p) || fp2_is_zero(p.y)) return jac_infinity();
    Fp2 a = fp2_sqr(p.x), b = fp2_sqr(p.y);
    Fp2 c = fp2_sqr(b);
    Fp2 d = fp2_dbl(fp2_sub(fp2_sqr(fp2_add(p.x, b)), fp2_add(a, c)));
    Fp2 e = fp2_add(fp2_dbl(a), a);
    Fp2 x3 = fp2_sub(fp2_sqr(e), fp2_dbl(d));
    Fp2 c8 = fp2_dbl(fp2_dbl(fp2_dbl(c)));
    return Jac{x3, fp2_sub(fp2_mul(e, fp2_sub(d, x3)), c8), fp2_dbl(fp2_mul(p.y, p.z))};
}

// add-2007-bl
Jac jac_add(const Jac& p, const Jac& q) {
    if (jac_is_inf(p)) return q;
    if (jac_is_inf(q)) return p;
    Fp2 z1z1 = fp2_sqr(p.z), z2z2 = fp2_sqr(q.z);
    Fp2 u1 = fp2_mul(p.x, z2z2), u2 = fp2_mul(q.x, z1z1);
    Fp2 s1 = fp2_mul(fp2_mul(p.y, q.z), z2z2), s2 = fp2_mul(fp2_mul(q.y, p.z), z1z1);
    Fp2 h = fp2_sub(u2, u1);
    if (fp2_is_zero(h)) return fp2_eq(s1, s2) ? jac_dbl(p) : jac_infinity();
    Fp2 i = fp2_sqr(fp2_dbl(h));
    Fp2 j = fp2_mul(h, i);
    Fp2 r = fp2_dbl(fp2_sub(s2, s1));
    Fp2 v = fp2_mul(u1, i);
    Fp2 x3 = fp2_sub(fp2_sub(fp2_sqr(r), j), fp2_dbl(v));
    Fp2 y3 = fp2_sub(fp2_mul(r, fp2_sub(v, x3)), fp2_dbl(fp2_mul(s1, j)));
    Fp2 z3 = fp2_mul(fp2_sub(fp2_sqr(fp2_add(p.z, q.z)), fp2_add(z1z1, z2z2)), h);
    return Jac{x3, y3, z3};
}

// |u|·P by double-and-add over the public constant, for public P.
Jac mul_u_abs(const Jac& p) {
    Jac r = p;
    for (int i = 62; i >= 0; i--) {
        r = jac_dbl(r);
        if ((kUAbs >> i) & 1) r = jac_add(r, p);
    }
    return r;
}

// e·P for P in G2. There ψ(P) = u·P, so with e mod r = d0 + d1·|u| + d2·|u|^2 + d3·|u|^3
// (64-bit digits) e·P = d0·P + d1·(-ψ(P)) + d2·ψ^2(P) + d3·(-ψ^3(P)), by the
// sign-aligned joint double-and-add.
Ecp2 mul_g2_gls(const Ecp2& p, const uint8_t* e, size_t len) {
    uint64_t d[4];
    detail::split_mod_r_base_u(d, e, len);
    Ecp2 psi1 = ecp2_psi(p), psi2 = ecp2_psi(psi1), psi3 = ecp2_psi(psi2);
    Ecp2 g[4] = {p, ecp2_neg(psi1), psi2, ecp2_neg(psi3)};
    return detail::sac_pow4<detail::PointGroup<G2Ops, Ecp2>>(g, d);
}

}  // namespace

Ecp2 ecp2_infinity() { return Ecp2{fp2_zero(), kFp2One, fp2_zero()}; }
Ecp2 ecp2_generator() { return Ecp2{kGx, kGy, kFp2One}; }
bool ecp2_is_inf(const Ecp2& p) { return detail::point_is_inf<G2Ops>(p); }

bool ecp2_on_curve(const Ecp2& p) {
    Fp2 lhs = fp2_mul(fp2_sqr(p.y), p.z);
    Fp2 z3 = fp2_mul(fp2_sqr(p.z), p.z);
    Fp2 rhs = fp2_add(fp2_mul(fp2_sqr(p.x), p.x), fp2_mul(kB2, z3));
    return fp2_eq(lhs, rhs) && !(fp2_is_zero(p.z) && fp2_is_zero(p.y));
}

Ecp2 ecp2_add(const Ecp2& p, const Ecp2& q) { return detail::point_add<G2Ops>(p, q); }
Ecp2 ecp2_sub(const Ecp2& p, const Ecp2& q) { return detail::point_add<G2Ops>(p, detail::point_neg<G2Ops>(q)); }
Ecp2 ecp2_neg(const Ecp2& p) { return detail::point_neg<G2Ops>(p); }
Ecp2 ecp2_dbl(const Ecp2& p) { return detail::point_dbl<G2Ops>(p); }
Ecp2 ecp2_affine(const Ecp2& p) { return detail::point_affine<G2Ops>(p); }
bool ecp2_eq(const Ecp2& p, const Ecp2& q) { return detail::point_eq<G2Ops>(p, q); }

namespace {

// The affine form of r = e·P; an infinite r is made again with the window count of ecp2.h,
// which fixes the stored Y scripts read. Whether r is infinity is public (its encoding says
// so), so that branch is declassified for the constant-time tests.
Ecp2 finish_mul(const Ecp2& p, const uint8_t* e, size_t len, const Ecp2& r) {
    if (declassify(fp2_is_zero(r.z))) {
        size_t nb = 1 + (detail::OddSuccessorBits{e, len}.length_vartime() + 3) / 4;
        return detail::point_mul_windows<G2Ops>(p, e, len, nb);
    }
    return detail::point_affine_ct<G2Ops>(r);
}

}  // namespace

Ecp2 ecp2_mul(const Ecp2& p, const uint8_t* e, size_t len) {
    if (ecp2_is_inf(p)) return p;
    // Points of G2 take the endomorphism split; its result is the same point.
    if (ecp2_in_g2(p)) return finish_mul(p, e, len, mul_g2_gls(p, e, len));
    return finish_mul(p, e, len, detail::point_mul_windows<G2Ops>(p, e, len, 2 * len));
}

Ecp2 ecp2_mul_g2(const Ecp2& p, const uint8_t* e, size_t len) {
    if (ecp2_is_inf(p)) return p;
    return finish_mul(p, e, len, mul_g2_gls(p, e, len));
}

Ecp2 ecp2_psi(const Ecp2& p) {
    return Ecp2{fp2_mul(fp2_conj(p.x), kPsiX), fp2_mul(fp2_conj(p.y), kPsiY), fp2_conj(p.z)};
}

Ecp2 ecp2_mapit(const uint8_t* h, size_t len) {
    Fp b = fp_from_bytes_any(h, len < 48 ? len : 48);
    Ecp2 q;
    for (;; b = fp_add(b, kFpOne)) {
        Fp2 x{kFpOne, b};
        Fp2 y;
        if (fp2_sqrt(y, twist_rhs(x)) == Status::ok) {
            q = Ecp2{x, y, kFp2One};
            break;
        }
    }
    // ψ²(2Q) + (u² - u - 1)·Q + ψ((u - 1)·Q) = h_eff·Q
    Jac ua = mul_u_abs(jac_from(q));
    Ecp2 a = jac_to(ua);
    Ecp2 bb = jac_to(mul_u_abs(ua));
    a = ecp2_neg(a);
    bb = ecp2_sub(ecp2_sub(bb, a), q);
    a = ecp2_psi(ecp2_sub(a, q));
    q = ecp2_psi(ecp2_psi(ecp2_dbl(q)));
    q = ecp2_add(ecp2_add(q, bb), a);
    if (ecp2_is_inf(q)) return q;
    Fp2 zi = fp2_inv(q.z);
    return Ecp2{fp2_mul(q.x, zi), fp2_mul(q.y, zi), kFp2One};
}

size_t ecp2_to_bytes(uint8_t out[192], const Ecp2& p) {
    if (ecp2_is_inf(p)) {
        out[0] = 0x7f;
        out[1] = 0x7f;
        return 2;
    }
    Ecp2 a = ecp2_affine(p);
    fp_to_bytes(out, a.x.c0);
    fp_to_bytes(out + 48, a.x.c1);
    fp_to_bytes(out + 96, a.y.c0);
    fp_to_bytes(out + 144, a.y.c1);
    return kEcp2Bytes;
}

Status ecp2_from_bytes(Ecp2& r, const uint8_t* in, size_t len) {
    if (len == 2 && in[0] == 0x7f && in[1] == 0x7f) {
        r = ecp2_infinity();
        return Status::ok;
    }
    if (len != kEcp2Bytes) return Status::invalid_encoding;
    Fp2 x, y;
    if (fp_from_bytes(x.c0, in) != Status::ok || fp_from_bytes(x.c1, in + 48) != Status::ok ||
        fp_from_bytes(y.c0, in + 96) != Status::ok || fp_from_bytes(y.c1, in + 144) != Status::ok)
        return Status::invalid_encoding;
    if (!fp2_eq(fp2_sqr(y), twist_rhs(x))) return Status::invalid_encoding;
    r = Ecp2{x, y, kFp2One};
    return Status::ok;
}

bool ecp2_in_g2(const Ecp2& p) {
    // ψ(P) = u·P exactly for P in G2: write P = P_r + Q with Q of order dividing
    // h2; ψ(Q) = u·Q and ψ^2 - (u + 1)ψ + p = 0 give (p - u)·Q = h1·r·Q = 0, and
    // gcd(h2, h1·r) = 1, so Q = 0.
    if (!ecp2_on_curve(p)) return false;
    return ecp2_eq(ecp2_psi(p), ecp2_neg(jac_to(mul_u_abs(jac_from(p)))));
}

}  // namespace quillon::crypto
