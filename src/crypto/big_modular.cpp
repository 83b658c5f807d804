/*
 * Modular arithmetic that mostly forms an exact wide value and reduces it once with the limb
 * routines. Squaring and powers go through big_modmul, and division is an inversion followed by
 * that product. big_monty works differently: it adds multiples of the modulus to a wide
 * accumulator and then shifts, without dividing. The Jacobi symbol and powers branch on their
 * operands, so secrets must not reach them.
 */
#include "big_modular.h"

#include "limbs.h"

namespace quillon::crypto {

namespace {

constexpr uint64_t kWordMask29 = (uint64_t(1) << 29) - 1;

// T += (m * v) << shift over the 16-limb accumulator of big_monty.
void add_shifted_product(uint64_t* T, int tn, const Big& m, uint64_t v, unsigned shift) {
    using namespace limbs;
    // Seven limbs times one word need eight limbs; the ninth takes the bits pushed up by a shift
    // of at most 63.
    uint64_t prod[kBigLimbs + 2] = {};
    uint64_t carry = 0;
    for (int i = 0; i < kBigLimbs; i++) {
        const u128 x = u128(m.w[i]) * v + carry;
        prod[i] = uint64_t(x);
        carry = uint64_t(x >> 64);
    }
    prod[kBigLimbs] = carry;
    const unsigned limb = shift / 64;
    const unsigned s = shift % 64;
    // A zero shift has to be skipped, because prod[i - 1] >> 64 would be undefined.
    if (s) {
        for (int i = kBigLimbs + 1; i > 0; i--) prod[i] = (prod[i] << s) | (prod[i - 1] >> (64 - s));
        prod[0] <<= s;
    }
    uint64_t c = 0;
    for (int i = 0; i < kBigLimbs + 2; i++) {
        const u128 x = u128(T[limb + i]) + prod[i] + c;
        T[limb + i] = uint64_t(x);
        c = uint64_t(x >> 64);
    }
    for (int i = int(limb) + kBigLimbs + 2; c && i < tn; i++) {
        const u128 x = u128(T[i]) + c;
        T[i] = uint64_t(x);
        c = uint64_t(x >> 64);
    }
}

}  // namespace

Status big_modmul(Big& r, const Big& a, const Big& b, const Big& m) {
    const int n = limbs::used(m.w, kBigLimbs);
    if (n == 0) return Status::zero_modulus;
    // (a mod m)(b mod m) mod m is a * b mod m; the exact product is below 2^812.
    uint64_t prod[2 * kBigLimbs];
    limbs::mul(prod, a.w, kBigLimbs, b.w, kBigLimbs);
    Big out{};
    limbs::ct_mod(prod, kDBigRoomBits, m.w, n, out.w);
    r = out;
    return Status::ok;
}

Status big_modsqr(Big& r, const Big& a, const Big& m) { return big_modmul(r, a, a, m); }

Status big_modneg(Big& r, const Big& a, const Big& m) {
    Big ar;
    const Status s = big_mod(ar, a, m);
    if (s != Status::ok) return s;
    Big out;
    (void)limbs::sub(out.w, m.w, ar.w, kBigLimbs);  // ar < m: no borrow, and no branch on it
    r = out;
    return Status::ok;
}

Status dbig_modsub(Big& r, const DBig& a, const DBig& b, const Big& m) {
    if (big_is_zero(m)) return Status::zero_modulus;
    DBig diff;
    Big red;
    if (dbig_compare(a, b) >= 0) {
        (void)dbig_sub(diff, a, b);
        return dbig_mod(r, diff, m);
    }
    (void)dbig_sub(diff, b, a);
    (void)dbig_mod(red, diff, m);
    // red is below m, so the subtraction cannot go negative. With a = 2, b = 9, m = 7, red is 0
    // and the result is 7, not 0.
    return big_sub(r, m, red);
}

Status big_modsub(Big& r, const Big& a, const Big& b, const Big& m) {
    return dbig_modsub(r, dbig_from_big(a), dbig_from_big(b), m);
}

Status big_invmodp(Big& r, const Big& a, const Big& p) {
    // Zero is also even, so this test has to come before the parity test to report zero_modulus.
    if (big_is_zero(p)) return Status::zero_modulus;
    if (!big_parity(p)) return Status::even_modulus;
    const int n = limbs::used(p.w, kBigLimbs);
    Big x{};
    limbs::ct_mod(a.w, kBigRoomBits, p.w, n, x.w);
    Big inv{};
    const Status s = limbs::ct_invert(x.w, p.w, n, inv.w);
    if (s != Status::ok) return s;
    r = inv;
    return Status::ok;
}

Status big_moddiv(Big& r, const Big& a, const Big& b, const Big& m) {
    Big inv;
    // The inverse goes to a local, so a failure leaves r untouched and a is still intact for the
    // product when r is the same object.
    Status s = big_invmodp(inv, b, m);
    if (s != Status::ok) return s;
    return big_modmul(r, a, inv, m);
}

namespace {

// x mod y by plain division (variable time: the Jacobi symbol works on public values).
void mod_vartime(Big& r, const Big& x, const Big& y) {
    Big out{};
    limbs::divmod(x.w, kBigLimbs, y.w, limbs::used(y.w, kBigLimbs), nullptr, out.w);
    r = out;
}

}  // namespace

Status big_jacobi(int& symbol, const Big& a, const Big& n) {
    if (big_is_zero(n)) return Status::zero_modulus;
    if (!big_parity(n)) return Status::even_modulus;
    Big x, y = n;
    mod_vartime(x, a, n);
    int t = 1;
    while (!big_is_zero(x)) {
        // Removing a factor 2 from x flips the sign when y is 3 or 5 mod 8. y stays odd
        // throughout, since x is odd by the time the two are swapped.
        while (!big_parity(x)) {
            big_shr(x, x, 1);
            const uint64_t r8 = y.w[0] & 7;
            if (r8 == 3 || r8 == 5) t = -t;
        }
        const Big tmp = x;
        x = y;
        y = tmp;
        // Quadratic reciprocity: swapping two odd values flips the sign only when both are 3 mod
        // 4. For (3 / 7) the swap flips t, 7 mod 3 leaves 1, and the symbol is -1.
        if ((x.w[0] & 3) == 3 && (y.w[0] & 3) == 3) t = -t;
        mod_vartime(x, x, y);
    }
    // y now holds gcd(a, n); anything above 1 means a common factor, hence 0.
    symbol = big_compare(y, big_from_u64(1)) == 0 ? t : 0;
    return Status::ok;
}

void big_monty(Big& r, const DBig& d, const Big& m, uint32_t mc) {
    constexpr int kTLimbs = 16;
    uint64_t T[kTLimbs] = {};
    for (int i = 0; i < kDBigLimbs; i++) T[i] = d.w[i];
    for (int k = 0; k < 14; k++) {
        const unsigned bit = 29u * unsigned(k);
        const unsigned limb = bit / 64;
        const unsigned off = bit % 64;
        uint64_t c = T[limb] >> off;
        // A word starting above bit 35 continues in the next limb: for k = 2 the offset is 58, so
        // 6 bits come from limb 0 and 23 from limb 1.
        if (off > 64 - 29) c |= T[limb + 1] << (64 - off);
        c &= kWordMask29;
        const uint64_t v = (c * mc) & kWordMask29;
        // Adding a multiple of m keeps T's residue. When mc is -m^-1 mod 2^29 it also clears word
        // k, so after 14 rounds the low 406 bits are zero and the shift below is an exact
        // division.
        add_shifted_product(T, kTLimbs, m, v, bit);
    }
    Big out{};
    const unsigned limb = kBigRoomBits / 64;  // 406 = 6 * 64 + 22
    const unsigned off = kBigRoomBits % 64;
    for (int i = 0; i < kBigLimbs; i++) out.w[i] = (T[limb + i] >> off) | (T[limb + i + 1] << (64 - off));
    out.w[kBigLimbs - 1] &= (uint64_t(1) << (kBigRoomBits - 64 * (kBigLimbs - 1))) - 1;
    r = out;
}

Status big_modpower(Big& r, const Big& a, const Big& e, const Big& m) {
    if (big_is_zero(m)) return Status::zero_modulus;
    Big result = big_from_u64(1);
    Big base = a;
    const int bits = big_nbits(e);
    for (int i = 0; i < bits; i++) {
        // base holds a^(2^i) here. The top bit of e is set, so for a non-zero e the last
        // multiplication leaves result reduced. With e = 5 the product is a * a^4.
        if ((e.w[i / 64] >> (i % 64)) & 1) (void)big_modmul(result, result, base, m);
        if (i + 1 < bits) (void)big_modmul(base, base, base, m);
    }
    r = result;
    return Status::ok;
}

}  // namespace quillon::crypto
