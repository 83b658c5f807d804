#include "crypto/fp.h"

#include "crypto/limbs.h"

#include <utility>

namespace quillon::crypto {

namespace {

// (p + 1)/4 and (p - 1)/2 as limbs.
constexpr uint64_t kSqrtExp[6] = {0xee7fbfffffffeaabULL, 0x07aaffffac54ffffULL, 0xd9cc34a83dac3d89ULL,
                                  0xd91dd2e13ce144afULL, 0x92c6e9ed90d2eb35ULL, 0x0680447a8e5ff9a6ULL};
constexpr uint64_t kLegendreExp[6] = {0xdcff7fffffffd555ULL, 0x0f55ffff58a9ffffULL, 0xb39869507b587b12ULL,
                                      0xb23ba5c279c2895fULL, 0x258dd3db21a5d66bULL, 0x0d0088f51cbff34dULL};

}  // namespace

void fp_to_limbs(uint64_t out[6], const Fp& a) {
    const uint64_t one[6] = {1, 0, 0, 0, 0, 0};
    fp_detail::mont_mul(out, a.l, one);
}

void fp_to_bytes(uint8_t out[48], const Fp& a) {
    uint64_t v[6];
    fp_to_limbs(v, a);
    for (int i = 0; i < 48; i++) out[i] = uint8_t(v[5 - i / 8] >> (8 * (7 - i % 8)));
}

static void limbs_from_bytes(uint64_t v[6], const uint8_t in[48]) {
    for (int i = 0; i < 6; i++) v[i] = 0;
    for (int i = 0; i < 48; i++) v[5 - i / 8] |= uint64_t(in[i]) << (8 * (7 - i % 8));
}

Status fp_from_bytes(Fp& r, const uint8_t in[48]) {
    uint64_t v[6];
    limbs_from_bytes(v, in);
    uint64_t diff[6];
    if (!limbs::sub(diff, v, fp_detail::kP, 6)) return Status::invalid_encoding;  // v >= p
    r = fp_from_limbs(v);
    return Status::ok;
}

Fp fp_from_bytes_mod(const uint8_t in[48]) {
    uint64_t v[6];
    limbs_from_bytes(v, in);
    return fp_from_limbs(v);  // Montgomery product with 2^768 accepts any v < 2^384
}

Fp fp_from_bytes_any(const uint8_t* in, size_t len) {
    // Horner's rule in blocks of 48 bytes: acc = acc·2^384 + block.
    Fp two384;
    for (int i = 0; i < 6; i++) two384.l[i] = fp_detail::kR2[i];  // Montgomery form of 2^384 mod p
    Fp acc = fp_zero();
    size_t first = len % 48 ? len % 48 : (len ? 48 : 0);
    uint8_t block[48];
    size_t pos = 0;
    for (size_t take = first; pos < len; pos += take, take = 48) {
        for (int i = 0; i < 48; i++) block[i] = 0;
        for (size_t i = 0; i < take; i++) block[48 - take + i] = in[pos + i];
        acc = fp_add(fp_mul(acc, two384), fp_from_bytes_mod(block));
    }
    return acc;
}

int fp_parity(const Fp& a) {
    uint64_t v[6];
    fp_to_limbs(v, a);
    return int(v[0] & 1);
}

Fp fp_pow(const Fp& a, const uint64_t* e, size_t limbs) {
    // 4-bit fixed windows over the public exponent.
    Fp table[16];
    table[0] = kFpOne;
    for (int i = 1; i < 16; i++) table[i] = fp_mul(table[i - 1], a);
    Fp r = kFpOne;
    bool started = false;
    for (size_t k = limbs; k-- > 0;) {
        for (int s = 60; s >= 0; s -= 4) {
            unsigned d = unsigned(e[k] >> s) & 15;
            if (started) {
                r = fp_sqr(r);
                r = fp_sqr(r);
                r = fp_sqr(r);
                r = fp_sqr(r);
            }
            if (d) {
                r = started ? fp_mul(r, table[d]) : table[d];
                started = true;
            }
        }
    }
    return r;
}

namespace {

// Helpers of the variable-time routines below, over six limbs.
bool is_zero(const uint64_t a[6]) { return (a[0] | a[1] | a[2] | a[3] | a[4] | a[5]) == 0; }
bool is_one(const uint64_t a[6]) { return a[0] == 1 && (a[1] | a[2] | a[3] | a[4] | a[5]) == 0; }
bool geq(const uint64_t a[6], const uint64_t b[6]) { return limbs::compare(a, b, 6) >= 0; }
void shr(uint64_t a[6], unsigned k) { limbs::shr_small(a, a, 6, k); }
void sub(uint64_t a[6], const uint64_t b[6]) {
    unsigned char borrow = 0;
    for (int i = 0; i < 6; i++) a[i] = limbs::subb(a[i], b[i], borrow);
}

}  // namespace

Fp fp_inv_vartime(const Fp& a) {
    // Invariant x1·a ≡ u·c and x2·a ≡ v·c (mod p), with c = 2^768 so that the
    // result c·(a·2^384)^-1 is the Montgomery form of the inverse. Halving and
    // subtraction mod p do not care about the Montgomery scale.
    if (fp_is_zero(a)) return fp_zero();
    uint64_t u[6], v[6];
    Fp x1, x2 = fp_zero();
    for (int i = 0; i < 6; i++) {
        u[i] = a.l[i];
        v[i] = fp_detail::kP[i];
        x1.l[i] = fp_detail::kR2[i];
    }
    while (!is_one(u) && !is_one(v)) {
        while (!(u[0] & 1)) {
            shr(u, 1);
            x1 = fp_half(x1);
        }
        while (!(v[0] & 1)) {
            shr(v, 1);
            x2 = fp_half(x2);
        }
        if (geq(u, v)) {
            sub(u, v);
            x1 = fp_sub(x1, x2);
        } else {
            sub(v, u);
            x2 = fp_sub(x2, x1);
        }
    }
    return is_one(u) ? x1 : x2;
}

bool fp_is_square_vartime(const Fp& a) {
    // (a·2^384 / p) = (a / p), since 2^384 is a square. Binary Jacobi symbol.
    uint64_t x[6], n[6];
    for (int i = 0; i < 6; i++) {
        x[i] = a.l[i];
        n[i] = fp_detail::kP[i];
    }
    int t = 1;
    while (!is_zero(x)) {
        int z = __builtin_ctzll(x[0] ? x[0] : 1);
        if (x[0] == 0) z = 63;  // shift a limb's worth in steps below 64
        if (z) shr(x, z);
        unsigned n8 = unsigned(n[0] & 7);
        if ((z & 1) && (n8 == 3 || n8 == 5)) t = -t;
        if (!(x[0] & 1)) continue;
        if (!geq(x, n)) {
            for (int i = 0; i < 6; i++) std::swap(x[i], n[i]);
            if ((x[0] & 3) == 3 && (n[0] & 3) == 3) t = -t;
        }
        sub(x, n);
    }
    return is_one(n) && t == 1;
}

Fp fp_inv(const Fp& a) {
    // The divsteps give (a·2^384)^-1 mod p; two Montgomery products by 2^768 turn that into
    // a^-1·2^384, the Montgomery form of a^-1. Some five times faster than a^(p-2).
    Fp t, r2;
    (void)limbs::ct_invert(a.l, fp_detail::kP, 6, t.l);  // 0 gives 0
    for (int i = 0; i < 6; i++) r2.l[i] = fp_detail::kR2[i];
    return fp_mul(fp_mul(t, r2), r2);
}

Fp fp_sqrt(const Fp& a) { return fp_pow(a, kSqrtExp, 6); }

bool fp_is_square(const Fp& a) { return fp_eq(fp_pow(a, kLegendreExp, 6), kFpOne); }

}  // namespace quillon::crypto
