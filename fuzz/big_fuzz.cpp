// Big-number routines on arbitrary operands: no crash, no hang, and the algebraic
// relations between the routines hold. The input is three operands a, b, m, each a
// length byte (mod 49) followed by that many bytes, read big-endian.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crypto/big.h"
#include "crypto/big_decimal.h"
#include "crypto/big_modular.h"

using namespace quillon::crypto;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

Big take(const uint8_t*& data, size_t& size) {
    Big r = big_zero();
    if (size == 0) return r;
    size_t len = data[0] % 49;
    data++;
    size--;
    if (len > size) len = size;
    check(big_from_bytes(r, data, len) == BigStatus::ok);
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
    check(big_add(s, a, b) == BigStatus::ok);
    check(big_sub(t, s, b) == BigStatus::ok && eq(t, a));
    DBig ab;
    big_mul(ab, a, b);
    if (!big_is_zero(b)) {
        check(dbig_div(t, ab, b) == BigStatus::ok && eq(t, a));
        check(dbig_mod(t, ab, b) == BigStatus::ok && big_is_zero(t));
        Big q, r;
        check(big_sdiv(q, a, b) == BigStatus::ok && big_mod(r, a, b) == BigStatus::ok);
        DBig back;
        big_mul(back, q, b);
        check(dbig_add(back, back, dbig_from_big(r)) == BigStatus::ok);
        check(dbig_compare(back, dbig_from_big(a)) == 0);
    }

    // Decimal text round trip.
    const std::string text = big_to_decimal(a);
    check(big_from_decimal(t, text.data(), text.size()) == BigStatus::ok && eq(t, a));

    Big unreduced;  // an operand with bits above 2^384
    check(big_shl(unreduced, a, 22) == BigStatus::ok);

    if (big_is_zero(m)) {
        check(big_modmul(t, a, b, m) == BigStatus::zero_modulus);
        check(big_invmodp(t, a, m) == BigStatus::zero_modulus);
        int sym;
        check(big_jacobi(sym, a, m) == BigStatus::zero_modulus);
        return 0;
    }
    Big am, bm, prod;
    check(big_mod(am, a, m) == BigStatus::ok && big_compare(am, m) < 0);
    check(big_mod(bm, b, m) == BigStatus::ok);
    check(big_modmul(prod, a, b, m) == BigStatus::ok && big_compare(prod, m) < 0);
    check(dbig_mod(t, ab, m) == BigStatus::ok && eq(t, prod));
    check(big_modsqr(t, a, m) == BigStatus::ok);
    Big aa;
    check(big_modmul(aa, a, a, m) == BigStatus::ok && eq(t, aa));
    check(big_modmul(t, unreduced, b, m) == BigStatus::ok);

    // modneg and modsub.
    check(big_modneg(t, a, m) == BigStatus::ok);
    check(big_compare(t, m) <= 0 && !big_is_zero(t));
    check(big_add(t, t, am) == BigStatus::ok && big_mod(t, t, m) == BigStatus::ok && big_is_zero(t));
    check(big_modsub(t, a, b, m) == BigStatus::ok && big_compare(t, m) <= 0);
    check(big_add(t, t, bm) == BigStatus::ok && big_mod(t, t, m) == BigStatus::ok && eq(t, am));

    // Inversion and division.
    const BigStatus inv_status = big_invmodp(t, b, m);
    if (!big_parity(m)) {
        check(inv_status == BigStatus::even_modulus);
    } else if (inv_status == BigStatus::ok) {
        Big check_one;
        check(big_modmul(check_one, t, b, m) == BigStatus::ok);
        check(eq(check_one, eq(m, one) ? big_zero() : one));
        check(big_moddiv(t, prod, b, m) == BigStatus::ok && eq(t, am));
    } else {
        check(inv_status == BigStatus::not_invertible);
        check(big_moddiv(t, a, b, m) == BigStatus::not_invertible);
    }

    int sym = 5;
    const BigStatus js = big_jacobi(sym, a, m);
    check(big_parity(m) ? js == BigStatus::ok && sym >= -1 && sym <= 1 : js == BigStatus::even_modulus);

    big_monty(t, ab, m);
    check(big_nbits(t) <= kBigRoomBits);
    check(big_modpower(t, a, big_from_u64(b.w[0] & 0xffff), m) == BigStatus::ok);
    return 0;
}
