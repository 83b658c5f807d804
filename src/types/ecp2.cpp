// The ECP2 binding: G2 points of BLS12-381, their encoding, hashing to a point, arithmetic,
// the stored coordinates, and the pairing with an ECP.
#include "types/ecp2.h"

#include "crypto/big.h"
#include "crypto/pair.h"
#include "types/big.h"
#include "types/ecp.h"
#include "types/fp12.h"
#include "types/octet.h"

namespace quillon::types {

namespace {

// Leaves exactly one value on the stack on either path, the metatable. If a point is made before
// the class is open, the nil is dropped, luaopen_ecp2 is run through luaL_requiref without setting
// a global, and the lookup is repeated.
void push_ecp2_metatable(lua_State *L) {
    if (luaL_getmetatable(L, ECP2_CLASS) != LUA_TNIL) return;
    lua_pop(L, 1);
    luaL_requiref(L, "ecp2", luaopen_ecp2, 0);
    lua_pop(L, 1);
    luaL_getmetatable(L, ECP2_CLASS);
}

}  // namespace

// The record is writable through this pointer, and lecp2_mul uses that to store the result of its
// membership test in the argument itself.
Ecp2Record *ecp2_arg(lua_State *L, int index) {
    return static_cast<Ecp2Record *>(luaL_checkudata(L, index, ECP2_CLASS));
}

// The caller vouches for the membership; it is stored as given. Pass member only where the
// mathematics guarantees it, because lecp2_mul then picks ecp2_mul_g2 without running the test.
Ecp2Record *push_ecp2(lua_State *L, const crypto::Ecp2 &p, G2Membership g2) {
    auto *e = static_cast<Ecp2Record *>(lua_newuserdata(L, sizeof(Ecp2Record)));
    e->halflen = 112;
    e->totlen = static_cast<int>(crypto::kEcp2Bytes) + 1;
    e->val = p;
    e->g2 = g2;
    push_ecp2_metatable(L);
    lua_setmetatable(L, -2);
    return e;
}

void ecp2_push_octet(lua_State *L, int index) {
    const Ecp2Record *e = ecp2_arg(L, index);
    uint8_t out[crypto::kEcp2Bytes];
    size_t n = crypto::ecp2_to_bytes(out, e->val);
    push_buffer_to_octet(L, reinterpret_cast<const char *>(out), n);
}

}  // namespace quillon::types

