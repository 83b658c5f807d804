// BIG comparison and the operators: the size rules for mixing single and double values,
// and the multiplication of an ECP point by a BIG scalar.
#include "crypto/big_modular.h"
#include "types/big_internal.h"
#include "types/ecp.h"

namespace quillon::big_binding {

using crypto::Big;
using crypto::Status;
using crypto::DBig;
using types::big_arg;
using types::big_is_double;
using types::push_big;
using types::push_dbig;

namespace {

// The operands of a comparison: both initialised and of the same size; -1, 0 or 1.
int compared(lua_State *L) {
    // big_test returns null instead of raising, so the checks below can say which operand is wrong
    // and why: not a BIG, a record without a value, or a size that differs from the other's.
    const BigRecord *a = types::big_test(L, 1);
    const BigRecord *b = types::big_test(L, 2);
    if (!a) luaL_argerror(L, 1, "big class expected");
    if (!b) luaL_argerror(L, 2, "big class expected");
    if (!a->val && !a->dval) lerror(L, "uninitialised big in arg1");
    if (!b->val && !b->dval) lerror(L, "uninitialised big in arg2");
    // Sizes are never reconciled here: a single 5 against a double 5 raises an error, even for
    // equality. Past these two lines both operands have the same size, so testing a alone picks
    // the right comparison.
    if (big_is_double(a) && !big_is_double(b)) lerror(L, "incompatible sizes: arg1 is double, arg2 is not");
    if (big_is_double(b) && !big_is_double(a)) lerror(L, "incompatible sizes: arg2 is double, arg1 is not");
    return big_is_double(a) ? crypto::dbig_compare(*a->dval, *b->dval) : crypto::big_compare(*a->val, *b->val);
}

// A modulus or divisor: single and nonzero.
const Big &nonzero_arg(lua_State *L, int index, const char *double_refusal, const char *zero_refusal) {
    // The reference points into the BIG at `index`, so it is good only while that argument stays
    // on the Lua stack. The size is checked before the value, and a double zero therefore gets
    // double_refusal.
    const Big &m = types::big_single_arg(L, index, double_refusal);
    if (crypto::big_is_zero(m)) lerror(L, "%s", zero_refusal);
    return m;
}

}  // namespace

int big_eq(lua_State *L) {
    lua_pushboolean(L, compared(L) == 0);
    return 1;
}

int big_lt(lua_State *L) {
    lua_pushboolean(L, compared(L) < 0);
    return 1;
}

int big_lte(lua_State *L) {
    lua_pushboolean(L, compared(L) <= 0);
    return 1;
}

// Addition applies no modulus, unlike big_sub and big_mul on single values. Two singles give a
// single; one double operand is enough to make the result double, so single 2 plus double 3 is a
// double 5.
int big_add(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const BigRecord *b = big_arg(L, 2);
    if (!big_is_double(a) && !big_is_double(b)) {
        Big r;
        if (crypto::big_add(r, *a->val, *b->val) != Status::ok) lerror(L, "sum too large for a big number");
        push_big(L, r);
        return 1;
    }
    func(L, "ADD doublesize");
    DBig r;
    if (crypto::dbig_add(r, types::big_widened(a), types::big_widened(b)) != Status::ok)
        lerror(L, "sum too large for a double big number");
    push_dbig(L, r);
    return 1;
}

// The result depends on the operand sizes. Two singles are subtracted modulo the group order r, so
// 3 - 5 gives r - 2. With a double operand there is no modulus to wrap around, and a smaller arg1
// is an error because a BIG holds no negative value.
int big_sub(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const BigRecord *b = big_arg(L, 2);
    if (!big_is_double(a) && !big_is_double(b)) {
        Big r;
        crypto::big_modsub(r, *a->val, *b->val, types::big_order_r());
        push_big(L, r);
        return 1;
    }
    DBig r;
    if (crypto::dbig_sub(r, types::big_widened(a), types::big_widened(b)) != Status::ok)
        lerror(L, "Subtraction error: arg1 smaller than arg2 (consider use of :modsub)");
    push_dbig(L, r);
    return 1;
}

int big_mul(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    // The point test has to come before big_arg reads argument 2, since big_arg would raise an
    // error for an ECP.
    if (const types::EcpRecord *p = types::ecp_test(L, 2)) {
        if (big_is_double(a)) lerror(L, "cannot multiply double BIG numbers with ECP point, need modulo");
        // The scalar is passed as stack index 1, not as a value, together with the refusal to
        // raise for a double one.
        types::push_ecp_multiple(L, p->val, 1, "cannot multiply double BIG numbers with ECP point, need modulo");
        return 1;
    }
    const BigRecord *b = big_arg(L, 2);
    if (big_is_double(a) || big_is_double(b)) lerror(L, "cannot multiply double BIG numbers");
    Big r;
    // The product is reduced modulo r at once, so it stays single: (r - 1) * (r - 1) gives 1. For
    // the unreduced square see big_sqr.
    crypto::big_modmul(r, *a->val, *b->val, types::big_order_r());
    push_big(L, r);
    return 1;
}

int big_mod(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const Big &m = nonzero_arg(L, 2, "modulus cannot be a double big (dmod)", "modulus is zero in mod");
    Big r;
    // Either size of dividend leaves a single result, as the remainder is below the single
    // modulus: 17 mod 5 gives 2.
    if (big_is_double(a))
        crypto::dbig_mod(r, *a->dval, m);
    else
        crypto::big_mod(r, *a->val, m);
    push_big(L, r);
    return 1;
}

int big_div(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const Big &b = nonzero_arg(L, 2, "division not supported with double big modulus", "division by zero in div");
    Big q;
    if (big_is_double(a)) {
        // The status is tested first, so q is measured only after a successful division. A
        // quotient may fit in the spare room of a Big and still be refused: 2^500 / 2^100 is
        // 2^400, which takes 401 bits, over the limit of 384.
        if (crypto::dbig_div(q, *a->dval, b) != Status::ok || crypto::big_nbits(q) > 8 * int(crypto::kBigBytes))
            lerror(L, "quotient too large for a big number (2^384 or more)");
    } else {
        // No size check is needed, because the quotient cannot exceed a dividend that is already
        // single.
        crypto::big_sdiv(q, *a->val, b);
    }
    push_big(L, q);
    return 1;
}

// The square is returned whole as a double, with no modulus applied, whereas multiplying a BIG by
// itself with big_mul reduces modulo r. Use big_mod or big_modsqr to get a single value.
int big_sqr(lua_State *L) {
    const Big &a = types::big_single_arg(L, 1, "cannot make square root of a double big number");
    DBig r;
    crypto::big_sqr(r, a);
    push_dbig(L, r);
    return 1;
}

int big_parity(lua_State *L) {
    const Big &a = types::big_single_arg(L, 1, "parity not supported on double big numbers");
    lua_pushboolean(L, crypto::big_parity(a));
    return 1;
}

}  // namespace quillon::big_binding
