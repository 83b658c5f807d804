// The BIG binding: the record and the native interface other bindings use (big.h), then the
// script functions (construction, conversions, comparison, the operators with their size rules
// for mixing single and double values, modular arithmetic), and the registration table at the
// end. Modular functions take single operands unless said otherwise, a nonzero modulus, and
// give a new single BIG.
#include "types/big.h"

#include <cstring>
#include <string>

#include "crypto/big_decimal.h"
#include "crypto/big_modular.h"
#include "crypto/big_random.h"
#include "crypto/csprng.h"
#include "types/ecp.h"
#include "types/octet.h"

namespace quillon::types {

using crypto::Big;
using crypto::DBig;
using crypto::Status;

// ---- The record ----

// The order r of the BLS12-381 groups and the base-field prime p, big-endian.
constexpr uint8_t kOrderR[] = {0x73, 0xed, 0xa7, 0x53, 0x29, 0x9d, 0x7d, 0x48, 0x33, 0x39, 0xd8,
                               0x08, 0x09, 0xa1, 0xd8, 0x05, 0x53, 0xbd, 0xa4, 0x02, 0xff, 0xfe,
                               0x5b, 0xfe, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01};
// The top byte 0x1a has 5 significant bits, so p takes 47 * 8 + 5 = 381 bits and fits a single
// BIG.
constexpr uint8_t kPrimeP[] = {0x1a, 0x01, 0x11, 0xea, 0x39, 0x7f, 0xe6, 0x9a, 0x4b, 0x1b, 0xa7, 0xb6,
                               0x43, 0x4b, 0xac, 0xd7, 0x64, 0x77, 0x4b, 0x84, 0xf3, 0x85, 0x12, 0xbf,
                               0x67, 0x30, 0xd2, 0xa0, 0xf6, 0xb0, 0xf6, 0x24, 0x1e, 0xab, 0xff, 0xfe,
                               0xb1, 0x53, 0xff, 0xff, 0xb9, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xaa, 0xab};

static Big big_of(const uint8_t *bytes, size_t len) {
    Big v{};
    crypto::big_from_bytes(v, bytes, len);
    return v;
}

// The class is normally opened by the start-up script; values made before that (ECP.order
// in a script that never required big) open it themselves.
static void push_big_metatable(lua_State *L) {
    // On a miss the nil is popped, luaopen_big runs through luaL_requiref (the 0 keeps it from
    // setting a global) and the module it leaves is popped too, so exactly one value, the
    // metatable, is on the stack on either path.
    if (luaL_getmetatable(L, BIG_CLASS) != LUA_TNIL) return;
    lua_pop(L, 1);
    luaL_requiref(L, "big", luaopen_big, 0);
    lua_pop(L, 1);
    luaL_getmetatable(L, BIG_CLASS);
}

// A new record with its block sized for `storage` bytes of value; neither value is set.
static BigRecord *new_record(lua_State *L, size_t storage) {
    // Record and value share one userdata block, the value directly behind the record, so the
    // collector releases both together and the value needs no free of its own.
    auto *b = static_cast<BigRecord *>(lua_newuserdata(L, sizeof(BigRecord) + storage));
    // Clearing the record leaves val and dval null until the caller sets one of them. The
    // finaliser and the argument checks read null as "no value", so this has to come before the
    // metatable is attached.
    std::memset(b, 0, sizeof(BigRecord));
    std::strcpy(b->name, "big384");
    b->chunksize = 64;
    push_big_metatable(L);
    lua_setmetatable(L, -2);
    return b;
}

// The shortest big-endian bytes of the value in use (one 0x00 byte for zero) into out,
// which holds 96 bytes; returns the count.
static size_t shortest_bytes(const BigRecord *b, uint8_t out[crypto::kDBigBytes]) {
    // The caller must have checked that the record holds a value, since one of the two pointers is
    // followed without a test.
    uint8_t full[crypto::kDBigBytes];
    size_t width = crypto::kBigBytes;
    if (big_is_double(b)) {
        crypto::dbig_to_bytes(*b->dval, full);
        width = crypto::kDBigBytes;
    } else {
        crypto::big_to_bytes(*b->val, full);
    }
    // Stopping one short of width keeps the last byte even when it is zero: 256 gives 01 00, and 0
    // gives the single byte 00.
    size_t skip = 0;
    while (skip + 1 < width && full[skip] == 0) skip++;
    std::memcpy(out, full + skip, width - skip);
    return width - skip;
}

// Raises the message of a failed library call, prefixed with the script operation.
[[noreturn]] static void raise_status(lua_State *L, const char *op, Status s) {
    lerror(L, "%s: %s", op, crypto::status_text(s));
}

// Built on the first call and kept for the life of the process, so the reference may be used side
// by side with references into records, as lbig_modmul does when no modulus is given.
const Big &big_order_r() {
    static const Big r = big_of(kOrderR, sizeof kOrderR);
    return r;
}

const Big &big_prime_p() {
    static const Big p = big_of(kPrimeP, sizeof kPrimeP);
    return p;
}

// Gives null for a value of another type instead of raising, which lets callers choose between
// argument kinds. It does not look at whether the record holds a value; big_arg adds that check.
BigRecord *big_test(lua_State *L, int index) {
    return static_cast<BigRecord *>(luaL_testudata(L, index, BIG_CLASS));
}

BigRecord *big_arg(lua_State *L, int index) {
    BigRecord *b = big_test(L, index);
    if (!b) luaL_argerror(L, index, "big class expected");
    // A record that lbig_gc has wiped still passes the type test and is stopped here, before a
    // null pointer is followed.
    if (!b->val && !b->dval) lerror(L, "invalid big number in argument: not initalized");
    return b;
}

// The reference points into the argument's own userdata, so it holds only while that argument
// stays reachable, for instance on the stack. The refusal is passed through "%s", so a percent
// sign in it is printed as it stands.
const Big &big_single_arg(lua_State *L, int index, const char *refusal) {
    BigRecord *b = big_arg(L, index);
    if (big_is_double(b)) lerror(L, "%s", refusal);
    return *b->val;
}

BigRecord *push_big(lua_State *L, const Big &v) {
    BigRecord *b = new_record(L, sizeof(Big));
    // The value is copied in, so v may be a local of the caller or part of another record.
    b->val = reinterpret_cast<Big *>(b + 1);
    *b->val = v;
    b->len = static_cast<int>(crypto::kBigBytes);
    return b;
}

BigRecord *push_dbig(lua_State *L, const DBig &v) {
    BigRecord *b = new_record(L, sizeof(DBig));
    b->dval = reinterpret_cast<DBig *>(b + 1);
    *b->dval = v;
    // The flag and the pointer must agree: a double has dval and doublesize set and val null,
    // while push_big leaves doublesize at 0 and dval null.
    b->doublesize = 1;
    b->len = static_cast<int>(crypto::kDBigBytes);
    return b;
}

// Returns a copy at double width whichever size the record has, so mixed operands can go to the
// double-width routines. The record itself keeps its size.
DBig big_widened(const BigRecord *b) { return big_is_double(b) ? *b->dval : crypto::dbig_from_big(*b->val); }

// Picks the narrowest of three fixed widths and pads with leading zeros: up to 256 bits gives 32
// bytes, up to 384 gives 48, above that 96. The value 5 becomes 31 zero bytes and 05, and a
// 257-bit value takes 48 bytes. Unlike shortest_bytes, the length does not show how many leading
// zero bytes a value has within its width.
size_t big_scalar_bytes(const Big &v, uint8_t out[crypto::kDBigBytes]) {
    int bits = crypto::big_nbits(v);
    if (bits > 8 * static_cast<int>(crypto::kBigBytes)) {
        crypto::dbig_to_bytes(crypto::dbig_from_big(v), out);
        return crypto::kDBigBytes;
    }
    uint8_t full[crypto::kBigBytes];
    crypto::big_to_bytes(v, full);
    size_t n = bits > 256 ? crypto::kBigBytes : 32;
    // The bytes are big-endian, so the low n bytes are the last n of the full buffer; for n = 32
    // the copy starts at offset 16.
    std::memcpy(out, full + crypto::kBigBytes - n, n);
    return n;
}

void big_push_octet(lua_State *L, int index) {
    // luaL_checkudata settles the type only, so the test for a wiped record is repeated here for
    // callers that did not go through big_arg.
    auto *b = static_cast<BigRecord *>(luaL_checkudata(L, index, BIG_CLASS));
    if (!b->val && !b->dval) lerror(L, "Invalid BIG number, cannot convert to octet");
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = shortest_bytes(b, bytes);
    push_buffer_to_octet(L, reinterpret_cast<const char *>(bytes), n);
}

// ---- Construction and conversions ----

static crypto::Csprng &run_generator(lua_State *L, const char *caller) {
    // The generator belongs to the run and is shared by its bindings. Each draw moves it on, so
    // under a fixed seed the values a script gets depend on the order of its draws.
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx || !ctx->random_generator) lerror(L, "NULL variable in %s", caller);
    return *static_cast<crypto::Csprng *>(ctx->random_generator);
}

