// The BIG record, its construction (numbers, bytes, decimal text, random draws), its
// conversions to bytes, text and integers, and the class registration.
#include "types/big.h"

#include <cstring>
#include <string>

#include "crypto/big_decimal.h"
#include "crypto/big_random.h"
#include "crypto/csprng.h"
#include "types/big_internal.h"
#include "types/octet.h"

namespace quillon::types {

using crypto::Big;
using crypto::Status;
using crypto::DBig;

namespace {

constexpr uint8_t kOrderR[] = {0x73, 0xed, 0xa7, 0x53, 0x29, 0x9d, 0x7d, 0x48, 0x33, 0x39, 0xd8,
                               0x08, 0x09, 0xa1, 0xd8, 0x05, 0x53, 0xbd, 0xa4, 0x02, 0xff, 0xfe,
                               0x5b, 0xfe, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kPrimeP[] = {0x1a, 0x01, 0x11, 0xea, 0x39, 0x7f, 0xe6, 0x9a, 0x4b, 0x1b, 0xa7, 0xb6,
                               0x43, 0x4b, 0xac, 0xd7, 0x64, 0x77, 0x4b, 0x84, 0xf3, 0x85, 0x12, 0xbf,
                               0x67, 0x30, 0xd2, 0xa0, 0xf6, 0xb0, 0xf6, 0x24, 0x1e, 0xab, 0xff, 0xfe,
                               0xb1, 0x53, 0xff, 0xff, 0xb9, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xaa, 0xab};

Big big_of(const uint8_t *bytes, size_t len) {
    Big v{};
    crypto::big_from_bytes(v, bytes, len);
    return v;
}

// The class is normally opened by the start-up script; values made before that (ECP.order
// in a script that never required big) open it themselves.
void push_big_metatable(lua_State *L) {
    if (luaL_getmetatable(L, BIG_CLASS) != LUA_TNIL) return;
    lua_pop(L, 1);
    luaL_requiref(L, "big", luaopen_big, 0);
    lua_pop(L, 1);
    luaL_getmetatable(L, BIG_CLASS);
}

// A new record with its block sized for `storage` bytes of value; neither value is set.
BigRecord *new_record(lua_State *L, size_t storage) {
    auto *b = static_cast<BigRecord *>(lua_newuserdata(L, sizeof(BigRecord) + storage));
    std::memset(b, 0, sizeof(BigRecord));
    std::strcpy(b->name, "big384");
    b->chunksize = 64;
    push_big_metatable(L);
    lua_setmetatable(L, -2);
    return b;
}

}  // namespace

const Big &big_order_r() {
    static const Big r = big_of(kOrderR, sizeof kOrderR);
    return r;
}

const Big &big_prime_p() {
    static const Big p = big_of(kPrimeP, sizeof kPrimeP);
    return p;
}

BigRecord *big_test(lua_State *L, int index) {
    return static_cast<BigRecord *>(luaL_testudata(L, index, BIG_CLASS));
}

BigRecord *big_arg(lua_State *L, int index) {
    BigRecord *b = big_test(L, index);
    if (!b) luaL_argerror(L, index, "big class expected");
    if (!b->val && !b->dval) lerror(L, "invalid big number in argument: not initalized");
    return b;
}

const Big &big_single_arg(lua_State *L, int index, const char *refusal) {
    BigRecord *b = big_arg(L, index);
    if (big_is_double(b)) lerror(L, "%s", refusal);
    return *b->val;
}

BigRecord *push_big(lua_State *L, const Big &v) {
    BigRecord *b = new_record(L, sizeof(Big));
    b->val = reinterpret_cast<Big *>(b + 1);
    *b->val = v;
    b->len = static_cast<int>(crypto::kBigBytes);
    return b;
}

BigRecord *push_dbig(lua_State *L, const DBig &v) {
    BigRecord *b = new_record(L, sizeof(DBig));
    b->dval = reinterpret_cast<DBig *>(b + 1);
    *b->dval = v;
    b->doublesize = 1;
    b->len = static_cast<int>(crypto::kDBigBytes);
    return b;
}

DBig big_widened(const BigRecord *b) { return big_is_double(b) ? *b->dval : crypto::dbig_from_big(*b->val); }

size_t big_scalar_bytes(const Big &v, uint8_t out[crypto::kDBigBytes]) {
    int bits = crypto::big_nbits(v);
    if (bits > 8 * static_cast<int>(crypto::kBigBytes)) {
        crypto::dbig_to_bytes(crypto::dbig_from_big(v), out);
        return crypto::kDBigBytes;
    }
    uint8_t full[crypto::kBigBytes];
    crypto::big_to_bytes(v, full);
    size_t n = bits > 256 ? crypto::kBigBytes : 32;
    std::memcpy(out, full + crypto::kBigBytes - n, n);
    return n;
}

void big_push_octet(lua_State *L, int index) {
    auto *b = static_cast<BigRecord *>(luaL_checkudata(L, index, BIG_CLASS));
    if (!b->val && !b->dval) lerror(L, "Invalid BIG number, cannot convert to octet");
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = big_binding::shortest_bytes(b, bytes);
    push_buffer_to_octet(L, reinterpret_cast<const char *>(bytes), n);
}

}  // namespace quillon::types

namespace quillon::big_binding {

using crypto::Big;
using crypto::Status;
using crypto::DBig;
using types::big_arg;
using types::push_big;

size_t shortest_bytes(const BigRecord *b, uint8_t out[crypto::kDBigBytes]) {
    uint8_t full[crypto::kDBigBytes];
    size_t width = crypto::kBigBytes;
    if (types::big_is_double(b)) {
        crypto::dbig_to_bytes(*b->dval, full);
        width = crypto::kDBigBytes;
    } else {
        crypto::big_to_bytes(*b->val, full);
    }
    size_t skip = 0;
    while (skip + 1 < width && full[skip] == 0) skip++;
    std::memcpy(out, full + skip, width - skip);
    return width - skip;
}

void raise_status(lua_State *L, const char *op, Status s) {
    lerror(L, "%s: %s", op, crypto::status_text(s));
}

namespace {

crypto::Csprng &run_generator(lua_State *L, const char *caller) {
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx || !ctx->random_generator) lerror(L, "NULL variable in %s", caller);
    return *static_cast<crypto::Csprng *>(ctx->random_generator);
}

// A random single BIG below the bound, which must be a nonzero single BIG.
int push_random_below(lua_State *L, const Big &bound, const char *op) {
    Big v;
    Status s = crypto::big_randomnum(v, bound, run_generator(L, op));
    if (s != Status::ok) raise_status(L, op, s);
    push_big(L, v);
    return 1;
}

const Big &bound_arg(lua_State *L, int index, const char *op) {
    types::BigRecord *m = big_arg(L, index);
    if (types::big_is_double(m)) lerror(L, "%s: the bound cannot be a double big", op);
    return *m->val;
}

// The number the interpreter would store for n: its single-precision value, zero when not
// positive.
Big imported_number(lua_Integer n) {
    float f = static_cast<float>(n);
    if (f <= 0.0f) return crypto::big_zero();
    return crypto::big_from_u64(static_cast<uint64_t>(f));
}

void push_hex_of_octet(lua_State *L, const uint8_t *bytes, size_t n) {
    octet *o = push_buffer_to_octet(L, reinterpret_cast<const char *>(bytes), n);
    push_octet_to_hex_string(L, o);
    lua_remove(L, -2);
}

}  // namespace

int newbig(lua_State *L) {
    if (types::big_test(L, 2)) return push_random_below(L, bound_arg(L, 2, "BIG.new"), "BIG.new");
    int is_integer = 0;
    lua_Integer n = lua_tointegerx(L, 1, &is_integer);
    if (is_integer) {
        if (n > 65535) warning(L, "Import of number to BIG limit exceeded (>16bit)");
        push_big(L, imported_number(n));
        return 1;
    }
    const octet *o = o_arg(L, 1);
    if (o->len > static_cast<int>(crypto::kBigBytes)) {
        error(L, "Import of octet to BIG limit exceeded (%u > %u bytes)", static_cast<unsigned>(o->len),
              static_cast<unsigned>(crypto::kBigBytes));
        return 0;
    }
    Big v;
    crypto::big_from_bytes(v, reinterpret_cast<const uint8_t *>(o->val), static_cast<size_t>(o->len));
    push_big(L, v);
    return 1;
}

int big_from_decimal_string(lua_State *L) {
    int type = lua_type(L, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) luaL_argerror(L, 1, "string expected");
    size_t len = 0;
    const char *text = lua_tolstring(L, 1, &len);
    Big v;
    Status s = crypto::big_from_decimal(v, text, len);
    if (s == Status::not_a_number) {
        error(L, "%s: string is not a number %s", "big_from_decimal_string", text);
        lerror(L, "operation aborted");
    }
    if (s != Status::ok) lerror(L, "%s: decimal number too large for a big (2^384 or more)", "big_from_decimal_string");
    push_big(L, v);
    return 1;
}

int luabig_to_octet(lua_State *L) {
    big_arg(L, 1);
    types::big_push_octet(L, 1);
    return 1;
}

int big_to_hex(lua_State *L) {
    const BigRecord *b = big_arg(L, 1);
    uint8_t bytes[crypto::kDBigBytes];
    push_hex_of_octet(L, bytes, shortest_bytes(b, bytes));
    return 1;
}

int big_to_decimal_string(lua_State *L) {
    const Big &v = types::big_single_arg(L, 1, "decimal not supported on double big numbers");
    std::string text = crypto::big_to_decimal(v);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int big_to_fixed_octet(lua_State *L) {
    const BigRecord *b = big_arg(L, 1);
    int is_integer = 0;
    lua_Integer width = lua_tointegerx(L, 2, &is_integer);
    if (!is_integer) lerror(L, "O.from_number input is not a number");
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = shortest_bytes(b, bytes);
    size_t total = width > static_cast<lua_Integer>(n) ? static_cast<size_t>(width) : n;
    octet *o = o_new(L, static_cast<int>(total));
    std::memset(o->val, 0, total - n);
    std::memcpy(o->val + (total - n), bytes, n);
    o->len = static_cast<int>(total);
    if (lua_gettop(L) >= 3 && !lua_toboolean(L, 3)) {
        for (size_t i = 0, j = total - 1; i < j; i++, j--) {
            char t = o->val[i];
            o->val[i] = o->val[j];
            o->val[j] = t;
        }
    }
    return 1;
}

int big_to_int(lua_State *L) {
    const BigRecord *b = big_arg(L, 1);
    if (types::big_is_double(b)) lerror(L, "BIG too big for conversion to integer");
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = shortest_bytes(b, bytes);
    if (n > 4) warning(L, "Number conversion bigger than 32bit, BIG truncated to 4 bytes");
    uint32_t v = 0;
    for (size_t i = 0; i < n && i < 4; i++) v = v << 8 | bytes[i];
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<int32_t>(v)));
    return 1;
}

