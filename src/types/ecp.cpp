// The ECP binding: G1 points of BLS12-381, their construction from a BIG or an encoding,
// hashing to a point, arithmetic, coordinates and encoding.
#include "types/ecp.h"


#include "crypto/big.h"
#include "types/big.h"
#include "types/octet.h"
#include "types/precomputed_points.h"

namespace quillon::types {

namespace {

// The class is normally opened by the start-up script; points made before that open it.
void push_ecp_metatable(lua_State *L) {
    // luaL_getmetatable pushes one value in either case, the metatable or nil. The nil is popped
    // before the class is opened, so each path leaves the stack exactly one value higher, which
    // push_ecp relies on.
    if (luaL_getmetatable(L, ECP_CLASS) != LUA_TNIL) return;
    lua_pop(L, 1);
    // Runs luaopen_ecp unless the module is already loaded; the 0 means no global is set. The
    // module it leaves on the stack is popped, and the second lookup needs luaopen_ecp to have
    // registered the metatable under ECP_CLASS.
    luaL_requiref(L, "ecp", luaopen_ecp, 0);
    lua_pop(L, 1);
    luaL_getmetatable(L, ECP_CLASS);
}

}  // namespace

EcpRecord *ecp_test(lua_State *L, int index) { return static_cast<EcpRecord *>(luaL_testudata(L, index, ECP_CLASS)); }

// The pointer leads into memory the interpreter owns. It stays valid while the value is reachable,
// so callers leave the argument in its stack slot as long as they use the reference.
EcpRecord *ecp_arg(lua_State *L, int index) { return static_cast<EcpRecord *>(luaL_checkudata(L, index, ECP_CLASS)); }

// Copies the point into a new userdata, so a shared or temporary source may change or go away
// afterwards. The metatable lies above the userdata when lua_setmetatable takes it, hence index
// -2, and the record is left on top as the result.
EcpRecord *push_ecp(lua_State *L, const crypto::Ecp &p) {
    auto *e = static_cast<EcpRecord *>(lua_newuserdata(L, sizeof(EcpRecord)));
    e->halflen = 56;
    e->totlen = static_cast<int>(crypto::kEcpMaxBytes);
    e->val = p;
    push_ecp_metatable(L);
    lua_setmetatable(L, -2);
    return e;
}

// The product is computed before push_ecp allocates. Just the n bytes that big_scalar_bytes
// reports reach ecp_mul, not the whole buffer. The point may be a reference into a stack argument,
// as in lecp_mul, so that argument has to stay on the stack during the call.
void push_ecp_multiple(lua_State *L, const crypto::Ecp &p, int scalar_index, const char *double_refusal) {
    const crypto::Big &s = big_single_arg(L, scalar_index, double_refusal);
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = big_scalar_bytes(s, bytes);
    push_ecp(L, crypto::ecp_mul(p, bytes, n));
}

void ecp_push_octet(lua_State *L, int index) {
    const EcpRecord *e = ecp_arg(L, index);
    uint8_t out[crypto::kEcpMaxBytes];
    size_t n = crypto::ecp_to_bytes(out, e->val, true);
    push_buffer_to_octet(L, reinterpret_cast<const char *>(out), n);
}

}  // namespace quillon::types

