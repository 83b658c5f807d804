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

Status fp2_sqrt(Fp2& root, const Fp2& a) {
    root = fp2_zero();
    if (fp2_is_zero(a)) {
        root = fp2_zero();
        return Status::ok;
    }
    Fp n = fp_add(fp_sqr(a.c0), fp_sqr(a.c1));
    if (!fp_is_square_vartime(n)) return Status::no_square_root;
    n = fp_sqrt(n);
    Fp t = fp_half(fp_add(a.c0, n));
    if (!fp_is_square_vartime(t)) {
        t = fp_half(fp_sub(a.c0, n));
        if (!fp_is_square_vartime(t)) return Status::no_square_root;
    }
    Fp c = fp_sqrt(t);
    Fp d = fp_mul(a.c1, fp_inv_vartime(fp_dbl(c)));
    root = Fp2{c, d};
    return Status::ok;
}

}  // namespace quillon::crypto
