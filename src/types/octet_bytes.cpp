// OCTET construction, copying and byte operations.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "crypto/secret_bytes.h"
#include "types/octet_internal.h"
#include "types/random.h"

namespace quillon::octet_binding {

namespace {

// An operand of concat: an OCTET's bytes, or every byte of a string's or number's text.
struct Bytes {
    const char *data;
    size_t len;
};

Bytes concat_operand(lua_State *L, int index) {
    if (const octet *o = o_test(L, index)) return {o->val, static_cast<size_t>(o->len)};
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) luaL_argerror(L, index, "octet or string expected in concat");
    size_t len = 0;
    const char *text = lua_tolstring(L, index, &len);
    return {text, len};
}

}  // namespace

int newoctet(lua_State *L) {
    o_dup(L, o_arg(L, 1));
    return 1;
}

int to_octet(lua_State *L) {
    o_dup(L, o_arg(L, 1));
    return 1;
}

int zero(lua_State *L) {
    int n = truncated_arg(L, 1, MAX_OCTET);
    if (n <= 0) lerror(L, "Cannot create a zero length octet");
    func(L, "Creating a zero filled octet of %u bytes", static_cast<unsigned>(n));
    octet *o = o_new(L, n);
    std::memset(o->val, 0, static_cast<size_t>(n));
    o->len = n;
    return 1;
}

int new_random(lua_State *L) {
    int n = truncated(lua_tonumber(L, 1));
    if (n == 0) lerror(L, "NULL variable in %s", "new_random");
    octet *o = o_new(L, n);
    quillon::types::draw_random(L, reinterpret_cast<uint8_t *>(o->val), static_cast<size_t>(n), "new_random");
    o->len = n;
    return 1;
}

int from_number(lua_State *L) {
    int isint = 0;
    lua_Integer i = lua_tointegerx(L, 1, &isint);
    if (!isint) lerror(L, "O.from_number input is not a number");
    // Through the interpreter's float type, as every script number is (exact up to 2^24).
    lua_Number f = std::floor(static_cast<lua_Number>(i));
    uint64_t v = f < 0 ? 0 : static_cast<uint64_t>(f);
    octet *o = o_new(L, 16);
    std::memset(o->val, 0, 8);
    for (int k = 15; k >= 8; k--, v >>= 8) o->val[k] = static_cast<char>(v & 0xff);
    o->len = 16;
    return 1;
}

// Every byte of the string: a zero byte inside it is data, not its end.
int from_string(lua_State *L) {
    size_t n = 0;
    const char *s = luaL_checklstring(L, 1, &n);
    if (n > MAX_OCTET) {
        error(L, "%s: invalid string size: %u", "from_string", static_cast<unsigned>(n));
        lerror(L, "operation aborted");
    }
    push_bytes(L, s, static_cast<int>(n), static_cast<int>(n));
    return 1;
}

// A length past the end of the string is refused: the result would otherwise hold fewer
// bytes than asked for, or bytes from outside the string.
int from_rawlen(lua_State *L) {
    size_t len = 0;
    const char *s = luaL_checklstring(L, 1, &len);
    int isint = 0;
    lua_Integer n = lua_tointegerx(L, 2, &isint);
    if (!isint) lerror(L, "O.new 2nd arg is not a number");
    if (n > 0 && static_cast<size_t>(n) > len)
        lerror(L, "O.from_rawlen: length %d is beyond the end of a string of %u bytes", static_cast<int>(n),
               static_cast<unsigned>(len));
    push_bytes(L, s, n > 0 ? static_cast<int>(n) : 0, static_cast<int>(n));
    return 1;
}

int concat_n(lua_State *L) {
    Bytes a = concat_operand(L, 1);
    Bytes b = concat_operand(L, 2);
    octet *o = new_sized(L, a.len + b.len);
    if (a.len) std::memcpy(o->val, a.data, a.len);
    if (b.len) std::memcpy(o->val + a.len, b.data, b.len);
    o->len = static_cast<int>(a.len + b.len);
    return 1;
}

