// Encoders (OCTET to text). Each takes its OCTET through the implicit conversion; an empty
// value encodes to nil, except in base45, where it is the empty text.
#include <cctype>
#include <cstring>

#include "codecs/base45.h"
#include "codecs/base58.h"
#include "codecs/base64.h"
#include "codecs/mnemonic.h"
#include "codecs/segwit_addr.h"
#include "codecs/url64.h"
#include "types/octet_internal.h"

namespace quillon::octet_binding {

namespace {

// The OCTET of argument 1, or NULL after pushing nil when it is empty.
const octet *nonempty_arg(lua_State *L) {
    const octet *o = o_arg(L, 1);
    if (o->len > 0) return o;
    // The nil stays on the stack as the caller's result, so a caller that gets NULL has only to
    // return 1.
    lua_pushnil(L);
    return nullptr;
}

// Callers log the reason first and return this directly. Scripts can thus tell a refused value
// (false) from an empty one (nil).
int push_false(lua_State *L) {
    lua_pushboolean(L, 0);
    return 1;
}

}  // namespace

int to_hex(lua_State *L) {
    // Either branch leaves exactly one value, the hex text or the nil already pushed, so the count
    // returned below holds for both.
    if (const octet *o = nonempty_arg(L)) push_octet_to_hex_string(L, o);
    return 1;
}

int to_base64(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    // The size includes the terminating zero, hence size - 1 below: 4 bytes encode to 8
    // characters, padding included.
    size_t size = static_cast<size_t>(B64encoded_len(o->len));
    luaL_Buffer b;
    base64_encode(luaL_buffinitsize(L, &b, size), reinterpret_cast<const uint8_t *>(o->val), static_cast<size_t>(o->len));
    luaL_pushresultsize(&b, size - 1);
    return 1;
}

int to_url64(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    luaL_Buffer b;
    // The room is that of base64, while the length pushed is measured from the text actually
    // written.
    char *dst = luaL_buffinitsize(L, &b, static_cast<size_t>(B64encoded_len(o->len)));
    U64encode(dst, o->val, o->len);
    luaL_pushresultsize(&b, std::strlen(dst));
    return 1;
}

int to_base58(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    if (o->len < 3) lerror(L, "base58 cannot encode octets smaller than 3 bytes");
    if (o->len > kLongestBase58) lerror(L, "base58 cannot encode octets larger than %d bytes", kLongestBase58);
    // Two characters per byte suffice from 3 bytes on: 2^24 lies between 58^4 and 58^5, so 3 bytes
    // need at most 5 characters, and the terminating zero fills the sixth place.
    size_t room = 2 * static_cast<size_t>(o->len);
    // A userdata belongs to the collector, so raising an error further down leaks nothing.
    auto *text = static_cast<char *>(lua_newuserdata(L, room));
    size_t got = room;
    if (!b58enc(text, &got, o->val, static_cast<size_t>(o->len))) {
        // Not expected from 3 bytes on; the encoder says how much room is enough.
        room = got;
        text = static_cast<char *>(lua_newuserdata(L, room));
        if (!b58enc(text, &got, o->val, static_cast<size_t>(o->len)))
            lerror(L, "NULL variable in %s", "to_base58");
    }
    // On success got counts the terminating zero too, which is left out of the string.
    lua_pushlstring(L, text, got - 1);
    return 1;
}

int to_base45(lua_State *L) {
    const octet *o = o_arg(L, 1);
    // With no destination the first call only measures, terminating zero included. An empty value
    // therefore skips nonempty_arg and still yields a valid, empty string.
    size_t size = static_cast<size_t>(b45encode(nullptr, o->val, o->len));
    luaL_Buffer b;
    b45encode(luaL_buffinitsize(L, &b, size), o->val, o->len);
    luaL_pushresultsize(&b, size - 1);
    return 1;
}

int to_string(lua_State *L) {
    if (const octet *o = nonempty_arg(L)) lua_pushlstring(L, o->val, static_cast<size_t>(o->len));
    return 1;
}

int to_array(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    lua_createtable(L, o->len, 0);
    for (int k = 0; k < o->len; k++) {
        // Without the cast a byte such as 0xff could come out as -1 instead of 255 where char is
        // signed.
        lua_pushinteger(L, static_cast<unsigned char>(o->val[k]));
        lua_rawseti(L, -2, k + 1);
    }
    return 1;
}

int to_bin(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    size_t size = 8 * static_cast<size_t>(o->len);
    luaL_Buffer b;
    char *dst = luaL_buffinitsize(L, &b, size);
    for (int k = 0; k < o->len; k++) {
        unsigned char byte = static_cast<unsigned char>(o->val[k]);
        // The highest bit comes first: 0x05 gives 00000101.
        for (int bit = 0; bit < 8; bit++) *dst++ = (byte & (0x80 >> bit)) ? '1' : '0';
    }
    luaL_pushresultsize(&b, size);
    return 1;
}

int to_mnemonic(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    // This bound protects the fixed buffer below, since 32 bytes already make 24 words.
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
int to_segwit_address(lua_State *L) {
    const octet *o = nonempty_arg(L);
    if (!o) return 1;
    int isint = 0;
    lua_Integer version = lua_tointegerx(L, 2, &isint);
    // A missing version raises, whereas the checks below log and return false. Text that reads as
    // an integer is accepted.
    if (!isint) lerror(L, "O.from_number input is not a number");
    bool failed = false;
    // The strict type test keeps a number from being converted and taken as a prefix.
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
    // The third byte keeps the prefix terminated. A text whose length is not 2, counting zero
    // bytes, leaves hrp empty and so matches neither name; "BC" is lowered to "bc" and passes.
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
    // Two characters of prefix, then at most 73 bytes for a 40-byte program: separator 1, version
    // 1, data 64 (320 bits in groups of 5), checksum 6 and the terminating zero.
    char address[2 + 73];
    if (!segwit_addr_encode(address, hrp, static_cast<int>(version), reinterpret_cast<const uint8_t *>(o->val),
                            static_cast<size_t>(o->len))) {
        error(L, "%s :: cannot be encoded to segwit format", "to_segwit_address");
        return push_false(L);
    }
    lua_pushstring(L, address);
    return 1;
}

}  // namespace quillon::octet_binding