// A random single BIG below the bound, which must be a nonzero single BIG.
static int push_random_below(lua_State *L, const Big &bound, const char *op) {
    Big v;
    // The library reports a refusal through the status, and nothing is pushed in that case.
    Status s = crypto::big_randomnum(v, bound, run_generator(L, op));
    if (s != Status::ok) raise_status(L, op, s);
    push_big(L, v);
    return 1;
}

static const Big &bound_arg(lua_State *L, int index, const char *op) {
    BigRecord *m = big_arg(L, index);
    if (big_is_double(m)) lerror(L, "%s: the bound cannot be a double big", op);
    return *m->val;
}

// The number the interpreter would store for n: its single-precision value, zero when not
// positive.
static Big imported_number(lua_Integer n) {
    // Single precision holds 24 significant bits, so large numbers are rounded: 16777217 becomes
    // 16777216. The largest 64-bit integer rounds up to 2^63, which uint64_t still holds.
    float f = static_cast<float>(n);
    if (f <= 0.0f) return crypto::big_zero();
    return crypto::big_from_u64(static_cast<uint64_t>(f));
}

static void push_hex_of_octet(lua_State *L, const uint8_t *bytes, size_t n) {
    octet *o = push_buffer_to_octet(L, reinterpret_cast<const char *>(bytes), n);
    push_octet_to_hex_string(L, o);
    // The octet was needed only as the source of the conversion; taking it from below the string
    // leaves the string as the one new value.
    lua_remove(L, -2);
}

