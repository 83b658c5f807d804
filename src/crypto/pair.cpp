#include "crypto/pair.h"

#include "crypto/scalar_split.h"
#include "crypto/weierstrass.h"

namespace quillon::crypto {

namespace {

constexpr uint64_t kUAbs = 0xd201000000010000ULL;
// 3b' = 12ξ
Fp2 mul_b3(const Fp2& a) {
    Fp2 a4 = fp2_dbl(fp2_dbl(a));
    return fp2_mul_xi(fp2_add(fp2_dbl(a4), a4));
}

struct Proj {
    Fp2 x, y, z;
};

// T <- 2T, and the tangent line at T evaluated at P, scaled by a factor in Fp2
// and by w^3 so that it has only the coefficients of 1, w^2 and w^3.
void doubling_step(Proj& t, Fp2& o0, Fp2& o1, Fp2& o4, const Fp& xp, const Fp& yp) {
    Fp2 a = fp2_half(fp2_mul(t.x, t.y));
    Fp2 b = fp2_sqr(t.y);
    Fp2 c = fp2_sqr(t.z);
    Fp2 e = mul_b3(c);
    Fp2 f = fp2_add(fp2_dbl(e), e);
    Fp2 g = fp2_half(fp2_add(b, f));
    Fp2 h = fp2_sub(fp2_sqr(fp2_add(t.y, t.z)), fp2_add(b, c));
    Fp2 xx = fp2_sqr(t.x);
    Fp2 e2 = fp2_sqr(e);
    o0 = fp2_sub(e, b);
    o1 = fp2_mul_fp(fp2_add(fp2_dbl(xx), xx), xp);
    o4 = fp2_neg(fp2_mul_fp(h, yp));
    t.x = fp2_mul(a, fp2_sub(b, f));
    t.y = fp2_sub(fp2_sqr(g), fp2_add(fp2_dbl(e2), e2));
    t.z = fp2_mul(b, h);
}

// T <- T + Q for affine Q, and the line through T and Q evaluated at P.
void addition_step(Proj& t, Fp2& o0, Fp2& o1, Fp2& o4, const Fp2& xq, const Fp2& yq, const Fp& xp, const Fp& yp) {
    Fp2 theta = fp2_sub(t.y, fp2_mul(yq, t.z));
    Fp2 lambda = fp2_sub(t.x, fp2_mul(xq, t.z));
    Fp2 c = fp2_sqr(theta);
    Fp2 d = fp2_sqr(lambda);
    Fp2 e = fp2_mul(lambda, d);
    Fp2 f = fp2_mul(t.z, c);
    Fp2 g = fp2_mul(t.x, d);
    Fp2 h = fp2_sub(fp2_add(e, f), fp2_dbl(g));
    o0 = fp2_sub(fp2_mul(theta, xq), fp2_mul(lambda, yq));
    o1 = fp2_neg(fp2_mul_fp(theta, xp));
    o4 = fp2_mul_fp(lambda, yp);
    Fp2 ye = fp2_mul(t.y, e);
    t.x = fp2_mul(lambda, h);
    t.y = fp2_sub(fp2_mul(theta, fp2_sub(g, h)), ye);
    t.z = fp2_mul(t.z, e);
}

struct GtGroup {
    using T = Fp12;
    static Fp12 dbl(const Fp12& a) { return fp12_cyclotomic_sqr(a); }
    static Fp12 add(const Fp12& a, const Fp12& b) { return fp12_mul(a, b); }
    static Fp12 neg(const Fp12& a) { return fp12_conj(a); }
    static void cmov(Fp12& r, const Fp12& a, uint64_t c) { fp12_cmov(r, a, c); }
};

// x^(|u| >> shift) for x in the cyclotomic subgroup, by square-and-multiply.
Fp12 cyclotomic_pow_u_abs_plain(const Fp12& x, int shift) {
    const uint64_t e = kUAbs >> shift;
    Fp12 r = x;
    for (int i = 62 - shift; i >= 0; i--) {
        r = fp12_cyclotomic_sqr(r);
        if ((e >> i) & 1) r = fp12_mul(r, x);
    }
    return r;
}

// The same power as the product of the x^(2^k) for the six one bits k of the
// exponent, the squarings in compressed form and the six powers decompressed
// together. Should one of them not decompress (the coefficient of w is 0), the
// plain method gives the power.
Fp12 cyclotomic_pow_u_abs(const Fp12& x, int shift) {
    const uint64_t e = kUAbs >> shift;
    const int top = 63 - shift;
    Fp12Compressed c = fp12_compress(x);
    Fp12Compressed powers[6];
    size_t n = 0;
    for (int k = 1; k <= top; k++) {
        c = fp12_compressed_sqr(c);
        if ((e >> k) & 1) powers[n++] = c;
    }
    Fp12 parts[6];
    if (!fp12_decompress(parts, powers, n)) return cyclotomic_pow_u_abs_plain(x, shift);
    Fp12 r = parts[0];
    for (size_t i = 1; i < n; i++) r = fp12_mul(r, parts[i]);
    return r;
}

// x^u (u < 0) and x^(u/2), for x in the cyclotomic subgroup.
Fp12 pow_u(const Fp12& x) { return fp12_conj(cyclotomic_pow_u_abs(x, 0)); }
Fp12 pow_u_half(const Fp12& x) { return fp12_conj(cyclotomic_pow_u_abs(x, 1)); }


// x^e for any x: 4-bit fixed windows over all bits of e, constant-time selection.
Fp12 plain_pow(const Fp12& x, const uint8_t* e, size_t len) {
    Fp12 table[16];
    table[0] = kFp12One;
    for (int k = 1; k < 16; k++) table[k] = fp12_mul(table[k - 1], x);
    Fp12 r = kFp12One;
    for (size_t i = 0; i < 2 * len; i++) {
        unsigned nib = (e[i / 2] >> (i % 2 ? 0 : 4)) & 15u;
        r = fp12_sqr(fp12_sqr(fp12_sqr(fp12_sqr(r))));
        Fp12 s = table[0];
        for (unsigned k = 1; k < 16; k++) fp12_cmov(s, table[k], uint64_t(((k ^ nib) | (0u - (k ^ nib))) >> 31) ^ 1u);
        r = fp12_mul(r, s);
    }
    return r;
}

// x^e for x in GT: with e mod r = d0 + d1·|u| + d2·|u|^2 + d3·|u|^3 (64-bit
// digits), x^(|u|^k) = conj^k(frob^k(x)) since x^p = x^u in GT.
// Joint sign-aligned square-and-multiply over the four digits (conjugation is
// the inverse in GT).
Fp12 gt_pow_gls(const Fp12& x, const uint8_t* e, size_t len) {
    uint64_t d[4];
    detail::split_mod_r_base_u(d, e, len);
    Fp12 g[4] = {x, fp12_conj(fp12_frob(x, 1)), fp12_frob(x, 2), fp12_conj(fp12_frob(x, 3))};
    return detail::sac_pow4<GtGroup>(g, d);
}

// The Miller loops of up to kLoopBatch pairs side by side: the lines of every
// pair multiply into one f, so each step squares f once for all of them. The
// value is the product of the single loops' values.
constexpr size_t kLoopBatch = 8;

Fp12 miller_batch(const Ecp2* q, const Ecp* p, size_t n) {
    Proj t[kLoopBatch];
    for (size_t k = 0; k < n; k++) t[k] = Proj{q[k].x, q[k].y, q[k].z};
    Fp2 o0, o1, o4;
    // The first line is f itself: 1 times it, without the product.
    doubling_step(t[0], o0, o1, o4, p[0].x, p[0].y);
    Fp12 f = fp12_zero();
    f.c0.c0 = o0;
    f.c0.c1 = o1;
    f.c1.c1 = o4;
    for (int i = 62; i >= 0; i--) {
        if (i != 62) f = fp12_sqr(f);
        for (size_t k = i == 62 ? 1 : 0; k < n; k++) {
            doubling_step(t[k], o0, o1, o4, p[k].x, p[k].y);
            f = fp12_mul_014(f, o0, o1, o4);
        }
        if ((kUAbs >> i) & 1) {
            for (size_t k = 0; k < n; k++) {
                addition_step(t[k], o0, o1, o4, q[k].x, q[k].y, p[k].x, p[k].y);
                f = fp12_mul_014(f, o0, o1, o4);
            }
        }
    }
    return fp12_conj(f);
}

}  // namespace

Fp12 miller_loop(const Ecp2& q, const Ecp& p) { return miller_loop_product(&q, &p, 1); }

Fp12 miller_loop_product(const Ecp2* q, const Ecp* p, size_t n) {
    if (n == 0) return kFp12One;
    Fp12 f = miller_batch(q, p, n < kLoopBatch ? n : kLoopBatch);
    for (size_t start = kLoopBatch; start < n; start += kLoopBatch) {
        size_t count = n - start < kLoopBatch ? n - start : kLoopBatch;
        f = fp12_mul(f, miller_batch(q + start, p + start, count));
    }
    return f;
}

Fp12 final_exp(const Fp12& f) {
    // Easy part: f^((p^6 - 1)(p^2 + 1)).
    Fp12 g = fp12_mul(fp12_conj(f), fp12_inv(f));
    g = fp12_mul(fp12_frob(g, 2), g);
    // Hard part: g^(3·(p^4 - p^2 + 1)/r) = g^((u - 1)^2·(u + p)·(u^2 + p^2 - 1) + 3).
    Fp12 y0 = fp12_cyclotomic_sqr(g);
    Fp12 y1 = pow_u(y0);
    Fp12 y2 = pow_u_half(y1);
    y1 = fp12_mul(fp12_conj(fp12_mul(y1, fp12_conj(g))), y2);
    y2 = pow_u(y1);
    Fp12 y3 = fp12_mul(pow_u(y2), fp12_conj(y1));
    y1 = fp12_mul(fp12_frob(y1, 3), fp12_frob(y2, 2));
    y2 = fp12_mul(fp12_mul(pow_u(y3), y0), g);
    return fp12_mul(fp12_mul(y1, y2), fp12_frob(y3, 1));
}

Fp12 pair(const Ecp2& q, const Ecp& p) { return pair_product(&q, &p, 1); }

Fp12 pair_product(const Ecp2* q, const Ecp* p, size_t n) {
    // The finite pairs, affine, a batch at a time; the others count as 1.
    Ecp2 qs[kLoopBatch];
    Ecp ps[kLoopBatch];
    Fp12 f = kFp12One;
    size_t count = 0;
    bool any = false;
    auto flush = [&] {
        Fp12 m = miller_batch(qs, ps, count);
        f = any ? fp12_mul(f, m) : m;
        any = true;
        count = 0;
    };
    for (size_t k = 0; k < n; k++) {
        if (ecp2_is_inf(q[k]) || ecp_is_inf(p[k])) continue;
        qs[count] = ecp2_affine(q[k]);
        ps[count] = ecp_affine(p[k]);
        if (++count == kLoopBatch) flush();
    }
    if (count) flush();
    return any ? final_exp(f) : kFp12One;
}

bool gt_is_member(const Fp12& x) {
    // In the cyclotomic subgroup, x^p = x^u exactly when x^r = 1, because
    // gcd(p - u, p^4 - p^2 + 1) = r.
    return fp12_is_cyclotomic(x) && fp12_eq(fp12_frob(x, 1), pow_u(x));
}

Fp12 gt_pow(const Fp12& x, const uint8_t* e, size_t len) {
    if (gt_is_member(x)) return gt_pow_gls(x, e, len);
    return plain_pow(x, e, len);
}

}  // namespace quillon::crypto