namespace {

using namespace quillon;
using types::ecp2_arg;
using types::G2Membership;
using types::push_ecp2;

// The membership a sum or difference of two points is known to have.
G2Membership sum_membership(const types::Ecp2Record *a, const types::Ecp2Record *b) {
    // G2 is a group, so sums and differences of members are members. Nothing can be concluded from
    // two outside points: T and -T may both be outside, yet their sum is infinity, a member.
    // Unknown costs at most one test at the next multiplication.
    return a->g2 == G2Membership::member && b->g2 == G2Membership::member ? G2Membership::member
                                                                           : G2Membership::unknown;
}

bool is_infinity_encoding(const octet *o) {
    return o->len == 2 && static_cast<uint8_t>(o->val[0]) == 0x7f && static_cast<uint8_t>(o->val[1]) == 0x7f;
}

int lua_new_ecp2(lua_State *L) {
    const octet *o = o_arg(L, 1);
    if (is_infinity_encoding(o)) {
        // Infinity is the identity and lies in every subgroup, so it needs no test.
        push_ecp2(L, crypto::ecp2_infinity(), G2Membership::member);
        return 1;
    }
    crypto::Ecp2 p;
    if (crypto::ecp2_from_bytes(p, reinterpret_cast<const uint8_t *>(o->val), static_cast<size_t>(o->len)) !=
        crypto::Status::ok)
        lerror(L, "Octet doesn't contains a valid ECP2");
    // No membership is given for a decoded point. Where it is unknown, lecp2_mul settles it at the
    // first multiplication.
    push_ecp2(L, p);
    return 1;
}

int lecp2_generator(lua_State *L) {
    push_ecp2(L, crypto::ecp2_generator(), G2Membership::member);
    return 1;
}

int lecp2_get_infinity(lua_State *L) {
    push_ecp2(L, crypto::ecp2_infinity(), G2Membership::member);
    return 1;
}

int lecp2_mapit(lua_State *L) {
    const octet *h = o_arg(L, 1);
    if (h->len != 64) {
        error(L, "octet length is %u instead of 64 (need to use sha512)", static_cast<unsigned>(h->len));
        lerror(L, "Invalid argument to ECP2.mapit(), not an hash");
    }
    // Marking the result as a member relies on ecp2_mapit returning points of G2; a replacement
    // for it must keep that property.
    push_ecp2(L, crypto::ecp2_mapit(reinterpret_cast<const uint8_t *>(h->val), static_cast<size_t>(h->len)),
              G2Membership::member);
    return 1;
}

// pair(Q, P): the result is made before the arguments are looked at.
int lecp2_millerloop(lua_State *L) {
    // The new FP12 takes the next free slot, while the arguments are read by absolute index. With
    // pair(Q) alone, slot 2 is the FP12 itself, and ecp_arg refuses it as the wrong type.
    types::Fp12Record *f = types::push_fp12(L);
    const crypto::Ecp2 &q = ecp2_arg(L, 1)->val;
    const crypto::Ecp &p = types::ecp_arg(L, 2)->val;
    f->val = crypto::pair(q, p);
    return 1;
}

// pair_product(Q1, P1, Q2, P2, ...): e(P1, Q1)·e(P2, Q2)·..., one final exponentiation for
// all; no pair gives the identity. The arguments are checked first, so a missing last P is
// the argument error for that position.
int lecp2_pair_product(lua_State *L) {
    // Rounds up so that an unpaired argument is still examined: 4 arguments give n = 2, and 3 also
    // give n = 2, where the check of the empty slot 4 raises. No arguments give n = 0.
    const size_t n = static_cast<size_t>(lua_gettop(L) + 1) / 2;
    // This has to run before anything is pushed. With 3 arguments, an FP12 pushed earlier would
    // sit in slot 4 and be reported in place of the missing point.
    for (size_t k = 0; k < n; k++) {
        ecp2_arg(L, static_cast<int>(2 * k + 1));
        types::ecp_arg(L, static_cast<int>(2 * k + 2));
    }
    types::Fp12Record *f = types::push_fp12(L);
    // Scratch for the points: a userdata, so the interpreter's allocator owns it.
    auto *qs = static_cast<crypto::Ecp2 *>(lua_newuserdata(L, n * (sizeof(crypto::Ecp2) + sizeof(crypto::Ecp))));
    // One block holds n Ecp2 values followed by n Ecp values, so ps starts where qs ends. This
    // needs Ecp to have no stricter alignment than Ecp2.
    auto *ps = reinterpret_cast<crypto::Ecp *>(qs + n);
    // The points live in separate userdata, but pair_product reads two contiguous arrays, so they
    // are copied. Pair k = 1 comes from slots 3 and 4. The type checks cannot fail here, as the
    // first loop has passed every slot.
    for (size_t k = 0; k < n; k++) {
        qs[k] = ecp2_arg(L, static_cast<int>(2 * k + 1))->val;
        ps[k] = types::ecp_arg(L, static_cast<int>(2 * k + 2))->val;
    }
    f->val = crypto::pair_product(qs, ps, n);
    // Drops the scratch block so that the FP12 is on top and becomes the return value.
    lua_pop(L, 1);
    return 1;
}

int lecp2_affine(lua_State *L) {
    const types::Ecp2Record *p = ecp2_arg(L, 1);
    // Only the coordinates change, not the point, so all three membership states carry over.
    push_ecp2(L, crypto::ecp2_affine(p->val), p->g2);
    return 1;
}

int lecp2_negative(lua_State *L) {
    const types::Ecp2Record *p = ecp2_arg(L, 1);
    // A point is in G2 exactly when its negative is, so here too the known state is kept, outside
    // included.
    push_ecp2(L, crypto::ecp2_neg(p->val), p->g2);
    return 1;
}

int lecp2_isinf(lua_State *L) {
    lua_pushboolean(L, crypto::ecp2_is_inf(ecp2_arg(L, 1)->val));
    return 1;
}

int lecp2_octet(lua_State *L) {
    ecp2_arg(L, 1);
    types::ecp2_push_octet(L, 1);
    return 1;
}

// One stored projective coordinate part, in normal form, as a single BIG.
int push_part(lua_State *L, const crypto::Fp &part) {
    uint8_t bytes[crypto::kBigBytes];
    crypto::fp_to_bytes(bytes, part);
    crypto::Big v;
    crypto::big_from_bytes(v, bytes, sizeof bytes);
    types::push_big(L, v);
    return 1;
}

// These getters read the coordinates as stored, without making the point affine. Two points that
// eq calls equal can therefore give different values; call affine first when the numbers are to be
// compared.
int lecp2_get_xr(lua_State *L) { return push_part(L, ecp2_arg(L, 1)->val.x.c0); }
int lecp2_get_xi(lua_State *L) { return push_part(L, ecp2_arg(L, 1)->val.x.c1); }
int lecp2_get_yr(lua_State *L) { return push_part(L, ecp2_arg(L, 1)->val.y.c0); }
int lecp2_get_yi(lua_State *L) { return push_part(L, ecp2_arg(L, 1)->val.y.c1); }
int lecp2_get_zr(lua_State *L) { return push_part(L, ecp2_arg(L, 1)->val.z.c0); }
int lecp2_get_zi(lua_State *L) { return push_part(L, ecp2_arg(L, 1)->val.z.c1); }

int lecp2_add(lua_State *L) {
    const types::Ecp2Record *p = ecp2_arg(L, 1);
    const types::Ecp2Record *q = ecp2_arg(L, 2);
    push_ecp2(L, crypto::ecp2_add(p->val, q->val), sum_membership(p, q));
    return 1;
}

int lecp2_sub(lua_State *L) {
    const types::Ecp2Record *p = ecp2_arg(L, 1);
    const types::Ecp2Record *q = ecp2_arg(L, 2);
    // The rule for sums holds for differences, since -q is a member whenever q is.
    push_ecp2(L, crypto::ecp2_sub(p->val, q->val), sum_membership(p, q));
    return 1;
}

int lecp2_eq(lua_State *L) {
    const crypto::Ecp2 &p = ecp2_arg(L, 1)->val;
    const crypto::Ecp2 &q = ecp2_arg(L, 2)->val;
    // Only the points are compared. Records whose membership states differ can still be equal.
    lua_pushboolean(L, crypto::ecp2_eq(p, q));
    return 1;
}

// A point's membership is tested once and kept with it; multiples of members are members.
int lecp2_mul(lua_State *L) {
    types::Ecp2Record *p = ecp2_arg(L, 1);
    // The scalar is checked before the membership test, so a wrong argument raises without that
    // work and leaves the record untouched.
    const crypto::Big &s = types::big_single_arg(L, 2, "cannot multiply ECP2 point with double BIG numbers, need modulo");
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = types::big_scalar_bytes(s, bytes);
    // The state moves from unknown to member or outside and is then kept. A decoded point
    // multiplied three times is tested once.
    if (p->g2 == G2Membership::unknown)
        p->g2 = crypto::ecp2_in_g2(p->val) ? G2Membership::member : G2Membership::outside;
    // ecp2_mul_g2 is reserved for members. The other branch states no membership for its result,
    // because a multiple of an outside point can be a member: times 0, it is infinity.
    if (p->g2 == G2Membership::member)
        push_ecp2(L, crypto::ecp2_mul_g2(p->val, bytes, n), G2Membership::member);
    else
        push_ecp2(L, crypto::ecp2_mul(p->val, bytes, n));
    return 1;
}

// Nothing to release; a script may call it, also on a value of another type.
int ecp2_destroy(lua_State *) { return 0; }

int lecp2_output(lua_State *L) {
    ecp2_arg(L, 1);
    types::ecp2_push_octet(L, 1);
    // Reads the octet from the top of the stack, where ecp2_push_octet left it; the string pushed
    // above it is the one value returned.
    push_octet_to_hex_string(L, static_cast<const octet *>(lua_touserdata(L, -1)));
    return 1;
}

// The names pair, loop, miller and ate all run the same complete call to crypto::pair.
const luaL_Reg kModuleFunctions[] = {
    {"new", lua_new_ecp2},
    {"generator", lecp2_generator},
    {"G", lecp2_generator},
    {"mapit", lecp2_mapit},
    {"inf", lecp2_get_infinity},
    {"infinity", lecp2_get_infinity},
    {"pair", lecp2_millerloop},
    {"loop", lecp2_millerloop},
    {"miller", lecp2_millerloop},
    {"ate", lecp2_millerloop},
    {"pair_product", lecp2_pair_product},
    {nullptr, nullptr},
};

// Plain names are called as methods, while those with two leading underscores are looked up by Lua
// for operators, tostring and collection. Both kinds share one function, so a change to lecp2_add
// also changes the + operator.
const luaL_Reg kMethods[] = {
    {"affine", lecp2_affine},
    {"negative", lecp2_negative},
    {"isinf", lecp2_isinf},
    {"isinfinity", lecp2_isinf},
    {"octet", lecp2_octet},
    {"xr", lecp2_get_xr},
    {"xi", lecp2_get_xi},
    {"yr", lecp2_get_yr},
    {"yi", lecp2_get_yi},
    {"zr", lecp2_get_zr},
    {"zi", lecp2_get_zi},
    {"add", lecp2_add},
    {"__add", lecp2_add},
    {"sub", lecp2_sub},
    {"__sub", lecp2_sub},
    {"eq", lecp2_eq},
    {"__eq", lecp2_eq},
    {"mul", lecp2_mul},
    {"__mul", lecp2_mul},
    {"__gc", ecp2_destroy},
    {"__tostring", lecp2_output},
    {nullptr, nullptr},
};

}  // namespace

// push_ecp2_metatable can call this in the middle of building a point, and then needs the
// metatable registered under ECP2_CLASS when it returns.
extern "C" int luaopen_ecp2(lua_State *L) {
    quill_add_class(L, "ecp2", kModuleFunctions, kMethods);
    return 1;
}