namespace {

using namespace quillon;
using types::ecp_arg;
using types::push_ecp;

const uint8_t *bytes_of(const octet *o) { return reinterpret_cast<const uint8_t *>(o->val); }

// The length is compared first, so a shorter octet is never indexed. Three bytes that begin 7f 7f
// are not infinity and go on to the decoder.
bool is_infinity_encoding(const octet *o) {
    return o->len == 2 && static_cast<uint8_t>(o->val[0]) == 0x7f && static_cast<uint8_t>(o->val[1]) == 0x7f;
}

// ECP.new(BIG x): X is taken modulo p first, so the point's X (and its encoding) is a field
// element even for an X at or above p.
int new_from_x(lua_State *L) {
    const crypto::Big &x = types::big_single_arg(L, 1, "ECP.new: the X coordinate cannot be a double big");
    crypto::Big reduced;
    // An X of p + 3 therefore gives the same point as an X of 3.
    crypto::big_mod(reduced, x, types::big_prime_p());
    uint8_t bytes[crypto::kBigBytes];
    crypto::big_to_bytes(reduced, bytes);
    crypto::Ecp p;
    // An X with no point on the curve logs a warning and raises nothing, so the script still
    // receives a value. It has to call isinf to notice.
    if (crypto::ecp_setx(p, bytes, sizeof bytes, 0) != crypto::Status::ok) warning(L, "new ECP value out of curve (points to infinity)");
    push_ecp(L, p);
    return 1;
}

// A BIG is tested for before o_arg is called, so a number is taken as an X coordinate and never as
// an encoding. An octet is then either the two-byte infinity or an encoding that must decode and
// pass validation.
int lua_new_ecp(lua_State *L) {
    if (types::big_test(L, 1)) return new_from_x(L);
    const octet *o = o_arg(L, 1);
    if (is_infinity_encoding(o)) {
        push_ecp(L, crypto::ecp_infinity());
        return 1;
    }
    // This bounds the length from above only; octets that are too short are left to
    // ecp_from_bytes. Here error logs the detail and execution goes on, while lerror raises and
    // does not return.
    if (o->len > static_cast<int>(crypto::kEcpMaxBytes)) {
        error(L, "Octet length %u instead of %u bytes", static_cast<unsigned>(o->len),
              static_cast<unsigned>(crypto::kEcpMaxBytes));
        lerror(L, "Invalid octet length to parse an ECP point");
    }
    // Decoded once: the check of ecp_validate then runs on the point.
    crypto::Ecp p;
    // The point is validated only after a successful decode, since p holds nothing usable before
    // that. A failed decode takes the invalid_public_key status, so both failures leave through
    // the same error below.
    crypto::Status rc = crypto::ecp_from_bytes(p, bytes_of(o), static_cast<size_t>(o->len)) == crypto::Status::ok
                            ? crypto::ecp_validate_point(p)
                            : crypto::Status::invalid_public_key;
    if (rc != crypto::Status::ok) {
        error(L, "ECP point validation returns %i", static_cast<int>(rc));
        lerror(L, "Octet is not a valid ECP (point is not on this curve)");
    }
    push_ecp(L, p);
    return 1;
}

int lecp_get_infinity(lua_State *L) {
    push_ecp(L, crypto::ecp_infinity());
    return 1;
}

int lecp_generator(lua_State *L) {
    push_ecp(L, crypto::ecp_generator());
    return 1;
}

int lecp_isinf(lua_State *L) {
    lua_pushboolean(L, crypto::ecp_is_inf(ecp_arg(L, 1)->val));
    return 1;
}

int lecp_order(lua_State *L) {
    types::push_big(L, types::big_order_r());
    return 1;
}

int lecp_prime(lua_State *L) {
    types::push_big(L, types::big_prime_p());
    return 1;
}

int lecp_mapit(lua_State *L) {
    const octet *h = o_arg(L, 1);
    if (h->len != 64) {
        error(L, "octet length is %u instead of 64 (need to use sha512)", static_cast<unsigned>(h->len));
        lerror(L, "Invalid argument to ECP.mapit(), not an hash");
    }
    func(L, "mapit on o->len %u", static_cast<unsigned>(h->len));
    const size_t len = static_cast<size_t>(h->len);
    // The table is looked up by the input bytes, and null means the point must be computed. A
    // stored point has to equal what ecp_mapit gives for the same 64 bytes, or one hash would map
    // to two points. push_ecp copies it, so scripts never hold the shared entry.
    if (const crypto::Ecp *known = types::precomputed_mapit(bytes_of(h), len)) push_ecp(L, *known);
    else push_ecp(L, crypto::ecp_mapit(bytes_of(h), len));
    return 1;
}

// Answers false where ECP.new would raise. The bytes go straight to ecp_validate, without the
// infinity test and length limit of ECP.new.
int lecp_validate(lua_State *L) {
    const octet *o = o_arg(L, 1);
    lua_pushboolean(L, crypto::ecp_validate(bytes_of(o), static_cast<size_t>(o->len)) == crypto::Status::ok);
    return 1;
}

// Also serves as __add, which Lua calls when just one operand is an ECP; ecp_arg then raises for
// the other. The operands are left unchanged and the sum is a new value.
int lecp_add(lua_State *L) {
    const crypto::Ecp &p = ecp_arg(L, 1)->val;
    const crypto::Ecp &q = ecp_arg(L, 2)->val;
    push_ecp(L, crypto::ecp_add(p, q));
    return 1;
}

int lecp_sub(lua_State *L) {
    const crypto::Ecp &p = ecp_arg(L, 1)->val;
    const crypto::Ecp &q = ecp_arg(L, 2)->val;
    push_ecp(L, crypto::ecp_sub(p, q));
    return 1;
}

// Lua looks for __mul in the left operand first, so this handles P * k. If the point is on the
// right and the left value has no __mul, slot 1 is not an ECP and ecp_arg raises.
int lecp_mul(lua_State *L) {
    const crypto::Ecp &p = ecp_arg(L, 1)->val;
    types::push_ecp_multiple(L, p, 2, "cannot multiply ECP point with double BIG numbers, need modulo");
    return 1;
}

int lecp_affine(lua_State *L) {
    push_ecp(L, crypto::ecp_affine(ecp_arg(L, 1)->val));
    return 1;
}

int lecp_negative(lua_State *L) {
    push_ecp(L, crypto::ecp_neg(ecp_arg(L, 1)->val));
    return 1;
}

int lecp_double(lua_State *L) {
    push_ecp(L, crypto::ecp_dbl(ecp_arg(L, 1)->val));
    return 1;
}

int lecp_octet(lua_State *L) {
    ecp_arg(L, 1);
    types::ecp_push_octet(L, 1);
    return 1;
}

// X or Y of the affine point, as a single BIG.
int push_coordinate(lua_State *L, bool want_y) {
    // ecp_get_xy writes both coordinates in one call, so both buffers are needed although one is
    // used.
    uint8_t x[crypto::kBigBytes], y[crypto::kBigBytes];
    crypto::ecp_get_xy(ecp_arg(L, 1)->val, x, y);
    crypto::Big v;
    crypto::big_from_bytes(v, want_y ? y : x, crypto::kBigBytes);
    types::push_big(L, v);
    return 1;
}

int lecp_get_x(lua_State *L) { return push_coordinate(L, false); }
int lecp_get_y(lua_State *L) { return push_coordinate(L, true); }

// Lua calls __eq only when both operands are userdata or both are tables, so P == 5 is false
// without coming here. P:eq(5), or comparing with another userdata type, raises in ecp_arg.
int lecp_eq(lua_State *L) {
    const crypto::Ecp &p = ecp_arg(L, 1)->val;
    const crypto::Ecp &q = ecp_arg(L, 2)->val;
    lua_pushboolean(L, crypto::ecp_eq(p, q));
    return 1;
}

// Nothing to release; a script may call it, also on a value of another type.
int ecp_destroy(lua_State *) { return 0; }

int lecp_output(lua_State *L) {
    ecp_arg(L, 1);
    types::ecp_push_octet(L, 1);
    // The octet just pushed is on top, at -1. The hex string goes above it, and returning 1 hands
    // over the string alone.
    push_octet_to_hex_string(L, static_cast<const octet *>(lua_touserdata(L, -1)));
    return 1;
}

// Registration stops at the null pair, so new entries belong above it.
const luaL_Reg kModuleFunctions[] = {
    {"new", lua_new_ecp},
    {"inf", lecp_get_infinity},
    {"infinity", lecp_get_infinity},
    {"isinf", lecp_isinf},
    {"order", lecp_order},
    {"mapit", lecp_mapit},
    {"generator", lecp_generator},
    {"G", lecp_generator},
    {"add", lecp_add},
    {"sub", lecp_sub},
    {"mul", lecp_mul},
    {"validate", lecp_validate},
    {"prime", lecp_prime},
    {nullptr, nullptr},
};

const luaL_Reg kMethods[] = {
    {"affine", lecp_affine},
    {"negative", lecp_negative},
    {"double", lecp_double},
    {"isinf", lecp_isinf},
    {"isinfinity", lecp_isinf},
    {"octet", lecp_octet},
    {"add", lecp_add},
    {"__add", lecp_add},
    {"x", lecp_get_x},
    {"y", lecp_get_y},
    {"sub", lecp_sub},
    {"__sub", lecp_sub},
    {"mul", lecp_mul},
    {"__mul", lecp_mul},
    {"eq", lecp_eq},
    {"__eq", lecp_eq},
    {"__gc", ecp_destroy},
    {"__tostring", lecp_output},
    {nullptr, nullptr},
};

}  // namespace

// The caller receives the value quill_add_class leaves on top, so whatever follows it must leave
// the stack balanced.
extern "C" int luaopen_ecp(lua_State *L) {
    quill_add_class(L, "ecp", kModuleFunctions, kMethods);
    act(L, "ECP curve is %s", "BLS381");
    return 1;
}
