/*
 * Computes in Fp12 on two views of an element: a pair of Fp6 halves for products, squares and
 * inverses, and six Fp2 coefficients of powers of w for Frobenius maps, cyclotomic squaring and
 * the byte encoding. A run of squarings in the cyclotomic subgroup can go through fp12_compress,
 * repeated fp12_compressed_sqr and one batched fp12_decompress. Those formulas hold only for
 * subgroup members and do not test for it; fp12_is_cyclotomic is the separate test. The functions
 * share no mutable state.
 */
#include "crypto/fp12.h"

namespace quillon::crypto {

namespace {

// kFrob[k-1][j-1] = ξ^(j(p^k - 1)/6): w^(p^k) = ξ^((p^k - 1)/6)·w.
constexpr Fp2 kFrob[3][5] = {
    {
        fp2_from_hex("1904d3bf02bb0667c231beb4202c0d1f0fd603fd3cbd5f4f7b2443d784bab9c4f67ea53d63e7813d8d0775ed92235fb8",
                     "fc3e2b36c4e03288e9e902231f9fb854a14787b6c7b36fec0c8ec971f63c5f282d5ac14d6c7ec22cf78a126ddc4af3"),
        fp2_from_hex("0",
                     "1a0111ea397fe699ec02408663d4de85aa0d857d89759ad4897d29650fb85f9b409427eb4f49fffd8bfd00000000aaac"),
        fp2_from_hex("6af0e0437ff400b6831e36d6bd17ffe48395dabc2d3435e77f76e17009241c5ee67992f72ec05f4c81084fbede3cc09",
                     "6af0e0437ff400b6831e36d6bd17ffe48395dabc2d3435e77f76e17009241c5ee67992f72ec05f4c81084fbede3cc09"),
        fp2_from_hex("1a0111ea397fe699ec02408663d4de85aa0d857d89759ad4897d29650fb85f9b409427eb4f49fffd8bfd00000000aaad",
                     "0"),
        fp2_from_hex("5b2cfd9013a5fd8df47fa6b48b1e045f39816240c0b8fee8beadf4d8e9c0566c63a3e6e257f87329b18fae980078116",
                     "144e4211384586c16bd3ad4afa99cc9170df3560e77982d0db45f3536814f0bd5871c1908bd478cd1ee605167ff82995"),
    },
    {
        fp2_from_hex("5f19672fdf76ce51ba69c6076a0f77eaddb3a93be6f89688de17d813620a00022e01fffffffeffff",
                     "0"),
        fp2_from_hex("5f19672fdf76ce51ba69c6076a0f77eaddb3a93be6f89688de17d813620a00022e01fffffffefffe",
                     "0"),
        fp2_from_hex("1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaaa",
                     "0"),
        fp2_from_hex("1a0111ea397fe699ec02408663d4de85aa0d857d89759ad4897d29650fb85f9b409427eb4f49fffd8bfd00000000aaac",
                     "0"),
        fp2_from_hex("1a0111ea397fe699ec02408663d4de85aa0d857d89759ad4897d29650fb85f9b409427eb4f49fffd8bfd00000000aaad",
                     "0"),
    },
    {
        fp2_from_hex("135203e60180a68ee2e9c448d77a2cd91c3dedd930b1cf60ef396489f61eb45e304466cf3e67fa0af1ee7b04121bdea2",
                     "6af0e0437ff400b6831e36d6bd17ffe48395dabc2d3435e77f76e17009241c5ee67992f72ec05f4c81084fbede3cc09"),
        fp2_from_hex("0",
                     "1"),
        fp2_from_hex("135203e60180a68ee2e9c448d77a2cd91c3dedd930b1cf60ef396489f61eb45e304466cf3e67fa0af1ee7b04121bdea2",
                     "135203e60180a68ee2e9c448d77a2cd91c3dedd930b1cf60ef396489f61eb45e304466cf3e67fa0af1ee7b04121bdea2"),
        fp2_from_hex("1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaaa",
                     "0"),
        fp2_from_hex("6af0e0437ff400b6831e36d6bd17ffe48395dabc2d3435e77f76e17009241c5ee67992f72ec05f4c81084fbede3cc09",
                     "135203e60180a68ee2e9c448d77a2cd91c3dedd930b1cf60ef396489f61eb45e304466cf3e67fa0af1ee7b04121bdea2"),
    },
};

// a^(p^k) in Fp2: p is 3 mod 4, so i^p = -i and each p-th power conjugates. Two conjugations
// cancel, which leaves only the parity of k.
inline Fp2 frob2(const Fp2& a, int k) { return (k & 1) ? fp2_conj(a) : a; }

}  // namespace

Fp12 fp12_mul(const Fp12& a, const Fp12& b) {
    Fp6 t0 = fp6_mul(a.c0, b.c0);
    Fp6 t1 = fp6_mul(a.c1, b.c1);
    // Karatsuba: the cross term a0·b1 + a1·b0 comes from one product of sums, so three Fp6
    // products do instead of four.
    Fp6 c1 = fp6_sub(fp6_mul(fp6_add(a.c0, a.c1), fp6_add(b.c0, b.c1)), fp6_add(t0, t1));
    return Fp12{fp6_add(t0, fp6_mul_v(t1)), c1};
}

Fp12 fp12_sqr(const Fp12& a) {
    Fp6 ab = fp6_mul(a.c0, a.c1);
    // (a0 + a1)(a0 + v·a1) = a0^2 + v·a1^2 + ab + v·ab, so taking off the last two terms leaves c0
    // with two Fp6 products in all.
    Fp6 c0 = fp6_mul(fp6_add(a.c0, a.c1), fp6_add(a.c0, fp6_mul_v(a.c1)));
    c0 = fp6_sub(c0, fp6_add(ab, fp6_mul_v(ab)));
    return Fp12{c0, fp6_add(ab, ab)};
}

Fp12 fp12_inv(const Fp12& a) {
    // The norm (c0 + c1·w)(c0 - c1·w) = c0^2 - v·c1^2 lies in Fp6, so the inverse is the conjugate
    // times the inverted norm.
    Fp6 t = fp6_sub(fp6_sqr(a.c0), fp6_mul_v(fp6_sqr(a.c1)));
    Fp6 ti = fp6_inv(t);
    return Fp12{fp6_mul(a.c0, ti), fp6_neg(fp6_mul(a.c1, ti))};
}

Fp12 fp12_conj(const Fp12& a) { return Fp12{a.c0, fp6_neg(a.c1)}; }

Fp12 fp12_frob(const Fp12& a, int k) {
    // k must be 1, 2 or 3, as it selects the row directly. Entry g[j-1] belongs to w^j, so c0.c1,
    // the coefficient of w^2, takes g[1]; the coefficient of w^0 needs no factor.
    const Fp2* g = kFrob[k - 1];
    Fp12 r;
    r.c0.c0 = frob2(a.c0.c0, k);
    r.c1.c0 = fp2_mul(frob2(a.c1.c0, k), g[0]);
    r.c0.c1 = fp2_mul(frob2(a.c0.c1, k), g[1]);
    r.c1.c1 = fp2_mul(frob2(a.c1.c1, k), g[2]);
    r.c0.c2 = fp2_mul(frob2(a.c0.c2, k), g[3]);
    r.c1.c2 = fp2_mul(frob2(a.c1.c2, k), g[4]);
    return r;
}

Fp12 fp12_mul_014(const Fp12& a, const Fp2& o0, const Fp2& o1, const Fp2& o4) {
    Fp6 aa = fp6_mul_01(a.c0, o0, o1);
    Fp6 bb = fp6_mul_1(a.c1, o4);
    // The line is (o0 + o1·v) + (o4·v)·w, since w^3 = v·w. The sum of its halves, o0 + (o1 +
    // o4)·v, is still sparse, so Karatsuba takes 5 + 3 + 5 = 13 Fp2 products instead of 18.
    Fp6 c1 = fp6_sub(fp6_mul_01(fp6_add(a.c0, a.c1), o0, fp2_add(o1, o4)), fp6_add(aa, bb));
    return Fp12{fp6_add(fp6_mul_v(bb), aa), c1};
}

namespace {
// (a + b·s)^2 in Fp2[s]/(s^2 - ξ)
inline void fp4_sqr(Fp2& c0, Fp2& c1, const Fp2& a, const Fp2& b) {
    Fp2 t0 = fp2_sqr(a);
    Fp2 t1 = fp2_sqr(b);
    c0 = fp2_add(fp2_mul_xi(t1), t0);
    // 2ab as (a + b)^2 - a^2 - b^2: a third squaring, which in Fp2 takes two base-field products
    // where a general product takes three.
    c1 = fp2_sub(fp2_sqr(fp2_add(a, b)), fp2_add(t0, t1));
}
// 3t - 2z and 3t + 2z
inline Fp2 three_minus_two(const Fp2& t, const Fp2& z) { Fp2 d = fp2_sub(t, z); return fp2_add(fp2_dbl(d), t); }
inline Fp2 three_plus_two(const Fp2& t, const Fp2& z) { Fp2 d = fp2_add(t, z); return fp2_add(fp2_dbl(d), t); }
}  // namespace

Fp12 fp12_cyclotomic_sqr(const Fp12& a) {
    // Granger–Scott: a = A + B·w + C·w^2 over Fp4 = Fp2[w^3];
    // A' = 3A^2 - 2·conj(A), B' = 3·w^3·C^2 + 2·conj(B), C' = 3B^2 - 2·conj(C).
    Fp2 t0, t1, t2, t3, t4, t5;
    // The Fp4 pairs are the coefficients of (1, w^3), (w, w^4) and (w^2, w^5), with w^3 as the s
    // of fp4_sqr because w^6 = ξ.
    fp4_sqr(t0, t1, a.c0.c0, a.c1.c1);  // A^2
    fp4_sqr(t2, t3, a.c1.c0, a.c0.c2);  // B^2
    fp4_sqr(t4, t5, a.c0.c1, a.c1.c2);  // C^2
    Fp12 r;
    // Conjugation in Fp4 negates the w^3 part, so the two halves of each pair take opposite signs
    // in front of 2z.
    r.c0.c0 = three_minus_two(t0, a.c0.c0);
    r.c1.c1 = three_plus_two(t1, a.c1.c1);
    r.c0.c1 = three_minus_two(t2, a.c0.c1);
    r.c1.c2 = three_plus_two(t3, a.c1.c2);
    // Multiplying C^2 = t4 + t5·w^3 by w^3 gives ξ·t5 + t4·w^3, so its halves swap places here.
    r.c1.c0 = three_plus_two(fp2_mul_xi(t5), a.c1.c0);
    r.c0.c2 = three_minus_two(t4, a.c0.c2);
    return r;
}

// Drops the coefficients of 1 and w^3, the pair A. The squares of B and C never use A, so it can
// be rebuilt at the end.
Fp12Compressed fp12_compress(const Fp12& a) { return Fp12Compressed{a.c1.c0, a.c0.c2, a.c0.c1, a.c1.c2}; }

Fp12Compressed fp12_compressed_sqr(const Fp12Compressed& g) {
    // B' = 3·w^3·C^2 + 2·conj(B) and C' = 3B^2 - 2·conj(C), as in fp12_cyclotomic_sqr
    Fp2 t0, t1, t2, t3;
    fp4_sqr(t0, t1, g.g4, g.g5);  // C^2
    fp4_sqr(t2, t3, g.g2, g.g3);  // B^2
    return Fp12Compressed{three_plus_two(fp2_mul_xi(t1), g.g2), three_minus_two(t0, g.g3),
                          three_minus_two(t2, g.g4), three_plus_two(t3, g.g5)};
}

bool fp12_decompress(Fp12* out, const Fp12Compressed* g, size_t n) {
    // g1 = (ξ·g5^2 + 3·g4^2 - 2·g3) / (4·g2), g0 = ξ·(2·g1^2 + g2·g5 - 3·g3·g4) + 1, for the
    // coefficients g0, g1 of 1 and w^3; the inverses of all g2 by Montgomery's trick.
    constexpr size_t kMax = 8;
    // The scratch arrays have a fixed size, so a caller with more than eight elements must split
    // them into batches.
    if (n > kMax) return false;
    Fp2 prefix[kMax];
    for (size_t i = 0; i < n; i++) {
        // A single zero would make the shared product zero and spoil every inverse. The check runs
        // for all elements before out is first written.
        if (fp2_is_zero(g[i].g2)) return false;
        prefix[i] = i ? fp2_mul(prefix[i - 1], g[i].g2) : g[i].g2;
    }
    if (n == 0) return true;
    Fp2 inv = fp2_inv(prefix[n - 1]);
    Fp2 g2_inv[kMax];
    // On entry to each round inv is the inverse of g2[0]···g2[i]. For three values a, b, c:
    // (abc)^-1 · ab = c^-1, then (abc)^-1 · c = (ab)^-1 for the next round; a^-1 is what remains.
    for (size_t i = n; i-- > 1;) {
        g2_inv[i] = fp2_mul(inv, prefix[i - 1]);
        inv = fp2_mul(inv, g[i].g2);
    }
    g2_inv[0] = inv;
    for (size_t i = 0; i < n; i++) {
        const Fp12Compressed& c = g[i];
        Fp2 g4sq = fp2_sqr(c.g4);
        Fp2 num = fp2_sub(fp2_add(fp2_mul_xi(fp2_sqr(c.g5)), fp2_add(fp2_dbl(g4sq), g4sq)), fp2_dbl(c.g3));
        // The two halvings are the division by 4.
        Fp2 g1 = fp2_half(fp2_half(fp2_mul(num, g2_inv[i])));
        Fp2 g3g4 = fp2_mul(c.g3, c.g4);
        Fp2 t = fp2_sub(fp2_add(fp2_dbl(fp2_sqr(g1)), fp2_mul(c.g2, c.g5)), fp2_add(fp2_dbl(g3g4), g3g4));
        Fp2 g0 = fp2_add(fp2_mul_xi(t), kFp2One);
        out[i] = Fp12{Fp6{g0, c.g4, c.g3}, Fp6{c.g2, g1, c.g5}};
    }
    return true;
}

// The & compares both halves even when the first already differs.
bool fp12_eq(const Fp12& a, const Fp12& b) { return fp6_eq(a.c0, b.c0) & fp6_eq(a.c1, b.c1); }
bool fp12_is_one(const Fp12& a) { return fp12_eq(a, kFp12One); }

bool fp12_is_cyclotomic(const Fp12& a) {
    // Zero must be ruled out first, because 0·0 = 0 satisfies the equation. fp12_frob stops at k =
    // 3, so p^4 is reached by two steps of p^2.
    return !fp12_eq(a, fp12_zero()) && fp12_eq(fp12_mul(fp12_frob(fp12_frob(a, 2), 2), a), fp12_frob(a, 2));
}

void fp12_cmov(Fp12& r, const Fp12& a, uint64_t c) {
    const Fp2* src[6] = {&a.c0.c0, &a.c0.c1, &a.c0.c2, &a.c1.c0, &a.c1.c1, &a.c1.c2};
    Fp2* dst[6] = {&r.c0.c0, &r.c0.c1, &r.c0.c2, &r.c1.c0, &r.c1.c1, &r.c1.c2};
    for (int i = 0; i < 6; i++) fp2_cmov(*dst[i], *src[i], c);
}

namespace {
// The coefficients of w^0, w^3, w^1, w^4, w^2, w^5: the encoding's order.
template <typename T, typename F>
inline auto* wire_order(F& a, int k) {
    // Writer and reader share this table, so their orders cannot drift apart. For k = 3 it gives
    // c0.c2, the coefficient of w^4, stored from byte 288.
    T* order[6] = {&a.c0.c0, &a.c1.c1, &a.c1.c0, &a.c0.c2, &a.c0.c1, &a.c1.c2};
    return order[k];
}
}  // namespace

void fp12_to_bytes(uint8_t out[576], const Fp12& a) {
    for (int k = 0; k < 6; k++) {
        const Fp2* c = wire_order<const Fp2>(a, k);
        fp_to_bytes(out + 96 * k, c->c0);
        fp_to_bytes(out + 96 * k + 48, c->c1);
    }
}

Status fp12_from_bytes(Fp12& r, const uint8_t* in, size_t len) {
    if (len != kFp12Bytes) return Status::invalid_encoding;
    // Decoding into t keeps r unchanged on failure. Success shows only that the components are
    // below p, not that the value is in the cyclotomic subgroup.
    Fp12 t;
    for (int k = 0; k < 6; k++) {
        Fp2* c = wire_order<Fp2>(t, k);
        if (fp_from_bytes(c->c0, in + 96 * k) != Status::ok || fp_from_bytes(c->c1, in + 96 * k + 48) != Status::ok)
            return Status::invalid_encoding;
    }
    r = t;
    return Status::ok;
}

}  // namespace quillon::crypto
