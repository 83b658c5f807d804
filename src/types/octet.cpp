// The OCTET binding: the record and its native interface (creation, the implicit conversion
// o_arg, copies), then the script functions, and the registration table at the end. As module
// functions hex, base64, url64, base58, string, str and bin read texts; as methods they write
// them. Readers size their result from the text's length before converting; a zero byte inside
// a text is a character outside every alphabet. Encoders take their OCTET through the implicit
// conversion; an empty value encodes to nil, except in base45, where it is the empty text.
#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "codecs/base45.h"
#include "codecs/base58.h"
#include "codecs/base64.h"
#include "codecs/bin.h"
#include "codecs/hex.h"
#include "codecs/mnemonic.h"
#include "codecs/segwit_addr.h"
#include "codecs/url64.h"
#include "crypto/secret_bytes.h"
#include "types/big.h"
#include "types/binding.h"
#include "types/ecp.h"
#include "types/ecp2.h"
#include "types/native_call.h"
#include "types/octet.h"
#include "types/random.h"

// ---- Helpers ----

// Capacity of a copy of `len` bytes: one more than the length, within MAX_OCTET.
static int grown_capacity(int len) { return len < MAX_OCTET ? len + 1 : MAX_OCTET; }

// Texts longer than this are refused before any codec measures them (the codecs count in
// int); every reader's own bound is far below it.
constexpr size_t kLongestText = 0x1fffffff;
constexpr size_t kLongestBinText = 2048000;
// Base58 is for keys and addresses, and its conversion is quadratic: longer values are
// refused rather than converted slowly. The longest text of 1024 bytes has 1399 characters.
constexpr int kLongestBase58 = 1024;
constexpr size_t kLongestBase58Text = 1400;

// o_new for a size computed in a wider type: the same messages when it is above MAX_OCTET.
static octet *new_sized(lua_State *L, size_t size) {
    if (size > MAX_OCTET) {
        unsigned shown = size > 0xffffffffu ? 0xffffffffu : static_cast<unsigned>(size);
        error(L, "Cannot create octet, size too big: %u", shown);
        lerror(L, "execution aborted");
    }
    return o_new(L, static_cast<int>(size));
}

// Pushes a new OCTET of capacity `capacity` holding `count` bytes from `bytes`.
static octet *push_bytes(lua_State *L, const void *bytes, int count, int capacity) {
    octet *o = o_new(L, capacity);
    if (count > 0) std::memcpy(o->val, bytes, static_cast<size_t>(count));
    o->len = count;
    return o;
}

// A float truncated toward zero and kept within the 32-bit range; NaN gives 0.
static int truncated(lua_Number n) {
    if (std::isnan(n)) return 0;
    if (n >= 2147483647.0f) return 2147483647;
    if (n <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(n);
}

// A number argument truncated toward zero (`fallback` when absent); the interpreter's
// bad-argument error for anything that is not a number.
static int truncated_arg(lua_State *L, int index, int fallback) {
    if (lua_isnoneornil(L, index)) return fallback;
    return truncated(luaL_checknumber(L, index));
}

// The text of a reader's argument (a number is taken as its text), or NULL when the argument
// is neither. The text's full length, zero bytes included, goes to *len.
static const char *text_arg(lua_State *L, int index, size_t *len) {
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return nullptr;
    return lua_tolstring(L, index, len);
}

// True when the text has a zero byte before its end: no encoding's alphabet holds it.
static bool has_zero_byte(const char *text, size_t len) { return std::memchr(text, 0, len) != nullptr; }

// The text when the codecs can read it whole (short enough, no zero byte inside), else NULL.
static const char *measurable(const char *text, size_t len) {
    return len <= kLongestText && !has_zero_byte(text, len) ? text : nullptr;
}

// The soft failure of readers and encoders: false instead of a value.
static int push_false(lua_State *L) {
    lua_pushboolean(L, 0);
    return 1;
}

// A predicate: true when the text, at least `shortest` characters long, is valid in the
// encoding that `valid` tests.
static int predicate(lua_State *L, int (*valid)(const char *), size_t shortest, const char *encoding) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "string expected");
    bool ok = len >= shortest && measurable(text, len) && valid(text) > 0;
    if (!ok) func(L, "string is not a valid %s sequence", encoding);
    lua_pushboolean(L, ok);
    return 1;
}

