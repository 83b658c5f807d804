#include "crypto/fp2.h"

namespace quillon::crypto {

Fp2 fp2_inv(const Fp2& a) {
    Fp n = fp_add(fp_sqr(a.c0), fp_sqr(a.c1));
    Fp ni = fp_inv(n);
    return Fp2{fp_mul(a.c0, ni), fp_neg(fp_mul(a.c1, ni))};
}

Fp2 fp2_inv_vartime(const Fp2& a) {
    Fp n = fp_add(fp_sqr(a.c0), fp_sqr(a.c1));
    Fp ni = fp_inv_vartime(n);
    return Fp2{fp_mul(a.c0, ni), fp_neg(fp_mul(a.c1, ni))};
}

namespace {

// (p - 3)/4: for a non-zero square t, s = t^((p-3)/4) is 1/sqrt(t) and t·s = t^((p+1)/4)
// is the root fp_sqrt gives, so one power yields both.
constexpr uint64_t kInvSqrtExp[6] = {0xee7fbfffffffeaaaULL, 0x07aaffffac54ffffULL, 0xd9cc34a83dac3d89ULL,
                                     0xd91dd2e13ce144afULL, 0x92c6e9ed90d2eb35ULL, 0x0680447a8e5ff9a6ULL};

}  // namespace

Status fp2_sqrt(Fp2& root, const Fp2& a) {
    root = fp2_zero();
    if (fp2_is_zero(a)) return Status::ok;
    Fp n = fp_add(fp_sqr(a.c0), fp_sqr(a.c1));
    if (!fp_is_square_vartime(n)) return Status::no_square_root;
    n = fp_sqrt(n);
    Fp t = fp_half(fp_add(a.c0, n));
    if (!fp_is_square_vartime(t)) {
        // t·t' = -a1^2/4 for t' = (a0 - n)/2, and -1 is not a square: with a1 != 0
        // exactly one of t and t' is a square.
        t = fp_half(fp_sub(a.c0, n));
        if (fp_is_zero(a.c1) && !fp_is_square_vartime(t)) return Status::no_square_root;
    }
    Fp s = fp_pow(t, kInvSqrtExp, 6);
    root = Fp2{fp_mul(t, s), fp_half(fp_mul(a.c1, s))};
    return Status::ok;
}

}  // namespace quillon::crypto