namespace {

int bits_of(const BigRecord *b) {
    return types::big_is_double(b) ? crypto::dbig_nbits(*b->dval) : crypto::big_nbits(*b->val);
}

}  // namespace

int big_bits(lua_State *L) {
    lua_pushinteger(L, bits_of(big_arg(L, 1)));
    return 1;
}

int big_bytes(lua_State *L) {
    lua_pushinteger(L, (bits_of(big_arg(L, 1)) + 7) / 8);
    return 1;
}

int big_concat(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const BigRecord *b = big_arg(L, 2);
    uint8_t left[crypto::kDBigBytes], right[crypto::kDBigBytes];
    size_t nl = shortest_bytes(a, left), nr = shortest_bytes(b, right);
    octet *o = o_new(L, static_cast<int>(nl + nr));
    std::memcpy(o->val, left, nl);
    std::memcpy(o->val + nl, right, nr);
    o->len = static_cast<int>(nl + nr);
    return 1;
}

int big_modrand(lua_State *L) { return push_random_below(L, bound_arg(L, 1, "modrand"), "modrand"); }

int big_random(lua_State *L) { return push_random_below(L, types::big_order_r(), "random"); }

int lua_biginfo(lua_State *L) {
    lua_createtable(L, 0, 5);
    const struct {
        const char *key;
        int value;
    } sizes[] = {{"biglen", 14}, {"dbiglen", 28}, {"modbytes", 48}, {"sizeof_BIG", 56}, {"sizeof_DBIG", 112}};
    for (const auto &s : sizes) {
        lua_pushinteger(L, s.value);
        lua_setfield(L, -2, s.key);
    }
    return 1;
}