int xor_n(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    octet *o = o_new(L, std::max(a->len, b->len));
    int common = std::min(a->len, b->len);
    for (int k = 0; k < common; k++) o->val[k] = static_cast<char>(a->val[k] ^ b->val[k]);
    if (a->len > common) std::memcpy(o->val + common, a->val + common, static_cast<size_t>(a->len - common));
    o->len = a->len;
    return 1;
}

int chop(lua_State *L) {
    const octet *o = o_arg(L, 1);
    int n = truncated_arg(L, 2, 0);
    if (n > o->len) lerror(L, "cannot chop octet of size %i to higher length %i", o->len, n);
    if (n < 0) lerror(L, "cannot chop octet with negative size %d", n);
    push_bytes(L, o->val, n, grown_capacity(o->len));
    push_bytes(L, o->val + n, o->len - n, o->len - n);
    return 2;
}

int sub(lua_State *L) {
    const octet *o = o_arg(L, 1);
    int start = truncated_arg(L, 2, 0);
    int end = truncated_arg(L, 3, 0);
    if (start < 1) lerror(L, "invalid octet:sub() position starts from 1 not %i", start);
    if (end < start)
        lerror(L, "invalid octet:sub() to end position %i smaller than start position %i", end, start);
    if (end > o->len) lerror(L, "invalid octet:sub() to end position %i on small octet of len %i", end, o->len);
    int n = end - start + 1;
    push_bytes(L, o->val + start - 1, n, n);
    return 1;
}

int reverse(lua_State *L) {
    const octet *o = o_arg(L, 1);
    octet *r = o_new(L, o->len);
    std::reverse_copy(o->val, o->val + o->len, r->val);
    r->len = o->len;
    return 1;
}

int pad(lua_State *L) {
    const octet *o = o_arg(L, 1);
    lua_Integer n = luaL_optinteger(L, 2, o->max);
    octet *r = o_new(L, static_cast<int>(n));
    int kept = std::min(o->len, r->max);
    int front = r->max - kept;
    std::memset(r->val, 0, static_cast<size_t>(front));
    std::memcpy(r->val + front, o->val, static_cast<size_t>(kept));
    r->len = r->max;
    return 1;
}

// Filling from an empty source is refused: there is no byte to repeat, and leaving the
// destination as it was would hand back whatever it held as if it were the fill.
int filloctet(lua_State *L) {
    octet *dst = o_arg(L, 1);
    const octet *src = o_arg(L, 2);
    if (src->len == 0) lerror(L, "cannot fill octet from an empty source");
    // Byte k is src[k mod len(src)]: one copy of the source, then doubling copies of what is
    // already written (whole multiples of the source's length). dst may be src itself.
    int total = dst->max;
    int first = std::min(src->len, total);
    std::memmove(dst->val, src->val, static_cast<size_t>(first));
    for (int done = first; done < total;) {
        int chunk = std::min(done, total - done);
        std::memcpy(dst->val + done, dst->val, static_cast<size_t>(chunk));
        done += chunk;
    }
    dst->len = total;
    return 0;
}

// Constant time in the bytes (tags and keys are compared this way); only the lengths decide.
int eq(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    if (a->len != b->len) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, quillon::crypto::ct_equal(reinterpret_cast<const uint8_t *>(a->val),
                                                 reinterpret_cast<const uint8_t *>(b->val),
                                                 static_cast<size_t>(a->len)));
    return 1;
}

int size(lua_State *L) {
    lua_pushinteger(L, o_arg(L, 1)->len);
    return 1;
}

int max(lua_State *L) {
    lua_pushinteger(L, o_arg(L, 1)->max);
    return 1;
}

// The collector frees the block; the bytes are wiped first, as they may be key material.
int o_destroy(lua_State *L) {
    if (octet *o = o_test(L, 1)) {
        if (o->val && o->max > 0) explicit_bzero(o->val, static_cast<size_t>(o->max));
        o->len = 0;
    }
    return 0;
}

}  // namespace quillon::octet_binding