// The kind of argument decides the result, in this order: a BIG in second place asks for a random
// value below it and the first argument is ignored, then a number is imported, then an octet is
// read as big-endian bytes.
static int lbig_new(lua_State *L) {
    if (big_test(L, 2)) return push_random_below(L, bound_arg(L, 2, "BIG.new"), "BIG.new");
    int is_integer = 0;
    // Lua also converts a string that spells an integer, so "12" is imported as the number 12 and
    // not as the two bytes of its text.
    lua_Integer n = lua_tointegerx(L, 1, &is_integer);
    if (is_integer) {
        // Going over 65535 only warns; the number is still imported, with the rounding of
        // imported_number.
        if (n > 65535) warning(L, "Import of number to BIG limit exceeded (>16bit)");
        push_big(L, imported_number(n));
        return 1;
    }
    const octet *o = o_arg(L, 1);
    if (o->len > static_cast<int>(crypto::kBigBytes)) {
        error(L, "Import of octet to BIG limit exceeded (%u > %u bytes)", static_cast<unsigned>(o->len),
              static_cast<unsigned>(crypto::kBigBytes));
        // An octet that is too long does not raise: the error is logged and the script receives no
        // value.
        return 0;
    }
    Big v;
    crypto::big_from_bytes(v, reinterpret_cast<const uint8_t *>(o->val), static_cast<size_t>(o->len));
    push_big(L, v);
    return 1;
}