// ---- The record ----

// The class is normally opened by the start-up script; values made before that (RNGSEED is
// one) open it themselves.
static void push_octet_metatable(lua_State *L) {
    if (luaL_getmetatable(L, OCTET_CLASS) != LUA_TNIL) return;
    lua_pop(L, 1);
    luaL_requiref(L, "octet", luaopen_octet, 0);
    lua_pop(L, 1);
    luaL_getmetatable(L, OCTET_CLASS);
}

// An OCTET has a finaliser (it wipes the bytes), so its memory comes back only a collection
// cycle after it died; the collector, paced by allocation alone, then lets a loop of large
// OCTETs grow the heap far beyond what it keeps. Large ones add twice their size to the
// collector's debt, so they are collected about as promptly as strings. A stopped collector
// stays so.
constexpr int kLargeOctet = 64 * 1024;

static void count_large_octet(lua_State *L, int size) {
    if (size >= kLargeOctet && lua_gc(L, LUA_GCISRUNNING, 0)) lua_gc(L, LUA_GCSTEP, size >> 9);
}

extern "C" {

octet *o_new(lua_State *L, int size) {
    if (size < 0) {
        error(L, "Cannot create octet, size less than zero");
        lerror(L, "execution aborted");
    }
    if (size > MAX_OCTET) {
        error(L, "Cannot create octet, size too big: %u", static_cast<unsigned>(size));
        lerror(L, "execution aborted");
    }
    size_t block = sizeof(octet) + static_cast<size_t>(size) + 15;
    auto *o = static_cast<octet *>(lua_newuserdata(L, block));
    o->len = 0;
    o->max = size;
    o->val = reinterpret_cast<char *>(o + 1);
    push_octet_metatable(L);
    lua_setmetatable(L, -2);
    count_large_octet(L, size);
    return o;
}

octet *o_test(lua_State *L, int index) { return static_cast<octet *>(luaL_testudata(L, index, OCTET_CLASS)); }

octet *o_dup(lua_State *L, const octet *o) { return push_bytes(L, o->val, o->len, grown_capacity(o->len)); }

octet *push_buffer_to_octet(lua_State *L, const char *bytes, size_t count) {
    octet *o = new_sized(L, count);
    if (count) std::memcpy(o->val, bytes, count);
    o->len = static_cast<int>(count);
    return o;
}

void push_octet_to_hex_string(lua_State *L, const octet *o) {
    if (o->len <= 0) {
        lua_pushliteral(L, "");
        return;
    }
    size_t digits = 2 * static_cast<size_t>(o->len);
    luaL_Buffer b;
    char *dst = luaL_buffinitsize(L, &b, digits + 1);
    buf2hex(dst, o->val, o->len);
    luaL_pushresultsize(&b, digits);
}

}  // extern "C"

// ---- Implicit conversion (o_arg) ----

// Other value types that convert to OCTET, tried in this order after strings and numbers and
// before nil: BIG (its big-endian bytes), then ECP, then ECP2 (their encodings). Each push
// function leaves a new OCTET of the value at `index` on the stack.
namespace {
// A value type that converts, and the function that pushes its OCTET.
struct Converter {
    const char *class_name;
    void (*push_octet)(lua_State *L, int index);
};
}  // namespace
const Converter kConverters[] = {
    {BIG_CLASS, quillon::types::big_push_octet},
    {ECP_CLASS, quillon::types::ecp_push_octet},
    {ECP2_CLASS, quillon::types::ecp2_push_octet},
    {nullptr, nullptr},
};

// Converted values are anchored per native call: a registry table maps each thread (weakly,
// so finished coroutines go) to a list per call depth. A call depth, unlike a CallInfo's
// address, survives the interpreter freeing and reallocating its CallInfos, so stale lists
// never pile up: there is at most one per depth ever reached.
//
// A mark on the running call tells whether the list at its depth is this call's own. The
// interpreter clears the mark of every call it enters, so a missing mark means a new call at
// that depth, and the values anchored for an earlier call there are let go.

// Its address is the registry key of the anchors.
const char kAnchorsKey = 0;

