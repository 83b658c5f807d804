// Big-number routines on arbitrary operands: no crash, no hang, and the algebraic
// relations between the routines hold. The input is three operands a, b, m, each a
// length byte (mod 49) followed by that many bytes, read big-endian.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crypto/big.h"
#include "crypto/big_decimal.h"
#include "crypto/big_modular.h"
#include "harness.h"

using namespace quillon::crypto;

namespace {

using fuzzing::check;

// Advances data and size through the references, so successive calls read consecutive operands;
// once the input runs out, the remaining operands are zero.
Big take(const uint8_t*& data, size_t& size) {
    Big r = big_zero();
    if (size == 0) return r;
    // The remainder caps an operand at 48 bytes, or 384 bits: a length byte of 50 gives 1. A
    // length beyond the remaining input is cut to what is left.
    size_t len = data[0] % 49;
    data++;
    size--;
    if (len > size) len = size;
    check(big_from_bytes(r, data, len) == Status::ok);
    data += len;
    size -= len;
    return r;
}

bool eq(const Big& a, const Big& b) { return big_compare(a, b) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Big a = take(data, size);
    const Big b = take(data, size);
    Big m = take(data, size);
    const Big one = big_from_u64(1);

    // Exact arithmetic: (a + b) - b == a, (a * b) / b == a, a * b mod b == 0.
    Big s, t;
    check(big_add(s, a, b) == Status::ok);
    check(big_sub(t, s, b) == Status::ok && eq(t, a));
    DBig ab;
    big_mul(ab, a, b);
    if (!big_is_zero(b)) {
        check(dbig_div(t, ab, b) == Status::ok && eq(t, a));
        check(dbig_mod(t, ab, b) == Status::ok && big_is_zero(t));
        Big q, r;
        // Quotient and remainder come from separate routines, so they are checked together through
        // q * b + r == a, in double width because the product is formed there.
        check(big_sdiv(q, a, b) == Status::ok && big_mod(r, a, b) == Status::ok);
        DBig back;
        big_mul(back, q, b);
        check(dbig_add(back, back, dbig_from_big(r)) == Status::ok);
        check(dbig_compare(back, dbig_from_big(a)) == 0);
    }

    // Decimal text round trip.
    const std::string text = big_to_decimal(a);
    check(big_from_decimal(t, text.data(), text.size()) == Status::ok && eq(t, a));

    Big unreduced;  // an operand with bits above 2^384
    check(big_shl(unreduced, a, 22) == Status::ok);

    // A zero modulus must be refused by each of these calls; the run ends here because everything
    // below reduces by m.
    if (big_is_zero(m)) {
        check(big_modmul(t, a, b, m) == Status::zero_modulus);
        check(big_invmodp(t, a, m) == Status::zero_modulus);
        int sym;
        check(big_jacobi(sym, a, m) == Status::zero_modulus);
        return 0;
    }
    Big am, bm, prod;
    check(big_mod(am, a, m) == Status::ok && big_compare(am, m) < 0);
    check(big_mod(bm, b, m) == Status::ok);
    check(big_modmul(prod, a, b, m) == Status::ok && big_compare(prod, m) < 0);
    // Reducing the full product in one step must match modmul, which gets a and b unreduced.
    check(dbig_mod(t, ab, m) == Status::ok && eq(t, prod));
    check(big_modsqr(t, a, m) == Status::ok);
    Big aa;
    check(big_modmul(aa, a, a, m) == Status::ok && eq(t, aa));
    check(big_modmul(t, unreduced, b, m) == Status::ok);

    // modneg and modsub.
    check(big_modneg(t, a, m) == Status::ok);
    // The negative lies in 1..m, not 0..m-1: with m = 7, a = 10 gives 4, but a = 14 gives 7
    // itself.
    check(big_compare(t, m) <= 0 && !big_is_zero(t));
    check(big_add(t, t, am) == Status::ok && big_mod(t, t, m) == Status::ok && big_is_zero(t));
    check(big_modsub(t, a, b, m) == Status::ok && big_compare(t, m) <= 0);
    // The difference may also equal m, so it is compared only after adding b back and reducing.
    check(big_add(t, t, bm) == Status::ok && big_mod(t, t, m) == Status::ok && eq(t, am));

    // Inversion and division.
    const Status inv_status = big_invmodp(t, b, m);
    if (!big_parity(m)) {
        check(inv_status == Status::even_modulus);
    } else if (inv_status == Status::ok) {
        Big check_one;
        check(big_modmul(check_one, t, b, m) == Status::ok);
        // Modulo 1 every residue is zero, so the product of b and its inverse is 0 there instead
        // of 1.
        check(eq(check_one, eq(m, one) ? big_zero() : one));
        check(big_moddiv(t, prod, b, m) == Status::ok && eq(t, am));
    } else {
        // An odd m that shares a factor with b ends here, such as m = 9 with b = 3.
        check(inv_status == Status::not_invertible);
        check(big_moddiv(t, a, b, m) == Status::not_invertible);
    }

    // 5 is outside -1..1, so a call that reports ok without setting sym fails the range check.
    int sym = 5;
    const Status js = big_jacobi(sym, a, m);
    check(big_parity(m) ? js == Status::ok && sym >= -1 && sym <= 1 : js == Status::even_modulus);

    big_monty(t, ab, m);
    check(big_nbits(t) <= kBigRoomBits);
    // The mask keeps the exponent at or below 65535; only the status is checked, not the power.
    check(big_modpower(t, a, big_from_u64(b.w[0] & 0xffff), m) == Status::ok);
    return 0;
}
