#include "big.h"

#include <cstring>

#include "limbs.h"

namespace quillon::crypto {

namespace limbs {

// (hi * 2^64 + lo) / d for hi < d: the quotient fits one limb. One instruction on x86-64;
// the compiler's 128-bit division elsewhere.
inline void div_2by1(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& q, uint64_t& r) {
#if defined(__x86_64__)
    __asm__("divq %4" : "=a"(q), "=d"(r) : "0"(lo), "1"(hi), "rm"(d));
#else
    const u128 num = (u128(hi) << 64) | lo;
    q = uint64_t(num / d);
    r = uint64_t(num % d);
#endif
}

// Knuth's algorithm D (TAOCP 4.3.1) on 64-bit digits.
void divmod(const uint64_t* u, int m, const uint64_t* v, int n, uint64_t* q, uint64_t* r) {
    m = used(u, m);
    if (m < n) {
        if (q) q[0] = 0;
        for (int i = 0; i < n; i++) r[i] = i < m ? u[i] : 0;
        return;
    }
    if (n == 1) {
        uint64_t rem = 0;
        for (int i = m - 1; i >= 0; i--) {
            uint64_t qd;
            div_2by1(rem, u[i], v[0], qd, rem);
            if (q) q[i] = qd;
        }
        r[0] = rem;
        return;
    }
    // Normalise so that the divisor's top digit has its top bit set.
    const unsigned s = __builtin_clzll(v[n - 1]);
    uint64_t vn[kMaxDivLimbs];
    uint64_t un[kMaxDivLimbs + 1];
    for (int i = n - 1; i > 0; i--) vn[i] = (v[i] << s) | (s ? v[i - 1] >> (64 - s) : 0);
    vn[0] = v[0] << s;
    un[m] = s ? u[m - 1] >> (64 - s) : 0;
    for (int i = m - 1; i > 0; i--) un[i] = (u[i] << s) | (s ? u[i - 1] >> (64 - s) : 0);
    un[0] = u[0] << s;

    for (int j = m - n; j >= 0; j--) {
        // Estimate the quotient digit from the top two digits (un[j + n] <= vn[n - 1]).
        uint64_t qhat, rhat;
        bool rhat_big = false;  // rhat >= 2^64: the estimate needs no correction
        if (un[j + n] >= vn[n - 1]) {
            qhat = ~uint64_t(0);
            const u128 rr = u128(un[j + n - 1]) + vn[n - 1];
            rhat = uint64_t(rr);
            rhat_big = (rr >> 64) != 0;
        } else {
            div_2by1(un[j + n], un[j + n - 1], vn[n - 1], qhat, rhat);
        }
        while (!rhat_big && u128(qhat) * vn[n - 2] > ((u128(rhat) << 64) | un[j + n - 2])) {
            qhat--;
            const u128 rr = u128(rhat) + vn[n - 1];
            rhat = uint64_t(rr);
            rhat_big = (rr >> 64) != 0;
        }
        // un[j .. j+n] -= qhat * vn
        uint64_t mul_carry = 0;
        uint64_t borrow = 0;
        for (int i = 0; i < n; i++) {
            const u128 p = u128(qhat) * vn[i] + mul_carry;
            mul_carry = uint64_t(p >> 64);
            const u128 t = u128(un[i + j]) - uint64_t(p) - borrow;
            un[i + j] = uint64_t(t);
            borrow = uint64_t(t >> 64) & 1;
        }
        const u128 t = u128(un[j + n]) - mul_carry - borrow;
        un[j + n] = uint64_t(t);
        uint64_t qd = uint64_t(qhat);
        if ((t >> 64) != 0) {
            // qhat was one too large: add the divisor back.
            qd--;
            uint64_t carry = 0;
            for (int i = 0; i < n; i++) {
                const u128 a = u128(un[i + j]) + vn[i] + carry;
                un[i + j] = uint64_t(a);
                carry = uint64_t(a >> 64);
            }
            un[j + n] += carry;
        }
        if (q) q[j] = qd;
    }
    shr_small(r, un, n, s);
}

// Barrett reduction with mu = floor(2^X / m), X = xbits, k = bits(m):
// q = floor(floor(x / 2^(k-1)) * mu / 2^(X-k+1)) is at most 2 below floor(x / m), so
// x - q * m < 3m and two masked subtractions finish. Every loop runs over limb counts
// derived from xbits and m alone; mu comes from m (public) by ordinary division.
void ct_mod(const uint64_t* x, int xbits, const uint64_t* m, int n, uint64_t* r) {
    const int k = nbits(m, n);
    const int xn = (xbits + 63) / 64;
    if (xbits < k) {  // x < 2^(k-1) <= m
        for (int i = 0; i < n; i++) r[i] = i < xn ? x[i] : 0;
        return;
    }
    constexpr int kBuf = 2 * kMaxDivLimbs;
    uint64_t pow2[kMaxDivLimbs] = {};
    const int pown = xbits / 64 + 1;
    pow2[xbits / 64] = uint64_t(1) << (xbits % 64);
    uint64_t mu[kMaxDivLimbs] = {};
    uint64_t rem[kMaxDivLimbs];
    divmod(pow2, pown, m, n, mu, rem);
    const int s = xbits - k + 1;       // bits of x >> (k - 1)
    const int a1n = (s + 63) / 64;
    const int mun = (s + 1 + 63) / 64;  // mu < 2^(s + 1)
    uint64_t a1[kMaxDivLimbs] = {};
    shr_bits(a1, x, xn, k - 1);
    uint64_t prod[kBuf];
    mul(prod, a1, a1n, mu, mun);
    uint64_t q[kBuf] = {};
    shr_bits(q, prod, a1n + mun, s);
    const int qn = (s + 1 + 63) / 64;
    uint64_t qm[kBuf];
    mul(qm, q, qn, m, n);
    // r = x - q * m, exact in n + 1 limbs since it lies in [0, 3m).
    uint64_t lo[kMaxDivLimbs] = {};
    for (int i = 0; i <= n && i < xn; i++) lo[i] = x[i];
    uint64_t acc[kMaxDivLimbs + 1];
    sub(acc, lo, qm, n + 1);
    uint64_t mm[kMaxDivLimbs + 1] = {};
    for (int i = 0; i < n; i++) mm[i] = m[i];
    uint64_t diff[kMaxDivLimbs + 1];
    for (int round = 0; round < 2; round++) {
        const uint64_t borrow = sub(diff, acc, mm, n + 1);
        select(acc, borrow - 1, diff, acc, n + 1);
    }
    for (int i = 0; i < n; i++) r[i] = acc[i];
}

}  // namespace limbs

namespace {

// Generic helpers over the two widths.
template <int N>
void bytes_in(uint64_t (&w)[N], const uint8_t* bytes, size_t len) {
    for (int i = 0; i < N; i++) w[i] = 0;
    for (size_t i = 0; i < len; i++) {
        const size_t bit = 8 * (len - 1 - i);
        w[bit / 64] |= uint64_t(bytes[i]) << (bit % 64);
    }
}

template <int N>
void bytes_out(const uint64_t (&w)[N], uint8_t* out, size_t len) {
    for (size_t i = 0; i < len; i++) {
        const size_t bit = 8 * (len - 1 - i);
        out[i] = uint8_t(w[bit / 64] >> (bit % 64));
    }
}

template <int N>
bool fits(const uint64_t (&w)[N], int room_bits) {
    return limbs::nbits(w, N) <= room_bits;
}

// Quotient and remainder of a (na limbs) by m by long division (variable time; the
// remainders the header promises in constant time use limbs::ct_mod instead).
Status divide(const uint64_t* a, int na, const Big& m, uint64_t* q, Big& r) {
    const int nm = limbs::used(m.w, kBigLimbs);
    if (nm == 0) return Status::zero_modulus;
    Big rem = big_zero();
    limbs::divmod(a, na, m.w, nm, q, rem.w);
    r = rem;
    return Status::ok;
}

}  // namespace

Big big_zero() { return Big{}; }

Big big_from_u64(uint64_t v) {
    Big r{};
    r.w[0] = v;
    return r;
}

DBig dbig_zero() { return DBig{}; }

Status big_from_bytes(Big& r, const uint8_t* bytes, size_t len) {
    if (len > kBigBytes) return Status::too_long;
    Big t;
    bytes_in(t.w, bytes, len);
    r = t;
    return Status::ok;
}

Status dbig_from_bytes(DBig& r, const uint8_t* bytes, size_t len) {
    if (len > kDBigBytes) return Status::too_long;
    DBig t;
    bytes_in(t.w, bytes, len);
    r = t;
    return Status::ok;
}

void big_to_bytes(const Big& a, uint8_t out[kBigBytes]) { bytes_out(a.w, out, kBigBytes); }

void dbig_to_bytes(const DBig& a, uint8_t out[kDBigBytes]) { bytes_out(a.w, out, kDBigBytes); }

DBig dbig_from_big(const Big& a) {
    DBig r{};
    for (int i = 0; i < kBigLimbs; i++) r.w[i] = a.w[i];
    return r;
}

Status big_from_dbig(Big& r, const DBig& a) {
    if (!fits(a.w, kBigRoomBits)) return Status::overflow;
    Big t;
    for (int i = 0; i < kBigLimbs; i++) t.w[i] = a.w[i];
    r = t;
    return Status::ok;
}

int big_nbits(const Big& a) { return limbs::nbits(a.w, kBigLimbs); }
int dbig_nbits(const DBig& a) { return limbs::nbits(a.w, kDBigLimbs); }
bool big_is_zero(const Big& a) { return limbs::used(a.w, kBigLimbs) == 0; }
bool dbig_is_zero(const DBig& a) { return limbs::used(a.w, kDBigLimbs) == 0; }
bool big_parity(const Big& a) { return a.w[0] & 1; }
bool dbig_parity(const DBig& a) { return a.w[0] & 1; }
int big_compare(const Big& a, const Big& b) { return limbs::compare(a.w, b.w, kBigLimbs); }
int dbig_compare(const DBig& a, const DBig& b) { return limbs::compare(a.w, b.w, kDBigLimbs); }

Status big_add(Big& r, const Big& a, const Big& b) {
    Big t;
    limbs::add(t.w, a.w, b.w, kBigLimbs);  // inputs below 2^406, so no carry out of 448 bits
    if (!fits(t.w, kBigRoomBits)) return Status::overflow;
    r = t;
    return Status::ok;
}

Status dbig_add(DBig& r, const DBig& a, const DBig& b) {
    DBig t;
    limbs::add(t.w, a.w, b.w, kDBigLimbs);
    if (!fits(t.w, kDBigRoomBits)) return Status::overflow;
    r = t;
    return Status::ok;
}

Status big_sub(Big& r, const Big& a, const Big& b) {
    Big t;
    if (limbs::sub(t.w, a.w, b.w, kBigLimbs)) return Status::negative;
    r = t;
    return Status::ok;
}

Status dbig_sub(DBig& r, const DBig& a, const DBig& b) {
    DBig t;
    if (limbs::sub(t.w, a.w, b.w, kDBigLimbs)) return Status::negative;
    r = t;
    return Status::ok;
}

// Full-width product whatever the values: the limb loops do not depend on them.
void big_mul(DBig& r, const Big& a, const Big& b) {
    uint64_t t[2 * kBigLimbs];
    limbs::mul(t, a.w, kBigLimbs, b.w, kBigLimbs);
    // Both factors are below 2^406, so the product is below 2^812: limb 13 is zero.
    for (int i = 0; i < kDBigLimbs; i++) r.w[i] = t[i];
}

void big_sqr(DBig& r, const Big& a) { big_mul(r, a, a); }

Status big_shl(Big& r, const Big& a, unsigned n) {
    if (big_is_zero(a)) {
        r = a;
        return Status::ok;
    }
    if (n >= unsigned(kBigRoomBits) || big_nbits(a) + int(n) > kBigRoomBits) return Status::overflow;
    Big t{};
    const unsigned limb = n / 64;
    const unsigned s = n % 64;
    for (int i = kBigLimbs - 1; i >= int(limb); i--) {
        uint64_t v = a.w[i - limb] << s;
        if (s && i - int(limb) - 1 >= 0) v |= a.w[i - limb - 1] >> (64 - s);
        t.w[i] = v;
    }
    r = t;
    return Status::ok;
}

template <int N>
static void shr_any(uint64_t (&r)[N], const uint64_t (&a)[N], unsigned n) {
    uint64_t t[N] = {};
    const unsigned limb = n / 64;
    if (limb < unsigned(N)) {
        for (unsigned i = 0; i < N - limb; i++) t[i] = a[i + limb];
        limbs::shr_small(t, t, int(N - limb), n % 64);
    }
    for (int i = 0; i < N; i++) r[i] = t[i];
}

void big_shr(Big& r, const Big& a, unsigned n) { shr_any(r.w, a.w, n); }
void dbig_shr(DBig& r, const DBig& a, unsigned n) { shr_any(r.w, a.w, n); }

// Remainders are constant time with respect to the dividend: they often reduce secrets.
Status big_mod(Big& r, const Big& a, const Big& m) {
    const int n = limbs::used(m.w, kBigLimbs);
    if (n == 0) return Status::zero_modulus;
    Big out{};
    limbs::ct_mod(a.w, kBigRoomBits, m.w, n, out.w);
    r = out;
    return Status::ok;
}

Status big_sdiv(Big& q, const Big& a, const Big& b) {
    uint64_t qw[kBigLimbs] = {};
    Big rem;
    const Status s = divide(a.w, kBigLimbs, b, qw, rem);
    if (s != Status::ok) return s;
    std::memcpy(q.w, qw, sizeof qw);
    return Status::ok;
}

Status dbig_mod(Big& r, const DBig& a, const Big& m) {
    const int n = limbs::used(m.w, kBigLimbs);
    if (n == 0) return Status::zero_modulus;
    Big out{};
    limbs::ct_mod(a.w, kDBigRoomBits, m.w, n, out.w);
    r = out;
    return Status::ok;
}

Status dbig_div(Big& q, const DBig& a, const Big& b) {
    uint64_t qw[kDBigLimbs] = {};
    Big rem;
    const Status s = divide(a.w, kDBigLimbs, b, qw, rem);
    if (s != Status::ok) return s;
    if (limbs::nbits(qw, kDBigLimbs) > kBigRoomBits) return Status::overflow;
    std::memcpy(q.w, qw, sizeof q.w);
    return Status::ok;
}

}  // namespace quillon::crypto