// Pushes the table of this thread's lists by depth.
static void push_thread_anchors(lua_State *L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kAnchorsKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kAnchorsKey);
    }
    lua_pushthread(L);
    if (lua_rawget(L, -2) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushthread(L);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
}

// Moves the OCTET on top of the stack into the anchors of the running call; returns it.
static octet *anchor_top(lua_State *L) {
    auto *o = static_cast<octet *>(lua_touserdata(L, -1));
    int depth = quillon::types::native_call_depth(L);
    push_thread_anchors(L);
    bool same_call = quillon::types::native_call_mark(L);
    if (!same_call || lua_rawgeti(L, -1, depth) != LUA_TTABLE) {
        if (same_call) lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, depth);
    }
    // value, lists by depth, list
    lua_pushvalue(L, -3);
    lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
    lua_pop(L, 3);
    return o;
}

// A string or number: every byte of its text, zero bytes included.
static octet *convert_text(lua_State *L, int index) {
    lua_pushvalue(L, index);  // a copy: converting a number must not change the caller's slot
    size_t n = 0;
    const char *text = lua_tolstring(L, -1, &n);
    if (n == 0) {
        error(L, "invalid NULL string (zero size)");
        lerror(L, "failed implicit conversion from string to octet");
    }
    if (n > MAX_OCTET) {
        error(L, "invalid string size: %u", static_cast<unsigned>(n));
        lerror(L, "failed implicit conversion from string to octet");
    }
    int len = static_cast<int>(n);
    push_bytes(L, text, len, grown_capacity(len));
    lua_remove(L, -2);
    return anchor_top(L);
}

// The conversion; a value of no convertible type gives NULL.
static octet *convert(lua_State *L, int index) {
    if (octet *o = o_test(L, index)) {
        if (o->len > MAX_OCTET) {
            error(L, "argument %u octet too long: %u bytes", static_cast<unsigned>(index), static_cast<unsigned>(o->len));
            lerror(L, "operation aborted");
        }
        return o;
    }
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return convert_text(L, index);
    for (const Converter *c = kConverters; c->class_name; c++) {
        if (!luaL_testudata(L, index, c->class_name)) continue;
        c->push_octet(L, index);
        return anchor_top(L);
    }
    if (type == LUA_TNIL || type == LUA_TNONE) {
        o_new(L, 0);
        return anchor_top(L);
    }
    return nullptr;
}

extern "C" octet *o_arg(lua_State *L, int index) {
    index = lua_absindex(L, index);
    octet *o = convert(L, index);
    if (o) return o;
    error(L, "Error in argument #%u", static_cast<unsigned>(index));
    lerror(L, "%s: cannot convert %s to quilon.octet", "o_arg", luaL_typename(L, index));
}

extern "C" octet *o_arg_or_null(lua_State *L, int index) { return convert(L, lua_absindex(L, index)); }

// ---- Codec functions over the record, exported for hosts ----

// A record's length or capacity as a byte count (a negative one counts as none).
static size_t length_of(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }

extern "C" void OCT_tobase64(char *b, const octet *w) {
    base64_encode(b, reinterpret_cast<const uint8_t *>(w->val), length_of(w->len));
}

extern "C" void OCT_frombase64(octet *w, const char *b) {
    w->len = static_cast<int>(base64_decode(reinterpret_cast<uint8_t *>(w->val), length_of(w->max), b));
}

extern "C" int mnemonic_check_and_bits(const char *mnemonic, octet *record, char *dst) {
    if (!record || !dst) return 0;
    size_t len = 0;
    int ok = mnemonic_to_entropy(mnemonic, reinterpret_cast<uint8_t *>(dst), &len);
    if (len) record->len = static_cast<int>(len);
    return ok;
}

// ---- Construction and byte operations ----

namespace {
// An operand of concat: an OCTET's bytes, or every byte of a string's or number's text.
struct Bytes {
    const char *data;
    size_t len;
};
}  // namespace

static Bytes concat_operand(lua_State *L, int index) {
    if (const octet *o = o_test(L, index)) return {o->val, static_cast<size_t>(o->len)};
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) luaL_argerror(L, index, "octet or string expected in concat");
    size_t len = 0;
    const char *text = lua_tolstring(L, index, &len);
    return {text, len};
}