static int lbig_from_decimal(lua_State *L) {
    int type = lua_type(L, 1);
    // The type is tested first because lua_tolstring returns null for other types. A number is
    // accepted and is turned into a string in place on the stack, which also keeps text alive
    // through the messages below.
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

static int lbig_to_octet(lua_State *L) {
    // Called for its checks alone, so that a wrong or wiped argument is refused with the same
    // messages as in the other methods.
    big_arg(L, 1);
    big_push_octet(L, 1);
    return 1;
}

static int lbig_to_hex(lua_State *L) {
    const BigRecord *b = big_arg(L, 1);
    uint8_t bytes[crypto::kDBigBytes];
    // The array is passed by address, so the order in which the two arguments are evaluated does
    // not matter: shortest_bytes has filled it before push_hex_of_octet starts.
    push_hex_of_octet(L, bytes, shortest_bytes(b, bytes));
    return 1;
}

static int lbig_to_decimal(lua_State *L) {
    const Big &v = big_single_arg(L, 1, "decimal not supported on double big numbers");
    std::string text = crypto::big_to_decimal(v);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

static int lbig_fixed(lua_State *L) {
    const BigRecord *b = big_arg(L, 1);
    int is_integer = 0;
    lua_Integer width = lua_tointegerx(L, 2, &is_integer);
    if (!is_integer) lerror(L, "O.from_number input is not a number");
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = shortest_bytes(b, bytes);
    // The width is a minimum, not a limit: 0x0102 at width 4 gives 00 00 01 02, and at width 1 it
    // keeps its two bytes. Comparing as signed integers makes a negative width fall back to n as
    // well, instead of turning into a huge size.
    size_t total = width > static_cast<lua_Integer>(n) ? static_cast<size_t>(width) : n;
    octet *o = o_new(L, static_cast<int>(total));
    std::memset(o->val, 0, total - n);
    std::memcpy(o->val + (total - n), bytes, n);
    o->len = static_cast<int>(total);
    // Counting the arguments tells a missing third one, which keeps big-endian order, from an
    // explicit false or nil, which asks for little-endian. The padding is reversed along with the
    // value: 00 00 01 02 becomes 02 01 00 00.
    if (lua_gettop(L) >= 3 && !lua_toboolean(L, 3)) {
        for (size_t i = 0, j = total - 1; i < j; i++, j--) {
            char t = o->val[i];
            o->val[i] = o->val[j];
            o->val[j] = t;
        }
    }
    return 1;
}

static int lbig_to_int(lua_State *L) {
    const BigRecord *b = big_arg(L, 1);
    if (big_is_double(b)) lerror(L, "BIG too big for conversion to integer");
    uint8_t bytes[crypto::kDBigBytes];
    size_t n = shortest_bytes(b, bytes);
    if (n > 4) warning(L, "Number conversion bigger than 32bit, BIG truncated to 4 bytes");
    uint32_t v = 0;
    for (size_t i = 0; i < n && i < 4; i++) v = v << 8 | bytes[i];
    // The four bytes are read as a signed 32-bit number, so 0xffffffff comes back to the script as
    // -1.
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<int32_t>(v)));
    return 1;
}

static int bits_of(const BigRecord *b) {
    return big_is_double(b) ? crypto::dbig_nbits(*b->dval) : crypto::big_nbits(*b->val);
}

static int lbig_bits(lua_State *L) {
    lua_pushinteger(L, bits_of(big_arg(L, 1)));
    return 1;
}

