// Decoding a JSON text into tables: exactly one value, surrounded only by white space.
// Objects refuse a key given twice; nesting deeper than 1000 levels fails. Every failure reads
// "The JSON input is not valid: <what> at line <l> col <c>".
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "codecs/json_text.h"
#include "types/json_codec.h"

namespace quillon::types::json {

namespace {

namespace text = quillon::codecs::json;

// Parses by recursive descent over the bytes of the Lua string, building the result directly on
// the Lua stack. Decoder::value picks a reader by the first byte; readers take a byte offset and
// return the offset just past what they read, and array and object call value again for their
// contents. Failures raise a Lua error at once, and line and column are worked out only then, from
// the offset. Member names go through a small cache whose strings are kept alive by a table lying
// below the values on the stack.
constexpr int kMaxDepth = 1000;

// Lives on the C stack and owns no memory of its own, so a Lua error that jumps out of it leaks
// nothing: the work strings and tables belong to the interpreter.
class Decoder {
public:
    Decoder(lua_State *L, const uint8_t *s, size_t n) : L_(L), s_(s), n_(n) {}

    // Pushes the one value of the text.
    void run() {
        lua_createtable(L_, kCacheSize, 0);
        // An absolute index: it stays right while values pile up above the table.
        cache_table_ = lua_gettop(L_);
        size_t i = value(text::skip_space(s_, n_, 0), 0);
        // No key is read after this, so the pointers in cached_ may go stale once the table is
        // gone.
        lua_remove(L_, cache_table_);
        i = text::skip_space(s_, n_, i);
        if (i < n_) fail(i, "trailing garbage");
        // Charges what is left below one full chunk; a text shorter than 65536 bytes is charged
        // only here.
        charge_progress(L_, charged_, n_, true);
    }

private:
    [[noreturn]] void fail_with(size_t pos, const char *what, size_t what_len, const char *tail = "") {
        const text::LineCol at = text::line_col(s_, n_, pos);
        luaL_Buffer b;
        luaL_buffinit(L_, &b);
        luaL_addstring(&b, "The JSON input is not valid: ");
        luaL_addlstring(&b, what, what_len);
        luaL_addstring(&b, tail);
        char where[64];
        std::snprintf(where, sizeof where, " at line %zu col %zu", at.line, at.col);
        luaL_addstring(&b, where);
        luaL_pushresult(&b);
        lua_error(L_);
        // lua_error does not return, but its declaration does not tell the compiler so; this keeps
        // the noreturn promise.
        __builtin_unreachable();
    }
    [[noreturn]] void fail(size_t pos, const char *what) { fail_with(pos, what, std::strlen(what)); }

    // "<what>'<the bytes, shown>'<tail>" at pos.
    [[noreturn]] void fail_quoting(size_t pos, const char *what, const uint8_t *bytes, size_t len,
                                   const char *tail = "") {
        luaL_Buffer b;
        luaL_buffinit(L_, &b);
        luaL_addstring(&b, what);
        luaL_addchar(&b, '\'');
        char *dst = luaL_prepbuffsize(&b, text::shown_text_length(bytes, len));
        luaL_addsize(&b, static_cast<size_t>(text::write_shown_text(dst, bytes, len) - dst));
        luaL_addchar(&b, '\'');
        luaL_addstring(&b, tail);
        luaL_pushresult(&b);
        size_t what_len = 0;
        // The string stays on the stack, which keeps `whole` valid while fail_with builds the
        // final message from it.
        const char *whole = lua_tolstring(L_, -1, &what_len);
        fail_with(pos, whole, what_len);
    }

    [[noreturn]] void fail_byte(size_t pos, const char *what, size_t byte_at, const char *tail) {
        char shown[4];
        size_t len = text::show_byte(s_, n_, byte_at, shown);
        char msg[96];
        // `shown` is printed by its length, with no need for a terminating zero.
        std::snprintf(msg, sizeof msg, "%s'%.*s'%s", what, static_cast<int>(len), shown, tail);
        fail(pos, msg);
    }

