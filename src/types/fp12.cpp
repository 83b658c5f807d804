// The FP12 binding: elements of the pairing's target field, their encoding, products,
// squares, inverses and powers by a BIG.
#include "types/fp12.h"

#include <cstring>

#include "crypto/pair.h"
#include "types/big.h"
#include "types/octet.h"

namespace {

// Wraps the pairing's target field arithmetic as Lua userdata. Operations that yield an element
// read their arguments through fp12_arg, compute into a local value and then store it in a new
// record from push_fp12, so the operands keep their values. The two marks set by push_fp12 are
// tested on every access through fp12_arg and once more by the finaliser. The class loads itself
// when the first element is pushed, so native code can make one before a script has loaded the
// module.
constexpr int kRecordSize = 724;
// Like kRecordSize, a fixed mark and not a size to allocate by: the allocation uses
// sizeof(Fp12Record).
constexpr int kChunkSize = 32;

}  // namespace

namespace quillon::types {

namespace {

void push_fp12_metatable(lua_State *L) {
    // On success the metatable is left on the stack; otherwise the nil is popped, the module is
    // opened without setting a global (the 0), and the second lookup finds the metatable.
    if (luaL_getmetatable(L, FP12_CLASS) != LUA_TNIL) return;
    lua_pop(L, 1);
    luaL_requiref(L, "fp12", luaopen_fp12, 0);
    lua_pop(L, 1);
    luaL_getmetatable(L, FP12_CLASS);
}

}  // namespace

Fp12Record *push_fp12(lua_State *L) {
    auto *f = static_cast<Fp12Record *>(lua_newuserdata(L, sizeof(Fp12Record)));
    std::memset(f->name, 0, sizeof f->name);
    std::strcpy(f->name, "BLS383");
    f->len = kRecordSize;
    f->chunk = kChunkSize;
    f->val = crypto::fp12_zero();
    func(L, "new fp12 (%u bytes)", static_cast<unsigned>(kRecordSize));
    // Attached last, after the marks are written: if opening the class raises, the userdata is
    // still plain and no finaliser runs on it.
    push_fp12_metatable(L);
    lua_setmetatable(L, -2);
    return f;
}

Fp12Record *fp12_arg(lua_State *L, int index) {
    auto *f = static_cast<Fp12Record *>(luaL_checkudata(L, index, FP12_CLASS));
    if (f->len != kRecordSize)
        lerror(L, "%s: fp12 size mismatch (%u != %u)", "fp12_arg", static_cast<unsigned>(f->len),
               static_cast<unsigned>(kRecordSize));
    if (f->chunk != kChunkSize)
        lerror(L, "%s: fp12 chunk size mismatch (%u != %u)", "fp12_arg", static_cast<unsigned>(f->chunk),
               static_cast<unsigned>(kChunkSize));
    return f;
}

}  // namespace quillon::types

namespace {

using namespace quillon;
using types::fp12_arg;
using types::push_fp12;

int lfp12_from_octet(lua_State *L) {
    const octet *o = o_arg(L, 1);
    // The length must match exactly; shorter input is not padded and longer input is not cut.
    if (o->len != static_cast<int>(crypto::kFp12Bytes)) {
        error(L, "Octet length %u instead of %u bytes", static_cast<unsigned>(o->len),
              static_cast<unsigned>(crypto::kFp12Bytes));
        lerror(L, "Invalid octet length to parse an FP12");
    }
    // Decoding into a local means a refused octet raises before any FP12 is created.
    crypto::Fp12 v;
    if (crypto::fp12_from_bytes(v, reinterpret_cast<const uint8_t *>(o->val), crypto::kFp12Bytes) != crypto::Status::ok)
        lerror(L, "Octet doesn't contains a valid FP12 (a component is not below p)");
    push_fp12(L)->val = v;
    return 1;
}

// Also serves `==`, which Lua passes here only for two different userdata; a:eq(1) raises an
// argument error, while a == 1 is simply false.
int lfp12_eq(lua_State *L) {
    const crypto::Fp12 &a = fp12_arg(L, 1)->val;
    const crypto::Fp12 &b = fp12_arg(L, 2)->val;
    lua_pushboolean(L, crypto::fp12_eq(a, b));
    return 1;
}

int lfp12_mul(lua_State *L) {
    const crypto::Fp12 &a = fp12_arg(L, 1)->val;
    const crypto::Fp12 &b = fp12_arg(L, 2)->val;
    // The references stay valid because both operands remain on the Lua stack during the call.
    crypto::Fp12 r = crypto::fp12_mul(a, b);
    push_fp12(L)->val = r;
    return 1;
}

int lfp12_sqr(lua_State *L) {
    crypto::Fp12 r = crypto::fp12_sqr(fp12_arg(L, 1)->val);
    push_fp12(L)->val = r;
    return 1;
}

int lfp12_inv(lua_State *L) {
    crypto::Fp12 r = crypto::fp12_inv(fp12_arg(L, 1)->val);
    push_fp12(L)->val = r;
    return 1;
}

int lfp12_to_octet(lua_State *L) {
    const crypto::Fp12 &a = fp12_arg(L, 1)->val;
    octet *o = o_new(L, static_cast<int>(crypto::kFp12Bytes));
    crypto::fp12_to_bytes(reinterpret_cast<uint8_t *>(o->val), a);
    o->len = static_cast<int>(crypto::kFp12Bytes);
    return 1;
}

int lfp12_pow(lua_State *L) {
    const crypto::Fp12 &x = fp12_arg(L, 1)->val;
    const crypto::Big &e = types::big_single_arg(L, 2, "cannot raise an FP12 to a double BIG power, need modulo");
    // Sized for a double BIG, although big_single_arg refuses one; n is the count of bytes in use.
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = types::big_scalar_bytes(e, bytes);
    crypto::Fp12 r = crypto::gt_pow(x, bytes, n);
    push_fp12(L)->val = r;
    return 1;
}

// A finaliser must not raise: a broken mark is only logged here.
// A script may call it, also on a value of another type: that one is left alone.
int lfp12_destroy(lua_State *L) {
    auto *f = static_cast<types::Fp12Record *>(luaL_testudata(L, 1, FP12_CLASS));
    if (!f) return 0;
    if (f->len != kRecordSize || f->chunk != kChunkSize)
        error(L, "%s: fp12 integrity marks broken (%u, %u)", "fp12_destroy", static_cast<unsigned>(f->len),
              static_cast<unsigned>(f->chunk));
    return 0;
}

// Here `octet` parses an OCTET into an FP12; the method of the same name in kMethods goes the
// other way.
const luaL_Reg kModuleFunctions[] = {
    {"new", lfp12_from_octet},
    {"octet", lfp12_from_octet},
    {"eq", lfp12_eq},
    {"mul", lfp12_mul},
    {"sqr", lfp12_sqr},
    {"inv", lfp12_inv},
    {nullptr, nullptr},
};

const luaL_Reg kMethods[] = {
    {"eq", lfp12_eq},
    {"mul", lfp12_mul},
    {"sqr", lfp12_sqr},
    {"inv", lfp12_inv},
    {"octet", lfp12_to_octet},
    {"pow", lfp12_pow},
    {"__mul", lfp12_mul},
    {"__eq", lfp12_eq},
    {"__gc", lfp12_destroy},
    {"__pow", lfp12_pow},
    {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_fp12(lua_State *L) {
    quill_add_class(L, "fp12", kModuleFunctions, kMethods);
    return 1;
}