static int loctet_new(lua_State *L) {
    o_dup(L, o_arg(L, 1));
    return 1;
}

static int loctet_to_octet(lua_State *L) {
    o_dup(L, o_arg(L, 1));
    return 1;
}

static int loctet_zero(lua_State *L) {
    int n = truncated_arg(L, 1, MAX_OCTET);
    if (n <= 0) lerror(L, "Cannot create a zero length octet");
    func(L, "Creating a zero filled octet of %u bytes", static_cast<unsigned>(n));
    octet *o = o_new(L, n);
    std::memset(o->val, 0, static_cast<size_t>(n));
    o->len = n;
    return 1;
}

static int loctet_random(lua_State *L) {
    int n = truncated(lua_tonumber(L, 1));
    if (n == 0) lerror(L, "NULL variable in %s", "new_random");
    octet *o = o_new(L, n);
    quillon::types::draw_random(L, reinterpret_cast<uint8_t *>(o->val), static_cast<size_t>(n), "new_random");
    o->len = n;
    return 1;
}

static int loctet_from_number(lua_State *L) {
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
static int loctet_from_string(lua_State *L) {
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
static int loctet_from_rawlen(lua_State *L) {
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

static int loctet_concat(lua_State *L) {
    Bytes a = concat_operand(L, 1);
    Bytes b = concat_operand(L, 2);
    octet *o = new_sized(L, a.len + b.len);
    if (a.len) std::memcpy(o->val, a.data, a.len);
    if (b.len) std::memcpy(o->val + a.len, b.data, b.len);
    o->len = static_cast<int>(a.len + b.len);
    return 1;
}

static int loctet_xor(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    octet *o = o_new(L, std::max(a->len, b->len));
    int common = std::min(a->len, b->len);
    for (int k = 0; k < common; k++) o->val[k] = static_cast<char>(a->val[k] ^ b->val[k]);
    if (a->len > common) std::memcpy(o->val + common, a->val + common, static_cast<size_t>(a->len - common));
    o->len = a->len;
    return 1;
}

static int loctet_chop(lua_State *L) {
    const octet *o = o_arg(L, 1);
    int n = truncated_arg(L, 2, 0);
    if (n > o->len) lerror(L, "cannot chop octet of size %i to higher length %i", o->len, n);
    if (n < 0) lerror(L, "cannot chop octet with negative size %d", n);
    push_bytes(L, o->val, n, grown_capacity(o->len));
    push_bytes(L, o->val + n, o->len - n, o->len - n);
    return 2;
}

static int loctet_sub(lua_State *L) {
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

static int loctet_reverse(lua_State *L) {
    const octet *o = o_arg(L, 1);
    octet *r = o_new(L, o->len);
    std::reverse_copy(o->val, o->val + o->len, r->val);
    r->len = o->len;
    return 1;
}

static int loctet_pad(lua_State *L) {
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
static int loctet_fill(lua_State *L) {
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
static int loctet_eq(lua_State *L) {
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

static int loctet_len(lua_State *L) {
    lua_pushinteger(L, o_arg(L, 1)->len);
    return 1;
}

static int loctet_max(lua_State *L) {
    lua_pushinteger(L, o_arg(L, 1)->max);
    return 1;
}

// The collector frees the block; the bytes are wiped first, as they may be key material.
static int loctet_gc(lua_State *L) {
    if (octet *o = o_test(L, 1)) {
        if (o->val && o->max > 0) explicit_bzero(o->val, static_cast<size_t>(o->max));
        o->len = 0;
    }
    return 0;
}

// ---- Statistics ----

static std::array<int, 256> byte_counts(const octet *o) {
    std::array<int, 256> counts{};
    for (int k = 0; k < o->len; k++) counts[static_cast<unsigned char>(o->val[k])]++;
    return counts;
}

static int loctet_bytefreq(lua_State *L) {
    std::array<int, 256> counts = byte_counts(o_arg(L, 1));
    lua_createtable(L, 256, 0);
    for (int v = 0; v < 256; v++) {
        lua_pushinteger(L, counts[v]);
        lua_rawseti(L, -2, v + 1);
    }
    return 1;
}

// H / log2(n), log2(n) and H, where H = -sum p log2 p over the n byte values present. IEEE
// arithmetic decides the degenerate cases: an empty value gives (0, -inf, -0), a single
// repeated byte (NaN, 0, -0).
static int loctet_entropy(lua_State *L) {
    const octet *o = o_arg(L, 1);
    std::array<int, 256> counts = byte_counts(o);
    lua_Number sum = 0;
    int present = 0;
    for (int count : counts) {
        if (count == 0) continue;
        present++;
        double p = static_cast<double>(count) / o->len;
        sum += static_cast<lua_Number>(p * std::log2(p));
    }
    lua_Number h = -sum;
    double bits = std::log2(static_cast<double>(present));
    lua_pushnumber(L, static_cast<lua_Number>(h / bits));
    lua_pushnumber(L, static_cast<lua_Number>(bits));
    lua_pushnumber(L, h);
    return 3;
}

static int loctet_hamming(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    if (a->len != b->len) {
        error(L, "Cannot measure hamming distance of octets of different lengths");
        lerror(L, "execution aborted");
    }
    int distance = 0;
    for (int k = 0; k < a->len; k++)
        distance += std::popcount(static_cast<unsigned>(static_cast<unsigned char>(a->val[k] ^ b->val[k])));
    lua_pushinteger(L, distance);
    return 1;
}

// Counts whole 8-byte words of the common length only; the bytes after the last whole word
// are not counted.
static int loctet_popcount_hamming(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    int words = std::min(a->len, b->len) / 8;
    int distance = 0;
    for (int w = 0; w < words; w++) {
        uint64_t x, y;
        std::memcpy(&x, a->val + 8 * w, 8);
        std::memcpy(&y, b->val + 8 * w, 8);
        distance += std::popcount(x ^ y);
    }
    lua_pushinteger(L, distance);
    return 1;
}

// ---- Readers (text to OCTET) and predicates ----

static int loctet_is_base64(lua_State *L) { return predicate(L, is_base64, 4, "base64"); }
static int loctet_is_url64(lua_State *L) { return predicate(L, is_url64, 3, "url64"); }
static int loctet_is_base58(lua_State *L) { return predicate(L, is_base58, 1, "base58"); }
static int loctet_is_hex(lua_State *L) { return predicate(L, is_hex, 1, "hex"); }
static int loctet_is_bin(lua_State *L) { return predicate(L, is_bin, 1, "binary"); }

static int loctet_from_hex(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) {
        error(L, "%s :: invalid argument", "from_hex");
        return push_false(L);
    }
    if (len > kLongestText) {
        error(L, "hex sequence too long: %u bytes", static_cast<unsigned>(len));
        return push_false(L);
    }
    if (!measurable(text, len) || !is_hex(text)) {
        error(L, "hex sequence invalid");
        return push_false(L);
    }
    func(L, "hex string sequence length: %u", static_cast<unsigned>(len));
    if (len > MAX_OCTET) {
        error(L, "hex sequence too long: %u bytes", static_cast<unsigned>(len));
        return push_false(L);
    }
    octet *o = o_new(L, static_cast<int>(len / 2));
    o->len = hex2buf(o->val, text);
    return 1;
}

// What a valid base64 text (a multiple of 4 characters) can decode to: three bytes a group,
// less the one or two that the pad characters of the last group stand for.
static size_t base64_room(const char *text, size_t len) {
    size_t pads = 0;
    while (pads < 2 && pads < len && text[len - 1 - pads] == '=') pads++;
    return len / 4 * 3 - pads;
}

static int loctet_from_base64(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "base64 string expected");
    if (len <= kLongestText && (!measurable(text, len) || !is_base64(text)))
        lerror(L, "base64 string contains invalid characters");
    octet *o = new_sized(L, base64_room(text, len));
    o->len = static_cast<int>(base64_decode(reinterpret_cast<uint8_t *>(o->val), static_cast<size_t>(o->max), text));
    return 1;
}

static int loctet_from_url64(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "url64 string expected");
    if (len <= kLongestText && (len == 0 || !measurable(text, len) || !is_url64(text)))
        lerror(L, "url64 string contains invalid characters");
    octet *o = new_sized(L, (len + 3) / 4 * 3);
    o->len = U64decode(o->val, text);
    return 1;
}

static int loctet_from_base58(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "base58 string expected");
    if (len > kLongestBase58Text)
        lerror(L, "base58 string too long: %zu characters (max %zu)", len, kLongestBase58Text);
    if (len == 0 || !measurable(text, len) || !is_base58(text))
        lerror(L, "base58 string contains invalid characters");
    // The usual reservation is too small for texts with many leading "1"s; the decoder then
    // says how much is enough, and the conversion runs once more in that room.
    size_t room = (len + 3) / 4 * 3;
    octet *scratch = new_sized(L, room);
    size_t got = room;
    bool ok = b58tobin(scratch->val, &got, text, len);
    if (!ok && got > room) {
        room = got;
        scratch = new_sized(L, room);
        ok = b58tobin(scratch->val, &got, text, len);
    }
    if (!ok) lerror(L, "Error in conversion from base58 for string: %s", text);
    push_bytes(L, scratch->val + room - got, static_cast<int>(got), static_cast<int>(got));
    return 1;
}

static int loctet_from_base45(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "base45 string expected");
    if (len > kLongestText) new_sized(L, 2 * (len / 3));  // far above the cap: raises
    int size = measurable(text, len) ? is_base45(text) : -1;
    if (size < 0) lerror(L, "base45 string contains invalid characters");
    octet *o = o_new(L, size);
    int written = b45decode(o->val, text);
    if (written < 0) lerror(L, "base45 invalid string");
    o->len = written;
    return 1;
}

static int loctet_from_bin(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "binary string sequence expected");
    size_t count = len > kLongestText ? len : measurable(text, len) ? static_cast<size_t>(is_bin(text)) : 0;
    if (count == 0 || count > kLongestBinText) {
        error(L, "invalid binary sequence size: %u", static_cast<unsigned>(count));
        lerror(L, "operation aborted");
    }
    octet *o = o_new(L, static_cast<int>(count + 4));
    int bytes = 0, bits = 0;
    unsigned value = 0;
    for (size_t k = 0; k < count; k++) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (std::isspace(c)) continue;
        value = value << 1 | (c == '1');
        if (++bits == 8) {
            o->val[bytes++] = static_cast<char>(value);
            bits = 0;
            value = 0;
        }
    }
    o->len = bytes;
    return 1;
}

