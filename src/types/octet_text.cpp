// Readers (text to OCTET) and predicates (is the text valid in an encoding). Readers size
// their result from the text's length before converting; a zero byte inside a text is a
// character outside every alphabet.
#include <cctype>
#include <cstring>

#include "codecs/base45.h"
#include "codecs/base58.h"
#include "codecs/base64.h"
#include "codecs/bin.h"
#include "codecs/hex.h"
#include "codecs/mnemonic.h"
#include "codecs/segwit_addr.h"
#include "codecs/url64.h"
#include "types/octet_internal.h"

namespace quillon::octet_binding {

namespace {

constexpr size_t kLongestBinText = 2048000;

// The text when the codecs can read it whole (short enough, no zero byte inside), else NULL.
const char *measurable(const char *text, size_t len) {
    return len <= kLongestText && !has_zero_byte(text, len) ? text : nullptr;
}

// What a valid base64 text (a multiple of 4 characters) can decode to: three bytes a group,
// less the one or two that the pad characters of the last group stand for.
size_t base64_room(const char *text, size_t len) {
    size_t pads = 0;
    while (pads < 2 && pads < len && text[len - 1 - pads] == '=') pads++;
    return len / 4 * 3 - pads;
}

// Base58 values are keys and addresses; the conversion is quadratic in their length, so
// longer values are refused rather than converted slowly.
constexpr size_t kLongestBase58Text = 1400;  // enough for the text of kLongestBase58 bytes

int push_false(lua_State *L) {
    lua_pushboolean(L, 0);
    return 1;
}

int predicate(lua_State *L, int (*valid)(const char *), size_t shortest, const char *encoding) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "string expected");
    bool ok = len >= shortest && measurable(text, len) && valid(text) > 0;
    if (!ok) func(L, "string is not a valid %s sequence", encoding);
    lua_pushboolean(L, ok);
    return 1;
}

}  // namespace

int lua_is_base64(lua_State *L) { return predicate(L, is_base64, 4, "base64"); }
int lua_is_url64(lua_State *L) { return predicate(L, is_url64, 3, "url64"); }
int lua_is_base58(lua_State *L) { return predicate(L, is_base58, 1, "base58"); }
int lua_is_hex(lua_State *L) { return predicate(L, is_hex, 1, "hex"); }
int lua_is_bin(lua_State *L) { return predicate(L, is_bin, 1, "binary"); }

int from_hex(lua_State *L) {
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

int from_base64(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "base64 string expected");
    if (len <= kLongestText && (!measurable(text, len) || !is_base64(text)))
        lerror(L, "base64 string contains invalid characters");
    octet *o = new_sized(L, base64_room(text, len));
    o->len = static_cast<int>(base64_decode(reinterpret_cast<uint8_t *>(o->val), static_cast<size_t>(o->max), text));
    return 1;
}

int from_url64(lua_State *L) {
    size_t len = 0;
    const char *text = text_arg(L, 1, &len);
    if (!text) return luaL_argerror(L, 1, "url64 string expected");
    if (len <= kLongestText && (len == 0 || !measurable(text, len) || !is_url64(text)))
        lerror(L, "url64 string contains invalid characters");
    octet *o = new_sized(L, (len + 3) / 4 * 3);
    o->len = U64decode(o->val, text);
    return 1;
}

int from_base58(lua_State *L) {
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

int from_base45(lua_State *L) {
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

int from_bin(lua_State *L) {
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

int from_mnemonic(lua_State *L) {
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

int from_segwit_address(lua_State *L) {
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

}  // namespace quillon::octet_binding
