// Native text helpers of the statement parser and the JSON reader: first word of a line,
// case-insensitive comparison, trimming, and splitting concatenated JSON texts.
#include <cctype>
#include <cstring>

#include "host/host.h"
#include "types/table_slots.h"

namespace {

constexpr size_t kMaxLine = 1024;

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// First word of a line, lowered; nil when leading white space and word reach 1024 characters.
int parse_prefix(lua_State *L) {
    size_t len = 0;
    const char *line = luaL_checklstring(L, 1, &len);
    size_t i = 0;
    while (i < len && is_space(line[i])) {
        if (++i >= kMaxLine) {
            lua_pushnil(L);
            return 1;
        }
    }
    char prefix[kMaxLine];  // per call, so that runs on other threads have their own
    size_t n = 0;
    while (i < len && line[i] && !is_space(line[i])) {
        if (i >= kMaxLine - 1) {
            lua_pushnil(L);
            return 1;
        }
        prefix[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++])));
    }
    lua_pushlstring(L, prefix, n);
    return 1;
}

// Equal ignoring ASCII case once leading white space is dropped; trailing white space counts.
int quill_strcasecmp(lua_State *L) {
    size_t la = 0, lb = 0;
    const char *a = luaL_checklstring(L, 1, &la);
    const char *b = luaL_checklstring(L, 2, &lb);
    if (la > kMaxLine) lerror(L, "strcasecmp: arg #1 MAX_LINE limit hit");
    if (lb > kMaxLine) lerror(L, "strcasecmp: arg #2 MAX_LINE limit hit");
    while (la && is_space(*a)) a++, la--;
    while (lb && is_space(*b)) b++, lb--;
    bool same = la == lb;
    for (size_t i = 0; same && i < la; i++)
        same = std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[i]));
    lua_pushboolean(L, same);
    return 1;
}

template <typename Strip>
int push_trimmed(lua_State *L, Strip strip) {
    size_t len = 0;
    const char *s = luaL_checklstring(L, 1, &len);
    size_t from = 0, to = len;
    while (from < to && strip(s[from])) from++;
    while (to > from && strip(s[to - 1])) to--;
    lua_pushlstring(L, s + from, to - from);
    return 1;
}

int trim(lua_State *L) { return push_trimmed(L, is_space); }
int trimq(lua_State *L) {
    return push_trimmed(L, [](char c) { return is_space(c) || c == '\''; });
}

// Index just past the end of the JSON string that opens at `at`, or len when it never ends.
size_t skip_string(const char *s, size_t len, size_t at) {
    for (size_t i = at + 1; i < len; i++) {
        if (s[i] == '\\') i++;
        else if (s[i] == '"') return i + 1;
    }
    return len;
}

// Splits off the first JSON object or array of a text: returns it (with any leading white
// space) and the rest. Brackets inside strings do not count.
int jsontok(lua_State *L) {
    size_t len = 0;
    const char *s = luaL_checklstring(L, 1, &len);
    size_t i = 0;
    while (i < len && is_space(s[i])) i++;
    if (i == len) {
        lua_pushnil(L);
        return 1;
    }
    if (s[i] != '{' && s[i] != '[') {
        func(L, "JSON doesn't starts with '{', char found: %c", s[i]);
        lua_pushnil(L);
        return 1;
    }
    int depth = 1;
    for (i++; i < len;) {
        char c = s[i];
        if (c == '"') {
            i = skip_string(s, len, i);
            continue;
        }
        if (c == '{' || c == '[') depth++;
        else if (c == '}' || c == ']') depth--;
        i++;
        if (depth == 0) {
            lua_pushlstring(L, s, i);
            lua_pushlstring(L, s + i, len - i);
            return 2;
        }
    }
    lerror(L, "JSON as malformed beginning or end");
}

}  // namespace

namespace quillon::host {

void add_parse_functions(lua_State *L) {
    lua_register(L, "parse_prefix", parse_prefix);
    lua_register(L, "strcasecmp", quill_strcasecmp);
    lua_register(L, "trim", trim);
    lua_register(L, "trimq", trimq);
    lua_register(L, "jsontok", jsontok);
    lua_register(L, "slot_changes", quillon::types::slot_changes);
}

}  // namespace quillon::host