static int loctet_from_mnemonic(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) {
        error(L, "%s :: invalid argument", "from_mnemonic");
        return push_false(L);
    }
    octet *o = o_new(L, 32);
    size_t entropy_len = 0;
    bool ok = measurable(text, len) && mnemonic_to_entropy(text, reinterpret_cast<uint8_t *>(o->val), &entropy_len);
    o->len = static_cast<int>(entropy_len);
    if (!ok) {
        error(L, "%s :: words cannot be encoded with bip39 format", "from_mnemonic");
        return push_false(L);
    }
    return 1;
}

static int loctet_from_segwit(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) {
        error(L, "%s :: invalid argument", "from_segwit_address");
        return push_false(L);
    }
    int version = 0;
    uint8_t program[40];
    size_t program_len = 0;
    if (measurable(text, len) && (segwit_addr_decode(&version, program, &program_len, "bc", text) ||
                                  segwit_addr_decode(&version, program, &program_len, "tb", text))) {
        int n = static_cast<int>(program_len);
        push_bytes(L, program, n, n);
        lua_pushinteger(L, version);
        return 2;
    }
    error(L, "%s :: not bech32 address", "from_segwit_address");
    return push_false(L);
}

// ---- Encoders (OCTET to text) ----

// The OCTET of argument 1, or NULL after pushing nil when it is empty.
static const octet *nonempty_arg(lua_State *L) {
    const octet *o = o_arg(L, 1);
    if (o->len > 0) return o;
    lua_pushnil(L);
    return nullptr;
}

