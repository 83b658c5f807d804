// The curve library's one constant-time modular inversion (limbs::ct_invert, used by big
// numbers and secp256k1 scalars alike), by Bernstein and Yang's divsteps ("Fast constant-time
// gcd computation and modular inversion", 2019), in batches of 62 steps on the low
// words, with the numbers held as signed 62-bit limbs.
//
// State: f odd, g, and d, e with f = d * x and g = e * x (mod p). Each divstep maps
// (delta, f, g) to (1 - delta, g, (g - f) / 2) when delta > 0 and g is odd, to
// (1 + delta, f, (g + f) / 2) when g is odd, and to (1 + delta, f, g / 2) otherwise.
// After floor((49 k + 80) / 17) steps, k the bit length of p, g is 0 and f is
// +-gcd(x, p) (the paper's Theorem 11.2), so d or -d is the inverse when the gcd is 1.
#include "limbs.h"

namespace quillon::crypto::limbs {

namespace {

using i128 = __int128;
constexpr uint64_t kM62 = UINT64_MAX >> 2;

// 2^62 * [f'; g'] = [u v; q r] * [f; g] over one batch.
struct Transition {
    int64_t u, v, q, r;
};

// 62 divsteps on the low words of f and g (only their low bits decide the steps).
// Branch-free. Returns the new delta.
int64_t divsteps_62(int64_t delta, uint64_t f, uint64_t g, Transition& t) {
    uint64_t u = 1, v = 0, q = 0, r = 1;
    for (int i = 0; i < 62; i++) {
        const uint64_t positive = uint64_t((-delta) >> 63);  // all ones when delta > 0
        const uint64_t odd = 0 - (g & 1);
        const uint64_t x = positive & odd;
        // When x: (f, g) = (g, -f), (u, v, q, r) = (q, r, -u, -v), delta = -delta.
        const uint64_t nf = f ^ ((f ^ g) & x);
        const uint64_t ng = g ^ ((g ^ (0 - f)) & x);
        const uint64_t nu = u ^ ((u ^ q) & x);
        const uint64_t nq = q ^ ((q ^ (0 - u)) & x);
        const uint64_t nv = v ^ ((v ^ r) & x);
        const uint64_t nr = r ^ ((r ^ (0 - v)) & x);
        delta = (delta ^ int64_t(x)) - int64_t(x);
        f = nf;
        g = ng;
        u = nu;
        v = nv;
        q = nq;
        r = nr;
        // When g is odd: g += f (then even).
        g += f & odd;
        q += u & odd;
        r += v & odd;
        g >>= 1;
        u <<= 1;
        v <<= 1;
        delta += 1;
    }
    t = {int64_t(u), int64_t(v), int64_t(q), int64_t(r)};
    return delta;
}

// [f; g] = t * [f; g] / 2^62 (exact).
template <int L>
void update_fg(int64_t* f, int64_t* g, const Transition& t) {
    i128 cf = i128(t.u) * f[0] + i128(t.v) * g[0];
    i128 cg = i128(t.q) * f[0] + i128(t.r) * g[0];
    cf >>= 62;
    cg >>= 62;
    for (int i = 1; i < L; i++) {
        cf += i128(t.u) * f[i] + i128(t.v) * g[i];
        cg += i128(t.q) * f[i] + i128(t.r) * g[i];
        f[i - 1] = int64_t(uint64_t(cf) & kM62);
        g[i - 1] = int64_t(uint64_t(cg) & kM62);
        cf >>= 62;
        cg >>= 62;
    }
    f[L - 1] = int64_t(cf);
    g[L - 1] = int64_t(cg);
}

// [d; e] = t * [d; e] / 2^62 (mod p), keeping both in (-2p, p): a multiple of p is added
// so that the low 62 bits vanish (the same range argument as for f and g holds because
// |u| + |v| <= 2^62 and |q| + |r| <= 2^62).
template <int L>
void update_de(int64_t* d, int64_t* e, const Transition& t, const int64_t* p, uint64_t pinv62) {
    const int64_t sd = d[L - 1] >> 63;
    const int64_t se = e[L - 1] >> 63;
    int64_t md = (t.u & sd) + (t.v & se);
    int64_t me = (t.q & sd) + (t.r & se);
    i128 cd = i128(t.u) * d[0] + i128(t.v) * e[0];
    i128 ce = i128(t.q) * d[0] + i128(t.r) * e[0];
    md -= int64_t((pinv62 * uint64_t(cd) + uint64_t(md)) & kM62);
    me -= int64_t((pinv62 * uint64_t(ce) + uint64_t(me)) & kM62);
    cd += i128(p[0]) * md;
    ce += i128(p[0]) * me;
    cd >>= 62;
    ce >>= 62;
    for (int i = 1; i < L; i++) {
        cd += i128(t.u) * d[i] + i128(t.v) * e[i] + i128(p[i]) * md;
        ce += i128(t.q) * d[i] + i128(t.r) * e[i] + i128(p[i]) * me;
        d[i - 1] = int64_t(uint64_t(cd) & kM62);
        e[i - 1] = int64_t(uint64_t(ce) & kM62);
        cd >>= 62;
        ce >>= 62;
    }
    d[L - 1] = int64_t(cd);
    e[L - 1] = int64_t(ce);
}

// d = d + (p when mask), carried.
template <int L>
void add_masked(int64_t* d, const int64_t* p, int64_t mask) {
    i128 c = 0;
    for (int i = 0; i < L - 1; i++) {
        c += i128(d[i]) + (p[i] & mask);
        d[i] = int64_t(uint64_t(c) & kM62);
        c >>= 62;
    }
    d[L - 1] = int64_t(c + d[L - 1] + (p[L - 1] & mask));
}

// d = -d when mask, carried.
template <int L>
void negate_masked(int64_t* d, int64_t mask) {
    i128 c = 0;
    for (int i = 0; i < L - 1; i++) {
        c += i128((d[i] ^ mask) - mask);
        d[i] = int64_t(uint64_t(c) & kM62);
        c >>= 62;
    }
    d[L - 1] = int64_t(c + ((d[L - 1] ^ mask) - mask));
}

template <int L>
void to_s62(const uint64_t* w, int n, int64_t* out) {
    for (int i = 0; i < L; i++) {
        const int bit = 62 * i;
        const int limb = bit / 64;
        const int s = bit % 64;
        uint64_t v = limb < n ? w[limb] >> s : 0;
        if (s > 2 && limb + 1 < n) v |= w[limb + 1] << (64 - s);
        out[i] = int64_t(i == L - 1 ? v >> 0 : v & kM62);
    }
}

template <int L>
void from_s62(const int64_t* s62, int n, uint64_t* w) {
    for (int i = 0; i < n; i++) w[i] = 0;
    for (int i = 0; i < L; i++) {
        const int bit = 62 * i;
        const int limb = bit / 64;
        const int s = bit % 64;
        const uint64_t v = uint64_t(s62[i]);
        if (limb < n) w[limb] |= v << s;
        if (s > 2 && limb + 1 < n) w[limb + 1] |= v >> (64 - s);
    }
}

// p^-1 mod 2^64 for an odd p, by Newton's iteration (each step doubles the correct bits).
uint64_t inverse_mod_2_64(uint64_t p) {
    uint64_t inv = p;  // correct to 3 bits
    for (int i = 0; i < 5; i++) inv *= 2 - p * inv;
    return inv;
}

template <int L>
Status invert(const uint64_t* x, const uint64_t* p, int n, int pbits, uint64_t* out) {
    int64_t f[L], g[L], d[L] = {}, e[L] = {}, m[L];
    to_s62<L>(p, n, m);
    to_s62<L>(x, n, g);
    for (int i = 0; i < L; i++) f[i] = m[i];
    e[0] = 1;
    const uint64_t pinv62 = inverse_mod_2_64(p[0]) & kM62;
    const int steps = (49 * pbits + 80) / 17;
    int64_t delta = 1;
    for (int done = 0; done < steps; done += 62) {
        Transition t;
        delta = divsteps_62(delta, uint64_t(f[0]), uint64_t(g[0]), t);
        update_de<L>(d, e, t, m, pinv62);
        update_fg<L>(f, g, t);
    }
    // g = 0 and f = +-gcd. Bring d into [0, p) and give it f's sign.
    const int64_t fsign = f[L - 1] >> 63;
    add_masked<L>(d, m, d[L - 1] >> 63);
    negate_masked<L>(d, fsign);
    add_masked<L>(d, m, d[L - 1] >> 63);
    negate_masked<L>(f, fsign);
    uint64_t not_one = uint64_t(f[0]) ^ 1;
    for (int i = 1; i < L; i++) not_one |= uint64_t(f[i]);
    from_s62<L>(d, n, out);
    return status_unless(unsigned(not_one != 0), Status::not_invertible);
}

}  // namespace

Status ct_invert(const uint64_t* x, const uint64_t* p, int n, uint64_t* out) {
    const int pbits = nbits(p, n);
    // Limbs for values in (-2p, p) with a sign bit and some slack.
    int L = pbits > 60 ? (pbits - 60 + 61) / 62 + 1 : 1;
    if (L < 2) L = 2;
    switch (L) {
        case 2: return invert<2>(x, p, n, pbits, out);
        case 3: return invert<3>(x, p, n, pbits, out);
        case 4: return invert<4>(x, p, n, pbits, out);
        case 5: return invert<5>(x, p, n, pbits, out);
        case 6: return invert<6>(x, p, n, pbits, out);
        default: return invert<7>(x, p, n, pbits, out);
    }
}

}  // namespace quillon::crypto::limbs
