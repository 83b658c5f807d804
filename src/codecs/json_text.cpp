#include "codecs/json_text.h"

#include <cstring>

namespace quillon::codecs::json {

namespace {

// Bytes a string copies as they are: not a control byte, a double quote or a backslash.
constexpr bool plain(uint8_t c) { return c >= 32 && c != '"' && c != '\\'; }

// The first position at or after i that needs a look (n when none), eight bytes at a time
// where it can: documents are mostly plain text.
size_t plain_run_end(const uint8_t *s, size_t n, size_t i) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (i + 8 <= n) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        const uint64_t quote = w ^ (ones * '"'), backslash = w ^ (ones * '\\');
        // A zero byte in any of the three words, or a byte below 32 in w (bytes of 128 and
        // above are excluded by the last mask).
        const uint64_t hit = ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) |
                             ((w - ones * 32) & ~w);
        if (hit & highs) break;
        i += 8;
    }
    while (i < n && plain(s[i])) i++;
    return i;
}

int hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hexadecimal digits at s[i], or -1.
long hex4(const uint8_t *s, size_t n, size_t i) {
    if (i + 4 > n) return -1;
    long v = 0;
    for (size_t k = 0; k < 4; k++) {
        int d = hex_value(s[i + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// The code point of the \u escape at s[x] (a backslash), and the position after it (and
// after an escaped low surrogate joined to it).
struct Unicode {
    long cp;
    size_t next;
};

Unicode read_unicode(const uint8_t *s, size_t n, size_t x) {
    long cp = hex4(s, n, x + 2);
    if (cp < 0) return {-1, x};
    size_t j = x + 6;
    if (cp >= 0xd800 && cp <= 0xdbff && j + 1 < n && s[j] == '\\' && s[j + 1] == 'u') {
        long low = hex4(s, n, j + 2);
        if (low >= 0xdc00 && low <= 0xdfff) {
            cp = (cp - 0xd800) * 0x400 + (low - 0xdc00) + 0x10000;
            j += 6;
        }
    }
    return {cp, j};
}

size_t utf8_length(long cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

uint8_t *write_utf8(uint8_t *dst, long cp) {
    const size_t len = utf8_length(cp);
    static constexpr uint8_t lead[] = {0, 0, 0xc0, 0xe0, 0xf0};
    if (len == 1) {
        *dst = static_cast<uint8_t>(cp);
        return dst + 1;
    }
    for (size_t k = len - 1; k > 0; k--) {
        dst[k] = static_cast<uint8_t>(0x80 | (cp & 0x3f));
        cp >>= 6;
    }
    dst[0] = static_cast<uint8_t>(lead[len] | cp);
    return dst + len;
}

// The byte a short escape stands for, or -1.
int short_escape(uint8_t c) {
    switch (c) {
        case '"': return '"';
        case '\\': return '\\';
        case '/': return '/';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return -1;
    }
}

const char kHex[] = "0123456789abcdef";
const char kHexUpper[] = "0123456789ABCDEF";

// The short form of an escaped byte, or 0 when it is written as \u00xx.
char short_form(uint8_t c) {
    switch (c) {
        case '"': return '"';
        case '\\': return '\\';
        case '\b': return 'b';
        case '\f': return 'f';
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        default: return 0;
    }
}

bool shown_as_hex(uint8_t c) { return c < 32 || c == 127; }

}  // namespace

size_t skip_space(const uint8_t *s, size_t n, size_t i) {
    while (i < n && is_space(s[i])) i++;
    return i;
}

size_t token_end(const uint8_t *s, size_t n, size_t i) {
    while (i < n && !is_space(s[i]) && s[i] != ']' && s[i] != '}' && s[i] != ',') i++;
    return i;
}

StringScan scan_string(const uint8_t *s, size_t n, size_t open) {
    StringScan r;
    size_t j = open + 1;
    for (;;) {
        const size_t x = plain_run_end(s, n, j);
        r.length += x - j;
        if (x >= n) {
            r.fault = StringFault::unterminated;
            r.at = open;
            return r;
        }
        if (s[x] == '"') {
            r.end = x + 1;
            return r;
        }
        if (s[x] != '\\') {
            r.fault = StringFault::control;
            r.at = x;
            return r;
        }
        r.escaped = true;
        if (x + 1 < n && s[x + 1] == 'u') {
            Unicode u = read_unicode(s, n, x);
            if (u.cp < 0) {
                r.fault = StringFault::bad_unicode;
                r.at = x;
                return r;
            }
            r.length += utf8_length(u.cp);
            j = u.next;
        } else {
            if (x + 1 >= n || short_escape(s[x + 1]) < 0) {
                r.fault = StringFault::bad_escape;
                r.at = x;
                return r;
            }
            r.length += 1;
            j = x + 2;
        }
    }
}

void unescape_string(const uint8_t *s, size_t open, uint8_t *dst) {
    size_t j = open + 1;
    for (;;) {
        size_t x = j;
        while (plain(s[x])) x++;
        std::memcpy(dst, s + j, x - j);
        dst += x - j;
        if (s[x] == '"') return;
        // s[x] is a backslash: scan_string has checked the escape and the whole string
        if (s[x + 1] == 'u') {
            Unicode u = read_unicode(s, SIZE_MAX, x);
            dst = write_utf8(dst, u.cp);
            j = u.next;
        } else {
            *dst++ = static_cast<uint8_t>(short_escape(s[x + 1]));
            j = x + 2;
        }
    }
}

size_t escaped_length(const uint8_t *s, size_t n) {
    size_t len = n;
    for (size_t i = plain_run_end(s, n, 0); i < n; i = plain_run_end(s, n, i + 1))
        len += short_form(s[i]) ? 1 : 5;
    return len;
}

uint8_t *write_escaped(uint8_t *dst, const uint8_t *s, size_t n) {
    size_t from = 0;
    for (;;) {
        const size_t x = plain_run_end(s, n, from);
        std::memcpy(dst, s + from, x - from);
        dst += x - from;
        if (x >= n) return dst;
        const uint8_t c = s[x];
        *dst++ = '\\';
        if (char f = short_form(c)) {
            *dst++ = static_cast<uint8_t>(f);
        } else {
            std::memcpy(dst, "u00", 3);
            dst[3] = static_cast<uint8_t>(kHex[c >> 4]);
            dst[4] = static_cast<uint8_t>(kHex[c & 15]);
            dst += 5;
        }
        from = x + 1;
    }
}

LineCol line_col(const uint8_t *s, size_t n, size_t pos) {
    size_t line = 1, line_start = 0;
    const size_t stop = pos < n ? pos : n;
    for (size_t i = 0; i < stop; i++)
        if (s[i] == '\n') {
            line++;
            line_start = i + 1;
        }
    return {line, pos - line_start + 1};
}

size_t show_byte(const uint8_t *s, size_t n, size_t i, char out[4]) {
    if (i >= n) return 0;
    const uint8_t c = s[i];
    if (c >= 32 && c < 127) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    out[0] = '\\';
    out[1] = 'x';
    out[2] = kHexUpper[c >> 4];
    out[3] = kHexUpper[c & 15];
    return 4;
}

size_t shown_text_length(const uint8_t *s, size_t n) {
    size_t len = n;
    for (size_t i = 0; i < n; i++)
        if (shown_as_hex(s[i])) len += 3;
    return len;
}

char *write_shown_text(char *dst, const uint8_t *s, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const uint8_t c = s[i];
        if (!shown_as_hex(c)) {
            *dst++ = static_cast<char>(c);
            continue;
        }
        *dst++ = '\\';
        *dst++ = 'x';
        *dst++ = kHexUpper[c >> 4];
        *dst++ = kHexUpper[c & 15];
    }
    return dst;
}

}  // namespace quillon::codecs::json