static int loctet_to_hex(lua_State *L) {
    if (const octet *o = nonempty_arg(L)) push_octet_to_hex_string(L, o);
    return 1;
}

static int loctet_to_base64(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    size_t size = static_cast<size_t>(B64encoded_len(o->len));
    luaL_Buffer b;
    base64_encode(luaL_buffinitsize(L, &b, size), reinterpret_cast<const uint8_t *>(o->val),
                  static_cast<size_t>(o->len));
    luaL_pushresultsize(&b, size - 1);
    return 1;
}

static int loctet_to_url64(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    luaL_Buffer b;
    char *dst = luaL_buffinitsize(L, &b, static_cast<size_t>(B64encoded_len(o->len)));
    U64encode(dst, o->val, o->len);
    luaL_pushresultsize(&b, std::strlen(dst));
    return 1;
}

static int loctet_to_base58(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    if (o->len < 3) lerror(L, "base58 cannot encode octets smaller than 3 bytes");
    if (o->len > kLongestBase58) lerror(L, "base58 cannot encode octets larger than %d bytes", kLongestBase58);
    size_t room = 2 * static_cast<size_t>(o->len);
    auto *text = static_cast<char *>(lua_newuserdata(L, room));
    size_t got = room;
    if (!b58enc(text, &got, o->val, static_cast<size_t>(o->len))) {
        // Not expected from 3 bytes on; the encoder says how much room is enough.
        room = got;
        text = static_cast<char *>(lua_newuserdata(L, room));
        if (!b58enc(text, &got, o->val, static_cast<size_t>(o->len)))
            lerror(L, "NULL variable in %s", "to_base58");
    }
    lua_pushlstring(L, text, got - 1);
    return 1;
}