static int lbig_bytes(lua_State *L) {
    // Rounds up to whole bytes: 9 bits give (9 + 7) / 8 = 2. The length operator uses this
    // function too.
    lua_pushinteger(L, (bits_of(big_arg(L, 1)) + 7) / 8);
    return 1;
}

// The result is an octet, not a BIG, made of the shortest form of each side: 1 joined with 2 is 01
// 02. Leading zeros are not kept, so the boundary between the two values cannot be recovered from
// the result.
static int lbig_concat(lua_State *L) {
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

static int lbig_modrand(lua_State *L) { return push_random_below(L, bound_arg(L, 1, "modrand"), "modrand"); }

static int lbig_random(lua_State *L) { return push_random_below(L, big_order_r(), "random"); }

// The sizes are literals and do not follow the constants of the library, so a change of width
// there has to be repeated here.
static int lbig_info(lua_State *L) {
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

// With every byte set the value is 2^384 - 1, the largest that fits the 48 bytes of a single BIG.
static int lbig_max(lua_State *L) {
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
static int lbig_gc(lua_State *L) {
    auto *b = big_test(L, 1);
    if (!b) return 0;
    if (b->val) {
        crypto::Big *v = b->val;
        std::memset(v, 0, sizeof *v);
        // The empty assembly statement claims to read the memory behind v. Without it the compiler
        // could drop the memset as a store nobody reads, because the block is about to be
        // released.
        __asm__ __volatile__("" : : "r"(v) : "memory");
    }
    if (b->dval) {
        crypto::DBig *v = b->dval;
        std::memset(v, 0, sizeof *v);
        __asm__ __volatile__("" : : "r"(v) : "memory");
    }
    // Null pointers also make a second call harmless: when a script has called the finaliser
    // itself, the collector's later call finds nothing to wipe.
    b->val = nullptr;
    b->dval = nullptr;
    b->doublesize = 0;
    return 0;
}

// ---- Comparison and arithmetic ----

// The operands of a comparison: both initialised and of the same size; -1, 0 or 1.
static int compared(lua_State *L) {
    const BigRecord *a = big_test(L, 1);
    const BigRecord *b = big_test(L, 2);
    if (!a) luaL_argerror(L, 1, "big class expected");
    if (!b) luaL_argerror(L, 2, "big class expected");
    if (!a->val && !a->dval) lerror(L, "uninitialised big in arg1");
    if (!b->val && !b->dval) lerror(L, "uninitialised big in arg2");
    if (big_is_double(a) && !big_is_double(b)) lerror(L, "incompatible sizes: arg1 is double, arg2 is not");
    if (big_is_double(b) && !big_is_double(a)) lerror(L, "incompatible sizes: arg2 is double, arg1 is not");
    // Both operands have the same size by now, so looking at the first is enough to choose the
    // routine for both.
    return big_is_double(a) ? crypto::dbig_compare(*a->dval, *b->dval) : crypto::big_compare(*a->val, *b->val);
}

// A modulus or divisor: single and nonzero.
static const Big &nonzero_arg(lua_State *L, int index, const char *double_refusal, const char *zero_refusal) {
    const Big &m = big_single_arg(L, index, double_refusal);
    if (crypto::big_is_zero(m)) lerror(L, "%s", zero_refusal);
    return m;
}

static int lbig_eq(lua_State *L) {
    lua_pushboolean(L, compared(L) == 0);
    return 1;
}

static int lbig_lt(lua_State *L) {
    lua_pushboolean(L, compared(L) < 0);
    return 1;
}

static int lbig_lte(lua_State *L) {
    lua_pushboolean(L, compared(L) <= 0);
    return 1;
}

// Addition is plain and not taken modulo r, unlike subtraction and multiplication of singles. Two
// singles give a single or raise when the sum does not fit; one double operand is enough to make
// the result double.
static int lbig_add(lua_State *L) {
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
    if (crypto::dbig_add(r, big_widened(a), big_widened(b)) != Status::ok)
        lerror(L, "sum too large for a double big number");
    push_dbig(L, r);
    return 1;
}

static int lbig_sub(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const BigRecord *b = big_arg(L, 2);
    if (!big_is_double(a) && !big_is_double(b)) {
        Big r;
        // Two singles are subtracted modulo the group order, so 3 - 5 gives r - 2 and not an
        // error. With a double on either side the subtraction is plain, and a negative result
        // raises.
        crypto::big_modsub(r, *a->val, *b->val, big_order_r());
        push_big(L, r);
        return 1;
    }
    DBig r;
    if (crypto::dbig_sub(r, big_widened(a), big_widened(b)) != Status::ok)
        lerror(L, "Subtraction error: arg1 smaller than arg2 (consider use of :modsub)");
    push_dbig(L, r);
    return 1;
}

static int lbig_mul(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    // The point has to be tried first, since big_arg would raise on anything that is not a BIG.
    // The 1 passed on is the stack position of the scalar.
    if (const EcpRecord *p = ecp_test(L, 2)) {
        if (big_is_double(a)) lerror(L, "cannot multiply double BIG numbers with ECP point, need modulo");
        push_ecp_multiple(L, p->val, 1, "cannot multiply double BIG numbers with ECP point, need modulo");
        return 1;
    }
    const BigRecord *b = big_arg(L, 2);
    if (big_is_double(a) || big_is_double(b)) lerror(L, "cannot multiply double BIG numbers");
    Big r;
    // The product is reduced modulo r at once, so multiplying two singles never makes a double;
    // sqr is the operation to use for an unreduced result.
    crypto::big_modmul(r, *a->val, *b->val, big_order_r());
    push_big(L, r);
    return 1;
}

static int lbig_mod(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const Big &m = nonzero_arg(L, 2, "modulus cannot be a double big (dmod)", "modulus is zero in mod");
    Big r;
    // A remainder is smaller than its modulus, so a single result is wide enough even for a double
    // dividend.
    if (big_is_double(a))
        crypto::dbig_mod(r, *a->dval, m);
    else
        crypto::big_mod(r, *a->val, m);
    push_big(L, r);
    return 1;
}

static int lbig_div(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const Big &b = nonzero_arg(L, 2, "division not supported with double big modulus", "division by zero in div");
    Big q;
    if (big_is_double(a)) {
        // A double divided by a small number can exceed a single: 2^700 / 2 is 2^699. The bit
        // count catches a quotient that the library could store but that is longer than 384 bits,
        // and it is read only after the division has succeeded.
        if (crypto::dbig_div(q, *a->dval, b) != Status::ok || crypto::big_nbits(q) > 8 * int(crypto::kBigBytes))
            lerror(L, "quotient too large for a big number (2^384 or more)");
    } else {
        // No range test is needed for singles, because the divisor is at least 1 and the quotient
        // cannot exceed the dividend.
        crypto::big_sdiv(q, *a->val, b);
    }
    push_big(L, q);
    return 1;
}

static int lbig_sqr(lua_State *L) {
    const Big &a = big_single_arg(L, 1, "cannot make square root of a double big number");
    DBig r;
    // The full square is kept without reduction: 384 bits squared need up to 768, which is the 96
    // bytes of a double. This is the one operation of the binding that makes a double out of
    // singles alone.
    crypto::big_sqr(r, a);
    push_dbig(L, r);
    return 1;
}

static int lbig_parity(lua_State *L) {
    const Big &a = big_single_arg(L, 1, "parity not supported on double big numbers");
    lua_pushboolean(L, crypto::big_parity(a));
    return 1;
}

// ---- Modular arithmetic ----

// The modulus at `index`: single (else `double_refusal`) and nonzero.
static const Big &modulus_arg(lua_State *L, int index, const char *op, const char *double_refusal) {
    // Same rule as nonzero_arg, but the message for zero is built from the operation's name.
    const Big &m = big_single_arg(L, index, double_refusal);
    if (crypto::big_is_zero(m)) lerror(L, "modulus is zero in %s", op);
    return m;
}

// Raises the refusal of an inversion (moddiv, modinv) in our words.
static void check_inversion(lua_State *L, const char *op, Status s) {
    // Returning at all means success, so callers may use their result right after this call.
    if (s == Status::ok) return;
    if (s == Status::even_modulus) lerror(L, "%s needs an odd modulus", op);
    if (s == Status::not_invertible) lerror(L, "%s: the value has no inverse modulo the modulus", op);
    raise_status(L, op, s);
}

static int push_result(lua_State *L, const Big &r) {
    push_big(L, r);
    return 1;
}

static int lbig_modmul(lua_State *L) {
    static const char kDouble[] = "modmul not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &b = big_single_arg(L, 2, kDouble);
    // Anything in third place that is not a BIG, a missing argument included, selects r as the
    // modulus. Both branches are references to lasting values, so nothing is copied.
    const Big &m = big_test(L, 3) ? modulus_arg(L, 3, "modmul", kDouble) : big_order_r();
    Big r;
    crypto::big_modmul(r, a, b, m);
    return push_result(L, r);
}

static int lbig_moddiv(lua_State *L) {
    static const char kDouble[] = "moddiv not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &b = big_single_arg(L, 2, kDouble);
    const Big &m = modulus_arg(L, 3, "moddiv", kDouble);
    Big r;
    // Divides by multiplying with the inverse of b: 1 / 2 modulo 7 is 4, since 2 * 4 = 8 leaves 1.
    // This is why the operation can fail where modmul cannot.
    check_inversion(L, "moddiv", crypto::big_moddiv(r, a, b, m));
    return push_result(L, r);
}

static int lbig_modsqr(lua_State *L) {
    static const char kDouble[] = "modsqr not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &m = modulus_arg(L, 2, "modsqr", kDouble);
    Big r;
    crypto::big_modsqr(r, a, m);
    return push_result(L, r);
}

static int lbig_modneg(lua_State *L) {
    static const char kDouble[] = "modneg not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &m = modulus_arg(L, 2, "modneg", kDouble);
    Big r;
    crypto::big_modneg(r, a, m);
    return push_result(L, r);
}

// Unlike its neighbours it accepts doubles for the two operands, in any mix with singles, and the
// single modulus brings the result back to a single. 2 - 5 modulo 7 gives 4, so a smaller first
// operand is not an error.
static int lbig_modsub(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    const BigRecord *b = big_arg(L, 2);
    const Big &m = modulus_arg(L, 3, "modsub", "double big modulus in modsub");
    Big r;
    if (!big_is_double(a) && !big_is_double(b))
        crypto::big_modsub(r, *a->val, *b->val, m);
    else
        crypto::dbig_modsub(r, big_widened(a), big_widened(b), m);
    return push_result(L, r);
}

static int lbig_modinv(lua_State *L) {
    static const char kDouble[] = "modinv not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &m = modulus_arg(L, 2, "modinv", kDouble);
    Big r;
    check_inversion(L, "modinv", crypto::big_invmodp(r, a, m));
    return push_result(L, r);
}

// Offered as a method only: the module table has no entry for it.
static int lbig_modpower(lua_State *L) {
    static const char kDouble[] = "modpower not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &e = big_single_arg(L, 2, kDouble);
    const Big &m = modulus_arg(L, 3, "modpower", kDouble);
    Big r;
    Status s = crypto::big_modpower(r, a, e, m);
    if (s != Status::ok) raise_status(L, "modpower", s);
    return push_result(L, r);
}

static int lbig_jacobi(lua_State *L) {
    static const char kDouble[] = "jacobi not supported on double big numbers";
    const Big &a = big_single_arg(L, 1, kDouble);
    const Big &p = modulus_arg(L, 2, "jacobi", kDouble);
    int symbol = 0;
    Status s = crypto::big_jacobi(symbol, a, p);
    if (s == Status::even_modulus) lerror(L, "jacobi needs an odd modulus");
    if (s != Status::ok) raise_status(L, "jacobi", s);
    // The symbol goes back as a plain Lua integer, because it can be negative and a BIG has no
    // sign.
    lua_pushinteger(L, symbol);
    return 1;
}

static int lbig_monty(lua_State *L) {
    const BigRecord *a = big_arg(L, 1);
    // The reduction takes a value of double width, such as the result of sqr; a single is refused,
    // not widened.
    if (!big_is_double(a)) lerror(L, "no need for montgomery reduction: not a double big number");
    const Big &m = big_single_arg(L, 2, "double big modulus in montgomery reduction");
    Big r;
    crypto::big_monty(r, *a->dval, m);
    return push_result(L, r);
}

// ---- Registration ----

namespace {

// Functions called on the module, with every operand passed explicitly. Many also appear among the
// methods: Lua passes the object as first argument, so big.mod(a, b) and a % b run the same code
// with the same stack positions.
const luaL_Reg kModuleFunctions[] = {
    {"new", lbig_new},
    {"to_octet", lbig_to_octet},
    {"from_decimal", lbig_from_decimal},
    {"eq", lbig_eq},
    {"add", lbig_add},
    {"sub", lbig_sub},
    {"mul", lbig_mul},
    {"mod", lbig_mod},
    {"div", lbig_div},
    {"sqr", lbig_sqr},
    {"bits", lbig_bits},
    {"bytes", lbig_bytes},
    {"modmul", lbig_modmul},
    {"moddiv", lbig_moddiv},
    {"modsqr", lbig_modsqr},
    {"modneg", lbig_modneg},
    {"modsub", lbig_modsub},
    {"modrand", lbig_modrand},
    {"random", lbig_random},
    {"modinv", lbig_modinv},
    {"jacobi", lbig_jacobi},
    {"monty", lbig_monty},
    {"parity", lbig_parity},
    {"info", lbig_info},
    {"max", lbig_max},
    {nullptr, nullptr},
};

// Methods and metamethods of each BIG. The entries with two underscores are reached through Lua's
// operators and its collector, so __gc is what gets secret values wiped without any action by the
// script.
const luaL_Reg kMethods[] = {
    {"octet", lbig_to_octet},
    {"hex", lbig_to_hex},
    {"decimal", lbig_to_decimal},
    {"__add", lbig_add},
    {"__sub", lbig_sub},
    {"__mul", lbig_mul},
    {"__mod", lbig_mod},
    {"__div", lbig_div},
    {"__eq", lbig_eq},
    {"__lt", lbig_lt},
    {"__lte", lbig_lte},
    {"__concat", lbig_concat},
    {"bits", lbig_bits},
    {"bytes", lbig_bytes},
    {"int", lbig_to_int},
    {"integer", lbig_to_int},
    {"__len", lbig_bytes},
    {"sqr", lbig_sqr},
    {"modmul", lbig_modmul},
    {"moddiv", lbig_moddiv},
    {"modsqr", lbig_modsqr},
    {"modneg", lbig_modneg},
    {"modsub", lbig_modsub},
    {"modinv", lbig_modinv},
    {"modpower", lbig_modpower},
    {"jacobi", lbig_jacobi},
    {"monty", lbig_monty},
    {"parity", lbig_parity},
    {"__gc", lbig_gc},
    {"__tostring", lbig_to_hex},
    {"fixed", lbig_fixed},
    {nullptr, nullptr},
};

}  // namespace

}  // namespace quillon::types

extern "C" int luaopen_big(lua_State *L) {
    // push_big_metatable counts on this call to register the metatable under BIG_CLASS; without
    // it, new records would be left without methods and finaliser.
    quill_add_class(L, "big", quillon::types::kModuleFunctions, quillon::types::kMethods);
    return 1;
}