    void room() {
        // Nesting can go far past the slots Lua grants a C function, so each container reserves
        // its own: a table, a key, a value and one for temporary use.
        if (!lua_checkstack(L_, 4)) luaL_error(L_, "stack overflow");
    }

    // Pushes the value at i; returns the position after it.
    size_t value(size_t i, int depth) {
        // A missing value at the end of the text reads as an empty character; this also guards the
        // access to s_[i] below.
        if (i >= n_) fail(i, "unexpected character ''");
        size_t end;
        switch (s_[i]) {
            // The outermost container has depth 1, so 1000 nested ones pass and the next fails.
            // The same limit bounds the recursion on the C stack.
            case '{': end = object(i, depth + 1); break;
            case '[': end = array(i, depth + 1); break;
            case '"': end = string(i); break;
            case 't': case 'f': case 'n': end = literal(i); break;
            case '-': case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9': end = number(i); break;
            default: fail_byte(i, "unexpected character ", i, "");
        }
        // Values inside a container have already moved charged_ forward, so their bytes are not
        // charged again.
        charge_progress(L_, charged_, end);
        return end;
    }

    size_t string(size_t open) {
        const text::StringScan scan = text::scan_string(s_, n_, open);
        // The fail calls do not return, so no case falls into the next.
        switch (scan.fault) {
            case text::StringFault::none: break;
            case text::StringFault::unterminated: fail(scan.at, "expected closing quote for string");
            case text::StringFault::control: fail(scan.at, "control character in string");
            case text::StringFault::bad_unicode: fail(scan.at, "invalid unicode escape in string");
            case text::StringFault::bad_escape: fail_byte(scan.at, "invalid escape char ", scan.at + 1, " in string");
        }
        if (!scan.escaped) {
            lua_pushlstring(L_, reinterpret_cast<const char *>(s_ + open + 1), scan.length);
        } else {
            luaL_Buffer b;
            // scan.length counts decoded bytes, so the buffer has its final size at once: a\nb,
            // four bytes in the text, needs three.
            char *dst = luaL_buffinitsize(L_, &b, scan.length);
            text::unescape_string(s_, open, reinterpret_cast<uint8_t *>(dst));
            luaL_pushresultsize(&b, scan.length);
        }
        last_key_plain_ = !scan.escaped;
        return scan.end;
    }

    // Documents repeat their member names: a plain short key is taken from a small cache of
    // the keys met so far (the very string the interpreter would make, as it makes short
    // strings unique), or made and cached.
    size_t key(size_t open) {
        const uint8_t *k = s_ + open + 1;
        // One byte beyond the longest cached key, so that the closing quote of a 40-byte key is
        // still seen; a 41-byte key fills the room and goes to string().
        const size_t room = std::min(n_ - open - 1, kLongestCached + 1);
        size_t len = 0;
        while (len < room && k[len] >= 32 && k[len] != '"' && k[len] != '\\') len++;
        // Escapes, control characters and a missing quote also end up in string(), which decodes
        // them or reports the fault.
        if (len == room || k[len] != '"') return string(open);
        const size_t slot = cache_slot(k, len);
        CachedString &entry = cached_[slot];
        const int index = static_cast<int>(slot) + 1;
        // The test for null matters for the key "": an unused entry also has length 0, and would
        // otherwise match and push nil as the key.
        if (entry.len == len && entry.bytes && !std::memcmp(entry.bytes, k, len)) {
            lua_rawgeti(L_, cache_table_, index);
        } else {
            lua_pushlstring(L_, reinterpret_cast<const char *>(k), len);
            lua_pushvalue(L_, -1);
            lua_rawseti(L_, cache_table_, index);
            // Points into the Lua string itself, which the cache table now holds. A colliding key
            // replaces both the table slot and this entry, so the pointer never outlives its
            // string.
            entry.bytes = lua_tostring(L_, -1);
            entry.len = len;
        }
        last_key_plain_ = true;
        // Past both quotes: in {"id":1} the key opens at 1 with length 2, giving 5, the colon.
        return open + len + 2;
    }