static int loctet_to_base45(lua_State *L) {
    const octet *o = o_arg(L, 1);
    size_t size = static_cast<size_t>(b45encode(nullptr, o->val, o->len));
    luaL_Buffer b;
    b45encode(luaL_buffinitsize(L, &b, size), o->val, o->len);
    luaL_pushresultsize(&b, size - 1);
    return 1;
}

static int loctet_to_string(lua_State *L) {
    if (const octet *o = nonempty_arg(L)) lua_pushlstring(L, o->val, static_cast<size_t>(o->len));
    return 1;
}

static int loctet_to_array(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    lua_createtable(L, o->len, 0);
    for (int k = 0; k < o->len; k++) {
        lua_pushinteger(L, static_cast<unsigned char>(o->val[k]));
        lua_rawseti(L, -2, k + 1);
    }
    return 1;
}

static int loctet_to_bin(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    size_t size = 8 * static_cast<size_t>(o->len);
    luaL_Buffer b;
    char *dst = luaL_buffinitsize(L, &b, size);
    for (int k = 0; k < o->len; k++) {
        unsigned char byte = static_cast<unsigned char>(o->val[k]);
        for (int bit = 0; bit < 8; bit++) *dst++ = (byte & (0x80 >> bit)) ? '1' : '0';
    }
    luaL_pushresultsize(&b, size);
    return 1;
}

static int loctet_to_mnemonic(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    if (o->len > 32) {
        error(L, "%s :: octet bigger than 32 bytes cannot be encoded to mnemonic", "to_mnemonic");
        return push_false(L);
    }
    char words[240];  // enough for 24 words
    if (!mnemonic_from_data(words, reinterpret_cast<const uint8_t *>(o->val), o->len)) {
        error(L, "%s :: cannot be encoded to mnemonic", "to_mnemonic");
        return push_false(L);
    }
    lua_pushstring(L, words);
    return 1;
}

// Every check runs and logs before the call fails, so one call reports all that is wrong.
static int loctet_to_segwit(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    int isint = 0;
    lua_Integer version = lua_tointegerx(L, 2, &isint);
    if (!isint) lerror(L, "O.from_number input is not a number");
    bool failed = false;
    const char *prefix = lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : nullptr;
    if (!prefix) {
        error(L, "%s :: invalid argument", "to_segwit_address");
        failed = true;
    }
    if (version < 0 || version > 16) {
        error(L, "Invalid segwit version: %d", static_cast<int>(version));
        failed = true;
    }
    if (o->len < 2 || o->len > 40) {
        error(L, "Invalid size for segwit address: %d", o->len);
        failed = true;
    }
    char hrp[3] = {0, 0, 0};
    if (prefix) {
        size_t n = 0;
        lua_tolstring(L, 3, &n);
        if (n == 2) {
            hrp[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(prefix[0])));
            hrp[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(prefix[1])));
        }
        if (std::strcmp(hrp, "bc") != 0 && std::strcmp(hrp, "tb") != 0) {
            error(L, "Invalid human readable part: %s", prefix);
            return push_false(L);
        }
    }
    if (failed) return push_false(L);
    char address[2 + 73];
    if (!segwit_addr_encode(address, hrp, static_cast<int>(version), reinterpret_cast<const uint8_t *>(o->val),
                            static_cast<size_t>(o->len))) {
        error(L, "%s :: cannot be encoded to segwit format", "to_segwit_address");
        return push_false(L);
    }
    lua_pushstring(L, address);
    return 1;
}

