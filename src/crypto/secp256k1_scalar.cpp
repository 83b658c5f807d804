#include "secp256k1_scalar.h"

#include <cstring>

#include "csprng.h"
#include "limbs.h"
#include "secret_bytes.h"

namespace quillon::crypto::secp256k1 {
namespace {

using limbs::u128;

constexpr uint64_t N[4] = {0xbfd25e8cd0364141ULL, 0xbaaedce6af48a03bULL, 0xfffffffffffffffeULL,
                           0xffffffffffffffffULL};
// C = 2^256 - n, a 129-bit value.
constexpr uint64_t C[3] = {0x402da1732fc9bebfULL, 0x4551231950b75fc4ULL, 1};

// A three-limb column accumulator (c2:c1:c0) for schoolbook products. The
// carries compile to add-with-carry: no branches.
struct Acc {
    uint64_t c0 = 0, c1 = 0, c2 = 0;

    void muladd(uint64_t a, uint64_t b) {
        const u128 t = u128(a) * b;
        add2(uint64_t(t), uint64_t(t >> 64));
    }
    void add(uint64_t a) { add2(a, 0); }
    void add2(uint64_t lo, uint64_t hi) {
        u128 s = u128(c0) + lo;
        c0 = uint64_t(s);
        s = u128(c1) + hi + uint64_t(s >> 64);
        c1 = uint64_t(s);
        c2 += uint64_t(s >> 64);
    }
    // Takes the low limb out and shifts the accumulator down by one limb.
    uint64_t extract() {
        const uint64_t v = c0;
        c0 = c1;
        c1 = c2;
        c2 = 0;
        return v;
    }
};

// r = x - n if x >= n, else x; x < 2^256 given as four limbs plus a carry bit
// (the value is x + carry * 2^256, and below 2n).
void reduce_once(uint64_t r[4], const uint64_t x[4], uint64_t carry) {
    uint64_t t[4];
    const uint64_t borrow = limbs::sub(t, x, N, 4);
    // Subtract when the value carried past 2^256 or did not borrow.
    const uint64_t take = 0 - ((carry | (borrow ^ 1)) & 1);
    limbs::select(r, take, t, x, 4);
}

// r = x mod n for an eight-limb x, folding the high half with 2^256 = C (mod n)
// three times: 512 -> 386 -> 260 -> 256 bits plus one carry.
void reduce512(Scalar& r, const uint64_t l[8]) {
    const uint64_t c0 = C[0], c1 = C[1];
    const uint64_t h0 = l[4], h1 = l[5], h2 = l[6], h3 = l[7];
    uint64_t m0, m1, m2, m3, m4, m5, m6;
    Acc a;
    a.add(l[0]); a.muladd(h0, c0); m0 = a.extract();
    a.add(l[1]); a.muladd(h1, c0); a.muladd(h0, c1); m1 = a.extract();
    a.add(l[2]); a.muladd(h2, c0); a.muladd(h1, c1); a.add(h0); m2 = a.extract();
    a.add(l[3]); a.muladd(h3, c0); a.muladd(h2, c1); a.add(h1); m3 = a.extract();
    a.muladd(h3, c1); a.add(h2); m4 = a.extract();
    a.add(h3); m5 = a.extract();
    m6 = a.extract();

    uint64_t p0, p1, p2, p3, p4;
    a.add(m0); a.muladd(m4, c0); p0 = a.extract();
    a.add(m1); a.muladd(m5, c0); a.muladd(m4, c1); p1 = a.extract();
    a.add(m2); a.muladd(m6, c0); a.muladd(m5, c1); a.add(m4); p2 = a.extract();
    a.add(m3); a.muladd(m6, c1); a.add(m5); p3 = a.extract();
    a.add(m6); p4 = a.extract();

    uint64_t q[4];
    a.add(p0); a.muladd(p4, c0); q[0] = a.extract();
    a.add(p1); a.muladd(p4, c1); q[1] = a.extract();
    a.add(p2); a.add(p4); q[2] = a.extract();
    a.add(p3); q[3] = a.extract();
    reduce_once(r.d, q, a.extract());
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

bool scalar_bytes_in_range(const uint8_t in[32]) {
    uint64_t borrow = 0, any = 0;
    for (int i = 0; i < 4; i++) {
        const uint64_t x = load64be(in + 8 * (3 - i));
        const u128 d = u128(x) - N[i] - borrow;
        borrow = uint64_t(d >> 64) & 1;  // set while the value stays below n
        any |= x;
    }
    const uint64_t nonzero = (any | (0 - any)) >> 63;
    return (borrow & nonzero) != 0;
}

Status number_to_bytes32(const uint8_t* in, size_t len, uint8_t out[32]) {
    std::memset(out, 0, 32);
    if (len <= 32) {
        if (len > 0) std::memcpy(out + (32 - len), in, len);
        return Status::ok;
    }
    uint8_t extra = 0;
    for (size_t i = 0; i < len - 32; i++) extra |= in[i];
    if (extra != 0) return Status::too_long;
    std::memcpy(out, in + (len - 32), 32);
    return Status::ok;
}

void scalar_from_bytes64(Scalar& r, const uint8_t in[64]) {
    uint64_t x[8];
    for (int i = 0; i < 8; i++) x[i] = load64be(in + 8 * (7 - i));
    reduce512(r, x);
    wipe(x, sizeof x);
}

void scalar_to_bytes(const Scalar& a, uint8_t out[32]) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 8; j++) out[8 * (3 - i) + j] = uint8_t(a.d[i] >> (56 - 8 * j));
}

void scalar_add(Scalar& r, const Scalar& a, const Scalar& b) {
    uint64_t s[4];
    const uint64_t carry = limbs::add(s, a.d, b.d, 4);
    reduce_once(r.d, s, carry);
}

void scalar_mul(Scalar& r, const Scalar& a, const Scalar& b) {
    const uint64_t* x = a.d;
    const uint64_t* y = b.d;
    uint64_t l[8];
    Acc acc;
    acc.muladd(x[0], y[0]); l[0] = acc.extract();
    acc.muladd(x[0], y[1]); acc.muladd(x[1], y[0]); l[1] = acc.extract();
    acc.muladd(x[0], y[2]); acc.muladd(x[1], y[1]); acc.muladd(x[2], y[0]); l[2] = acc.extract();
    acc.muladd(x[0], y[3]); acc.muladd(x[1], y[2]); acc.muladd(x[2], y[1]); acc.muladd(x[3], y[0]);
    l[3] = acc.extract();
    acc.muladd(x[1], y[3]); acc.muladd(x[2], y[2]); acc.muladd(x[3], y[1]); l[4] = acc.extract();
    acc.muladd(x[2], y[3]); acc.muladd(x[3], y[2]); l[5] = acc.extract();
    acc.muladd(x[3], y[3]); l[6] = acc.extract();
    l[7] = acc.extract();
    reduce512(r, l);
}

void scalar_inverse(Scalar& r, const Scalar& a) {
    // a < n always; the shared inversion leaves 0 for a = 0, as the header promises.
    uint64_t out[4];
    (void)limbs::ct_invert(a.d, N, 4, out);
    for (int i = 0; i < 4; i++) r.d[i] = out[i];
    wipe(out, sizeof out);
}

bool scalar_is_zero(const Scalar& a) {
    const uint64_t v = a.d[0] | a.d[1] | a.d[2] | a.d[3];
    return ((v | (0 - v)) >> 63) == 0;
}

void scalar_clear(Scalar& a) { wipe(a.d, sizeof a.d); }

void scalar_random(Scalar& r, Csprng& rng) {
    uint8_t raw[64];
    for (auto& b : raw) b = reverse_bits(rand_byte(rng));
    scalar_from_bytes64(r, raw);
    wipe(raw, sizeof raw);
}

}  // namespace quillon::crypto::secp256k1