    // Mixes the first and last eight bytes with the length. Longer keys that differ only in the
    // middle share a slot, which costs speed but not correctness, as key() compares all bytes.
    static size_t cache_slot(const uint8_t *k, size_t len) {
        uint64_t head = 0, tail = 0;
        std::memcpy(&head, k, std::min<size_t>(len, 8));
        if (len > 8) std::memcpy(&tail, k + len - 8, 8);
        const uint64_t h = (head ^ (tail * 0x9e3779b97f4a7c15ull) ^ len) * 0xff51afd7ed558ccdull;
        // The top eight bits give 0 to 255; the mask works only while kCacheSize is a power of
        // two, and a size above 256 would leave slots unused.
        return static_cast<size_t>(h >> 56) & (kCacheSize - 1);
    }

    // A number is the token up to the next delimiter, read as the interpreter reads numerals.
    size_t number(size_t i) {
        const size_t end = text::token_end(s_, n_, i);
        const size_t len = end - i;
        const char *token = reinterpret_cast<const char *>(s_ + i);
        char small[64];
        const char *numeral;
        if (len < sizeof small) {
            std::memcpy(small, token, len);
            small[len] = '\0';
            numeral = small;
        } else {
            lua_pushlstring(L_, token, len);  // NUL-terminated
            numeral = lua_tostring(L_, -1);
        }
        // Returns the length including the terminating zero and pushes the number, or returns 0
        // and pushes nothing: "12" gives 3. "1" becomes an integer and "1.0" a float.
        const size_t used = lua_stringtonumber(L_, numeral);
        // The temporary string lies under the number if one was pushed, otherwise on top.
        if (len >= sizeof small) lua_remove(L_, used ? -2 : -1);
        if (used != len + 1) {
            if (used) lua_pop(L_, 1);  // a prefix before a zero byte is no number either
            fail_quoting(i, "invalid number ", s_ + i, len);
        }
        return end;
    }

    // Compares the whole token, so a word that merely starts with "true" is refused. null is
    // pushed as nil, which array and object must treat apart.
    size_t literal(size_t i) {
        const size_t end = text::token_end(s_, n_, i);
        const size_t len = end - i;
        const char *word = reinterpret_cast<const char *>(s_ + i);
        if (len == 4 && !std::memcmp(word, "true", 4)) lua_pushboolean(L_, 1);
        else if (len == 5 && !std::memcmp(word, "false", 5)) lua_pushboolean(L_, 0);
        else if (len == 4 && !std::memcmp(word, "null", 4)) lua_pushnil(L_);
        else fail_quoting(i, "invalid literal ", s_ + i, len);
        return end;
    }

    size_t array(size_t i, int depth) {
        if (depth > kMaxDepth) fail(i, "nesting deeper than 1000 levels");
        room();
        lua_createtable(L_, 0, 0);
        const int t = lua_gettop(L_);
        lua_Integer count = 0;
        i = text::skip_space(s_, n_, i + 1);
        // Entering at the end of the text is deliberate: value() then raises the error for an
        // unclosed array.
        while (i >= n_ || s_[i] != ']') {
            i = value(i, depth);
            // Nulls are counted but not stored, so later items keep their positions: [1,null,3]
            // sets indexes 1 and 3 and leaves 2 absent.
            count++;
            if (lua_isnil(L_, -1)) lua_pop(L_, 1);
            else lua_rawseti(L_, t, count);
            i = text::skip_space(s_, n_, i);
            if (i < n_ && s_[i] == ']') break;
            if (i >= n_ || s_[i] != ',') fail(i, "expected ']' or ','");
            i = text::skip_space(s_, n_, i + 1);
        }
        return i + 1;
    }