// ---- Registration ----

const luaL_Reg kModuleFunctions[] = {
    {"new", loctet_new},
    {"zero", loctet_zero},
    {"concat", loctet_concat},
    {"xor", loctet_xor},
    {"chop", loctet_chop},
    {"sub", loctet_sub},
    {"is_base64", loctet_is_base64},
    {"is_url64", loctet_is_url64},
    {"is_base58", loctet_is_base58},
    {"is_hex", loctet_is_hex},
    {"is_bin", loctet_is_bin},
    {"from_number", loctet_from_number},
    {"from_base64", loctet_from_base64},
    {"from_base45", loctet_from_base45},
    {"from_url64", loctet_from_url64},
    {"from_base58", loctet_from_base58},
    {"from_string", loctet_from_string},
    {"from_str", loctet_from_string},
    {"from_rawlen", loctet_from_rawlen},
    {"from_hex", loctet_from_hex},
    {"from_bin", loctet_from_bin},
    {"from_mnemonic", loctet_from_mnemonic},
    {"base64", loctet_from_base64},
    {"url64", loctet_from_url64},
    {"base58", loctet_from_base58},
    {"string", loctet_from_string},
    {"str", loctet_from_string},
    {"hex", loctet_from_hex},
    {"bin", loctet_from_bin},
    {"to_hex", loctet_to_hex},
    {"to_base64", loctet_to_base64},
    {"to_url64", loctet_to_url64},
    {"to_base58", loctet_to_base58},
    {"to_string", loctet_to_string},
    {"to_str", loctet_to_string},
    {"to_array", loctet_to_array},
    {"to_octet", loctet_to_octet},
    {"to_bin", loctet_to_bin},
    {"to_mnemonic", loctet_to_mnemonic},
    {"random", loctet_random},
    {"entropy", loctet_entropy},
    {"bytefreq", loctet_bytefreq},
    {"hamming", loctet_hamming},
    {"popcount_hamming", loctet_popcount_hamming},
    {"to_segwit", loctet_to_segwit},
    {"from_segwit", loctet_from_segwit},
    {nullptr, nullptr},
};

const luaL_Reg kMethods[] = {
    {"chop", loctet_chop},
    {"sub", loctet_sub},
    {"reverse", loctet_reverse},
    {"fill", loctet_fill},
    {"hex", loctet_to_hex},
    {"base64", loctet_to_base64},
    {"url64", loctet_to_url64},
    {"base58", loctet_to_base58},
    {"base45", loctet_to_base45},
    {"string", loctet_to_string},
    {"octet", loctet_to_octet},
    {"str", loctet_to_string},
    {"array", loctet_to_array},
    {"bin", loctet_to_bin},
    {"eq", loctet_eq},
    {"pad", loctet_pad},
    {"max", loctet_max},
    {"entropy", loctet_entropy},
    {"bytefreq", loctet_bytefreq},
    {"hamming", loctet_hamming},
    {"popcount_hamming", loctet_popcount_hamming},
    {"segwit", loctet_to_segwit},
    {"mnemonic", loctet_to_mnemonic},
    {"__len", loctet_len},
    {"__concat", loctet_concat},
    {"__bxor", loctet_xor},
    {"__eq", loctet_eq},
    {"__gc", loctet_gc},
    {"__tostring", loctet_to_base64},
    {nullptr, nullptr},
};

extern "C" int luaopen_octet(lua_State *L) {
    quill_add_class(L, "octet", kModuleFunctions, kMethods);
    return 1;
}
