// BIG modular arithmetic: every operand single unless said otherwise, every modulus nonzero,
// every result a new single BIG.
#include "crypto/big_modular.h"
#include "types/big_internal.h"

namespace quillon::big_binding {

using crypto::Big;
using crypto::Status;
using types::big_arg;
using types::big_is_double;
using types::big_single_arg;
using types::push_big;

namespace {

// The modulus at `index`: single (else `double_refusal`) and nonzero.
const Big &modulus_arg(lua_State *L, int index, const char *op, const char *double_refusal) {
    // Size is checked before zero, each with its own message. Callers can pass the returned
    // modulus straight to the crypto call, which then never sees zero from here.
    const Big &m = big_single_arg(L, index, double_refusal);
    if (crypto::big_is_zero(m)) lerror(L, "modulus is zero in %s", op);
    return m;
}

// Raises the refusal of an inversion (moddiv, modinv) in our words.
void check_inversion(lua_State *L, const char *op, Status s) {
    if (s == Status::ok) return;
    if (s == Status::even_modulus) lerror(L, "%s needs an odd modulus", op);
    if (s == Status::not_invertible) lerror(L, "%s: the value has no inverse modulo the modulus", op);
    raise_status(L, op, s);
}

int push_result(lua_State *L, const Big &r) {
    push_big(L, r);
    return 1;
}

}  // namespace

// The modulus is optional: when argument 3 is not a BIG, the group order r is used, which matches
// big_mul. A BIG given there must be single and nonzero.
int big_modmul(lua_State *L) {
    static const char kDouble[] = "modmul not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &b = big_single_arg(L, 2, kDouble);
    const Big &m = types::big_test(L, 3) ? modulus_arg(L, 3, "modmul", kDouble) : types::big_order_r();
    Big r;
    crypto::big_modmul(r, a, b, m);
    return push_result(L, r);
}

// Multiplies a by the inverse of b modulo m. For 3 / 5 modulo 7 the inverse of 5 is 3, and 9 mod 7
// gives 2. When b shares a factor with m, as 3 does with 9, there is no inverse and the call
// raises an error.
int big_moddiv(lua_State *L) {
    static const char kDouble[] = "moddiv not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &b = big_single_arg(L, 2, kDouble);
    const Big &m = modulus_arg(L, 3, "moddiv", kDouble);
    Big r;
    check_inversion(L, "moddiv", crypto::big_moddiv(r, a, b, m));
    return push_result(L, r);
}

// Squares and reduces in one step, so the result is single where big_sqr gives a double: 5 squared
// modulo 7 is 4.
int big_modsqr(lua_State *L) {
    static const char kDouble[] = "modsqr not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &m = modulus_arg(L, 2, "modsqr", kDouble);
    Big r;
    crypto::big_modsqr(r, a, m);
    return push_result(L, r);
}

// Gives the value that adds up with a to a multiple of m: for 3 modulo 7 that is 4.
int big_modneg(lua_State *L) {
    static const char kDouble[] = "modneg not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &m = modulus_arg(L, 2, "modneg", kDouble);
    Big r;
    crypto::big_modneg(r, a, m);
    return push_result(L, r);
}

int big_modsub(lua_State *L) {
    const types::BigRecord *a = big_arg(L, 1);
    const types::BigRecord *b = big_arg(L, 2);
    const Big &m = modulus_arg(L, 3, "modsub", "double big modulus in modsub");
    Big r;
    // The operands may be of either size, even mixed; one double is enough to widen both. The
    // modulus makes a smaller first operand legal in both branches: 3 - 5 modulo 7 gives 5, where
    // big_sub on doubles would raise an error.
    if (!big_is_double(a) && !big_is_double(b))
        crypto::big_modsub(r, *a->val, *b->val, m);
    else
        crypto::dbig_modsub(r, types::big_widened(a), types::big_widened(b), m);
    return push_result(L, r);
}

// The result times a is 1 modulo m: the inverse of 3 modulo 7 is 5, since 15 mod 7 is 1. Zero has
// no inverse for a modulus above 1.
int big_modinv(lua_State *L) {
    static const char kDouble[] = "modinv not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &m = modulus_arg(L, 2, "modinv", kDouble);
    Big r;
    check_inversion(L, "modinv", crypto::big_invmodp(r, a, m));
    return push_result(L, r);
}

int big_modpower(lua_State *L) {
    static const char kDouble[] = "modpower not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &e = big_single_arg(L, 2, kDouble);
    const Big &m = modulus_arg(L, 3, "modpower", kDouble);
    Big r;
    // The base, exponent and modulus are all single; 3 to the power 4 modulo 7 gives 4, from 81. A
    // failed call raises its status before r is read.
    Status s = crypto::big_modpower(r, a, e, m);
    if (s != Status::ok) raise_status(L, "modpower", s);
    return push_result(L, r);
}

// Returns a Lua integer, not a BIG: 1, -1, or 0 when a and p share a factor. Modulo 7, 2 gives 1
// because 3 squared is 2, while 3 gives -1. The modulus must be odd but need not be prime.
int big_jacobi(lua_State *L) {
    static const char kDouble[] = "jacobi not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &p = modulus_arg(L, 2, "jacobi", kDouble);
    int symbol = 0;
    Status s = crypto::big_jacobi(symbol, a, p);
    if (s == Status::even_modulus) lerror(L, "jacobi needs an odd modulus");
    if (s != Status::ok) raise_status(L, "jacobi", s);
    lua_pushinteger(L, symbol);
    return 1;
}

// Takes only a double, such as a product before its reduction. Montgomery reduction also divides
// by the Montgomery radix modulo m, so its result is not the plain remainder that big_mod gives,
// and the two cannot be swapped.
int big_monty(lua_State *L) {
    const types::BigRecord *a = big_arg(L, 1);
    if (!big_is_double(a)) lerror(L, "no need for montgomery reduction: not a double big number");
    const Big &m = big_single_arg(L, 2, "double big modulus in montgomery reduction");
    Big r;
    crypto::big_monty(r, *a->dval, m);
    return push_result(L, r);
}

}  // namespace quillon::big_binding