    size_t object(size_t i, int depth) {
        if (depth > kMaxDepth) fail(i, "nesting deeper than 1000 levels");
        room();
        lua_createtable(L_, 0, 0);
        const int t = lua_gettop(L_);
        // Storing nil in a table leaves no trace, so without this record {"a":null,"a":1} would
        // pass as free of duplicates. 0 is no valid stack index and means no such table yet.
        int nulls = 0;  // keys given null, in a table made on first use
        size_t members = 0;
        i = i + 1;
        for (;;) {
            const size_t key_at = text::skip_space(s_, n_, i);
            if (key_at < n_ && s_[key_at] == '}') return key_at + 1;
            if (key_at >= n_ || s_[key_at] != '"') fail(key_at, "expected string for key");
            room();
            i = key(key_at);
            // Copied now because reading a string value overwrites last_key_plain_.
            const bool plain_key = last_key_plain_;
            // Taken anew for each member, since the nulls table, once made, moves later keys up
            // one slot.
            const int key = lua_gettop(L_);
            const size_t colon = text::skip_space(s_, n_, i);
            if (colon >= n_ || s_[colon] != ':') fail(colon, "expected ':' after key");
            size_t start = text::skip_space(s_, n_, colon + 1);
            // Tested once the colon is found but before the value is read, so a repeated key is
            // reported ahead of any fault in its value.
            if (members && is_duplicate(t, nulls, key)) duplicate(key_at, key);
            members++;
            // A plain key followed by white space up to the end: the script codec's pattern
            // took the last space for the value's first byte, and so does this one.
            if (plain_key && start == n_ && start > colon + 1) start--;
            i = value(start, depth);
            if (lua_isnil(L_, -1)) {
                lua_pop(L_, 1);
                if (!nulls) {
                    lua_createtable(L_, 0, 1);
                    lua_insert(L_, key);  // below the key, which stays on top
                    nulls = key;
                }
                lua_pushboolean(L_, 1);
                lua_rawset(L_, nulls);
            } else {
                lua_rawset(L_, t);
            }
            const size_t delim = text::skip_space(s_, n_, i);
            if (delim < n_ && s_[delim] == '}') {
                // The nulls table lies above the result, which must be on top for the caller.
                if (nulls) lua_remove(L_, nulls);
                return delim + 1;
            }
            if (delim >= n_ || s_[delim] != ',') fail(delim, "expected '}' or ','");
            i = delim + 1;
        }
    }

    bool is_duplicate(int t, int nulls, int key) {
        lua_pushvalue(L_, key);
        bool taken = lua_rawget(L_, t) != LUA_TNIL;
        lua_pop(L_, 1);
        if (!taken && nulls) {
            lua_pushvalue(L_, key);
            taken = lua_rawget(L_, nulls) != LUA_TNIL;
            lua_pop(L_, 1);
        }
        return taken;
    }

    [[noreturn]] void duplicate(size_t at, int key) {
        size_t len = 0;
        const char *k = lua_tolstring(L_, key, &len);
        fail_quoting(at, "duplicate key ", reinterpret_cast<const uint8_t *>(k), len);
    }

    // Strings no longer than the interpreter's short strings, which it makes unique.
    static constexpr size_t kLongestCached = 40;
    static constexpr size_t kCacheSize = 256;
    struct CachedString {
        const char *bytes = nullptr;  // held by the cache table, at the entry's index + 1
        size_t len = 0;
    };

    lua_State *L_;
    const uint8_t *s_;
    size_t n_;
    size_t charged_ = 0;
    bool last_key_plain_ = false;
    int cache_table_ = 0;
    CachedString cached_[kCacheSize];
};

}  // namespace

int ljson_decode(lua_State *L) {
    size_t n = 0;
    const char *s = luaL_checklstring(L, 1, &n);
    // Drops extra arguments but keeps the text at index 1, so the interpreter cannot free the
    // bytes the Decoder points into.
    lua_settop(L, 1);
    Decoder(L, reinterpret_cast<const uint8_t *>(s), n).run();
    return 1;
}

}  // namespace quillon::types::json
