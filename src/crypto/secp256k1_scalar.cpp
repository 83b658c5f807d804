#include "secp256k1_scalar.h"

#include <cstring>

#include "csprng.h"

namespace quillon::crypto::secp256k1 {
namespace {

using u128 = unsigned __int128;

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

// Numbers as five signed 62-bit limbs, least significant first: limbs 0..3 in
// [0, 2^62) once normalised, limb 4 carries the sign. Values are
// sum(v[i] * 2^(62 i)).
struct Signed62 {
    int64_t v[5];
};

using i128 = __int128;

constexpr uint64_t M62 = (uint64_t(1) << 62) - 1;
constexpr Signed62 kOrder62 = {{0x3fd25e8cd0364141LL, 0x2abb739abd2280eeLL, 0x3fffffffffffffebLL,
                                0x3fffffffffffffffLL, 0xffLL}};
constexpr Signed62 kOrderTimes16 = {{0x3d25e8cd03641410LL, 0x2bb739abd2280eefLL, 0x3ffffffffffffebaLL,
                                     0x3fffffffffffffffLL, 0xfffLL}};
constexpr uint64_t kOrderInverse62 = 0x34f20099aa774ec1ULL;  // n^-1 mod 2^62
// 12 x 62 = 744 division steps, above the 741 that any 256-bit input needs
// (Bernstein and Yang, theorem 11.2, for the step with delta starting at 1).
constexpr int kBatches = 12;

// The transition of 62 division steps, scaled by 2^62:
// 2^62 (f', g') = (u f + v g, q f + r g).
struct Matrix {
    int64_t u, v, q, r;
};

Signed62 to_signed62(const Scalar& a) {
    const uint64_t* w = a.d;
    return {{int64_t(w[0] & M62), int64_t((w[0] >> 62 | w[1] << 2) & M62),
             int64_t((w[1] >> 60 | w[2] << 4) & M62), int64_t((w[2] >> 58 | w[3] << 6) & M62),
             int64_t(w[3] >> 56)}};
}

// r = x mod n for a signed x with |x| < 16 n.
void from_signed62(Scalar& r, const Signed62& x) {
    uint64_t a[5];
    int64_t carry = 0;
    for (int i = 0; i < 5; i++) {
        const int64_t t = x.v[i] + kOrderTimes16.v[i] + carry;  // every term below 2^63
        a[i] = i < 4 ? uint64_t(t) & M62 : uint64_t(t);
        carry = t >> 62;
    }
    const uint64_t l[8] = {a[0] | a[1] << 62, a[1] >> 2 | a[2] << 60, a[2] >> 4 | a[3] << 58,
                           a[3] >> 6 | a[4] << 56, a[4] >> 8, 0, 0, 0};
    reduce512(r, l);
}

// 62 division steps on the low bits of f (odd) and g, without branches:
// when delta > 0 and g is odd, (delta, f, g) becomes (1 - delta, g, (g - f)/2),
// otherwise (1 + delta, f, (g + (g mod 2) f)/2).
Matrix divsteps62(int64_t& delta, uint64_t f, uint64_t g) {
    uint64_t u = 1, v = 0, q = 0, r = 1;
    int64_t dl = delta;
    for (int i = 0; i < 62; i++) {
        // swap: all ones when delta > 0 and g is odd.
        const uint64_t swap = uint64_t((-dl) >> 63) & (0 - (g & 1));
        uint64_t x = (f ^ g) & swap;
        f ^= x;
        g ^= x;
        g = (g ^ swap) - swap;
        x = (u ^ q) & swap;
        u ^= x;
        q ^= x;
        q = (q ^ swap) - swap;
        x = (v ^ r) & swap;
        v ^= x;
        r ^= x;
        r = (r ^ swap) - swap;
        dl = (dl ^ int64_t(swap)) - int64_t(swap);
        // Now g + (g mod 2) f, halved; f's row doubles instead.
        const uint64_t odd = 0 - (g & 1);
        g += f & odd;
        q += u & odd;
        r += v & odd;
        g >>= 1;
        u <<= 1;
        v <<= 1;
        dl += 1;
    }
    delta = dl;
    return {int64_t(u), int64_t(v), int64_t(q), int64_t(r)};
}

// (f, g) = (u f + v g, q f + r g) / 2^62, exactly.
void update_fg(Signed62& f, Signed62& g, const Matrix& t) {
    i128 cf = i128(t.u) * f.v[0] + i128(t.v) * g.v[0];
    i128 cg = i128(t.q) * f.v[0] + i128(t.r) * g.v[0];
    cf >>= 62;
    cg >>= 62;
    for (int i = 1; i < 5; i++) {
        cf += i128(t.u) * f.v[i] + i128(t.v) * g.v[i];
        cg += i128(t.q) * f.v[i] + i128(t.r) * g.v[i];
        f.v[i - 1] = int64_t(uint64_t(cf) & M62);
        g.v[i - 1] = int64_t(uint64_t(cg) & M62);
        cf >>= 62;
        cg >>= 62;
    }
    f.v[4] = int64_t(cf);
    g.v[4] = int64_t(cg);
}

// (d, e) = (u d + v e, q d + r e) / 2^62 mod n: a multiple of n below 2^62 n is
// added first to make the low 62 bits zero. Each batch widens the range by n.
void update_de(Signed62& d, Signed62& e, const Matrix& t) {
    i128 cd = i128(t.u) * d.v[0] + i128(t.v) * e.v[0];
    i128 ce = i128(t.q) * d.v[0] + i128(t.r) * e.v[0];
    const uint64_t md = (0 - uint64_t(cd) * kOrderInverse62) & M62;
    const uint64_t me = (0 - uint64_t(ce) * kOrderInverse62) & M62;
    cd += i128(md) * kOrder62.v[0];
    ce += i128(me) * kOrder62.v[0];
    cd >>= 62;
    ce >>= 62;
    for (int i = 1; i < 5; i++) {
        cd += i128(t.u) * d.v[i] + i128(t.v) * e.v[i] + i128(md) * kOrder62.v[i];
        ce += i128(t.q) * d.v[i] + i128(t.r) * e.v[i] + i128(me) * kOrder62.v[i];
        d.v[i - 1] = int64_t(uint64_t(cd) & M62);
        e.v[i - 1] = int64_t(uint64_t(ce) & M62);
        cd >>= 62;
        ce >>= 62;
    }
    d.v[4] = int64_t(cd);
    e.v[4] = int64_t(ce);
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
    // Bernstein-Yang "safegcd": a fixed number of constant-time division steps
    // on (f, g) = (n, a), tracked by (d, e) with f = d·a and g = e·a (mod n).
    // At the end f = +-1 (or f = n for a = 0, where d stays 0), so a^-1 = +-d.
    Signed62 f = kOrder62, g = to_signed62(a), d{{0, 0, 0, 0, 0}}, e{{1, 0, 0, 0, 0}};
    int64_t delta = 1;
    for (int batch = 0; batch < kBatches; batch++) {
        Matrix t = divsteps62(delta, uint64_t(f.v[0]), uint64_t(g.v[0]));
        update_fg(f, g, t);
        update_de(d, e, t);
    }
    // d = d·sign(f), then into [0, n).
    const int64_t sign = f.v[4] >> 63;
    for (auto& limb : d.v) limb = (limb ^ sign) - sign;
    from_signed62(r, d);
    for (auto& limb : e.v) limb = 0;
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
