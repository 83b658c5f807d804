#include "secp256k1_scalar.h"

#include "csprng.h"

namespace quillon::crypto::secp256k1 {
namespace {

using u128 = unsigned __int128;

constexpr uint64_t N[4] = {0xbfd25e8cd0364141ULL, 0xbaaedce6af48a03bULL, 0xfffffffffffffffeULL,
                           0xffffffffffffffffULL};
// C = 2^256 - n, a 129-bit value.
constexpr uint64_t C[3] = {0x402da1732fc9bebfULL, 0x4551231950b75fc4ULL, 1};

// out[0..len) += v * 2^(64*at), carries propagated to the end (fixed length).
inline void add_at(uint64_t* out, int len, int at, u128 v) {
    for (int i = at; i < len; i++) {
        u128 t = u128(out[i]) + uint64_t(v);
        out[i] = uint64_t(t);
        v = (v >> 64) + (t >> 64);
    }
}

// out = low + high * C. `out` has `len` limbs, enough for the result.
void fold(uint64_t* out, int len, const uint64_t* low, int low_len, const uint64_t* high, int high_len) {
    for (int i = 0; i < len; i++) out[i] = i < low_len ? low[i] : 0;
    for (int i = 0; i < high_len; i++)
        for (int j = 0; j < 3; j++) add_at(out, len, i + j, u128(high[i]) * C[j]);
}

// r = x - n if x >= n, else x; x < 2^256 given as four limbs plus a carry bit
// (the value is x + carry * 2^256, and below 2n).
void reduce_once(uint64_t r[4], const uint64_t x[4], uint64_t carry) {
    uint64_t t[4];
    uint64_t borrow = 0;
    for (int i = 0; i < 4; i++) {
        u128 d = u128(x[i]) - N[i] - borrow;
        t[i] = uint64_t(d);
        borrow = uint64_t(d >> 64) & 1;
    }
    // Subtract when the value carried past 2^256 or did not borrow.
    const uint64_t take = 0 - ((carry | (borrow ^ 1)) & 1);
    for (int i = 0; i < 4; i++) r[i] = (t[i] & take) | (x[i] & ~take);
}

// r = x mod n for an eight-limb x.
void reduce512(Scalar& r, const uint64_t x[8]) {
    uint64_t m[7];  // x mod 2^256 + (x >> 256) * C < 2^386
    fold(m, 7, x, 4, x + 4, 4);
    uint64_t p[5];  // < 2^260
    fold(p, 5, m, 4, m + 4, 3);
    uint64_t q[5];  // < 2^256 + 2^134
    fold(q, 5, p, 4, p + 4, 1);
    // With a carry the low part is small, so adding C cannot carry again.
    uint64_t s[4] = {q[0], q[1], q[2], q[3]};
    const uint64_t mask = 0 - (q[4] & 1);
    uint64_t c[3] = {C[0] & mask, C[1] & mask, C[2] & mask};
    uint64_t carry = 0;
    for (int i = 0; i < 4; i++) {
        u128 t = u128(s[i]) + (i < 3 ? c[i] : 0) + carry;
        s[i] = uint64_t(t);
        carry = uint64_t(t >> 64);
    }
    reduce_once(r.d, s, carry);
}

inline uint64_t load64be(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) v = (v << 8) | p[i];
    return v;
}

inline uint8_t reverse_bits(uint8_t b) {
    b = uint8_t((b & 0xf0) >> 4 | (b & 0x0f) << 4);
    b = uint8_t((b & 0xcc) >> 2 | (b & 0x33) << 2);
    b = uint8_t((b & 0xaa) >> 1 | (b & 0x55) << 1);
    return b;
}

}  // namespace

void scalar_from_bytes(Scalar& r, const uint8_t in[32]) {
    uint64_t x[4];
    for (int i = 0; i < 4; i++) x[i] = load64be(in + 8 * (3 - i));
    reduce_once(r.d, x, 0);  // 2^256 < 2n: one subtraction suffices
}

void scalar_from_bytes64(Scalar& r, const uint8_t in[64]) {
    uint64_t x[8];
    for (int i = 0; i < 8; i++) x[i] = load64be(in + 8 * (7 - i));
    reduce512(r, x);
    for (auto& v : x) *static_cast<volatile uint64_t*>(&v) = 0;
}

void scalar_to_bytes(const Scalar& a, uint8_t out[32]) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 8; j++) out[8 * (3 - i) + j] = uint8_t(a.d[i] >> (56 - 8 * j));
}

void scalar_add(Scalar& r, const Scalar& a, const Scalar& b) {
    uint64_t s[4];
    uint64_t carry = 0;
    for (int i = 0; i < 4; i++) {
        u128 t = u128(a.d[i]) + b.d[i] + carry;
        s[i] = uint64_t(t);
        carry = uint64_t(t >> 64);
    }
    reduce_once(r.d, s, carry);
}

void scalar_mul(Scalar& r, const Scalar& a, const Scalar& b) {
    uint64_t x[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; j++) {
            u128 t = u128(a.d[i]) * b.d[j] + x[i + j] + carry;
            x[i + j] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
        x[i + 4] = carry;
    }
    reduce512(r, x);
}

void scalar_inverse(Scalar& r, const Scalar& a) {
    // Fermat: a^(n-2), fixed 4-bit windows over the public exponent.
    constexpr uint64_t E[4] = {N[0] - 2, N[1], N[2], N[3]};
    Scalar table[16];
    table[0] = Scalar{{1, 0, 0, 0}};
    table[1] = a;
    for (int i = 2; i < 16; i++) scalar_mul(table[i], table[i - 1], a);
    Scalar acc{{1, 0, 0, 0}};
    for (int limb = 3; limb >= 0; limb--) {
        for (int shift = 60; shift >= 0; shift -= 4) {
            for (int k = 0; k < 4; k++) scalar_mul(acc, acc, acc);
            const unsigned nibble = unsigned(E[limb] >> shift) & 15;
            if (nibble) scalar_mul(acc, acc, table[nibble]);
        }
    }
    r = acc;
    for (auto& t : table) scalar_clear(t);
    scalar_clear(acc);
}

bool scalar_is_zero(const Scalar& a) {
    const uint64_t v = a.d[0] | a.d[1] | a.d[2] | a.d[3];
    return ((v | (0 - v)) >> 63) == 0;
}

void scalar_clear(Scalar& a) {
    volatile uint64_t* p = a.d;
    for (int i = 0; i < 4; i++) p[i] = 0;
}

void scalar_random(Scalar& r, Csprng& rng) {
    uint8_t raw[64];
    for (auto& b : raw) b = reverse_bits(rand_byte(rng));
    scalar_from_bytes64(r, raw);
    volatile uint8_t* p = raw;
    for (int i = 0; i < 64; i++) p[i] = 0;
}

}  // namespace quillon::crypto::secp256k1