int lua_bigmax(lua_State *L) {
    uint8_t ones[crypto::kBigBytes];
    std::memset(ones, 0xff, sizeof ones);
    Big v;
    crypto::big_from_bytes(v, ones, sizeof ones);
    push_big(L, v);
    return 1;
}

// Secret scalars live in these records: wipe the value before the block goes back. Scripts
// reach the finaliser too (it is a method), so a wiped record holds no value afterwards and
// every later use fails as uninitialised; a value of another type is left alone.
int big_destroy(lua_State *L) {
    auto *b = types::big_test(L, 1);
    if (!b) return 0;
    if (b->val) {
        crypto::Big *v = b->val;
        std::memset(v, 0, sizeof *v);
        __asm__ __volatile__("" : : "r"(v) : "memory");
    }
    if (b->dval) {
        crypto::DBig *v = b->dval;
        std::memset(v, 0, sizeof *v);
        __asm__ __volatile__("" : : "r"(v) : "memory");
    }
    b->val = nullptr;
    b->dval = nullptr;
    b->doublesize = 0;
    return 0;
}

namespace {

const luaL_Reg kModuleFunctions[] = {
    {"new", newbig},
    {"to_octet", luabig_to_octet},
    {"from_decimal", big_from_decimal_string},
    {"eq", big_eq},
    {"add", big_add},
    {"sub", big_sub},
    {"mul", big_mul},
    {"mod", big_mod},
    {"div", big_div},
    {"sqr", big_sqr},
    {"bits", big_bits},
    {"bytes", big_bytes},
    {"modmul", big_modmul},
    {"moddiv", big_moddiv},
    {"modsqr", big_modsqr},
    {"modneg", big_modneg},
    {"modsub", big_modsub},
    {"modrand", big_modrand},
    {"random", big_random},
    {"modinv", big_modinv},
    {"jacobi", big_jacobi},
    {"monty", big_monty},
    {"parity", big_parity},
    {"info", lua_biginfo},
    {"max", lua_bigmax},
    {nullptr, nullptr},
};

const luaL_Reg kMethods[] = {
    {"octet", luabig_to_octet},
    {"hex", big_to_hex},
    {"decimal", big_to_decimal_string},
    {"__add", big_add},
    {"__sub", big_sub},
    {"__mul", big_mul},
    {"__mod", big_mod},
    {"__div", big_div},
    {"__eq", big_eq},
    {"__lt", big_lt},
    {"__lte", big_lte},
    {"__concat", big_concat},
    {"bits", big_bits},
    {"bytes", big_bytes},
    {"int", big_to_int},
    {"integer", big_to_int},
    {"__len", big_bytes},
    {"sqr", big_sqr},
    {"modmul", big_modmul},
    {"moddiv", big_moddiv},
    {"modsqr", big_modsqr},
    {"modneg", big_modneg},
    {"modsub", big_modsub},
    {"modinv", big_modinv},
    {"modpower", big_modpower},
    {"jacobi", big_jacobi},
    {"monty", big_monty},
    {"parity", big_parity},
    {"__gc", big_destroy},
    {"__tostring", big_to_hex},
    {"fixed", big_to_fixed_octet},
    {nullptr, nullptr},
};

}  // namespace

}  // namespace quillon::big_binding

extern "C" int luaopen_big(lua_State *L) {
    quill_add_class(L, "big", quillon::big_binding::kModuleFunctions, quillon::big_binding::kMethods);
    return 1;
}
