/*
 * Converts hex text to bytes through a compile-time table and bytes to lower-case text through a
 * digit string. hex2buf reports no bad digits, so is_hex has to accept the text first.
 */
#include "codecs/hex.h"

#include <cctype>

#include "quillon.h"

namespace {

// -1 for every byte that is not a hex digit.
struct HexTable {
    int32_t value[256];
    constexpr HexTable() : value() {
        for (int i = 0; i < 256; i++) value[i] = -1;
        for (int i = 0; i < 10; i++) value['0' + i] = i;
        for (int i = 0; i < 6; i++) value['a' + i] = value['A' + i] = 10 + i;
    }
};
constexpr HexTable HEX;
constexpr char DIGITS[] = "0123456789abcdef";

}  // namespace

extern "C" int hex2buf(char *dst, const char *hex) {
    int n = 0;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(hex);
    // Stop at the terminator even when it falls inside a pair.
    while (s[0] != 0 && s[1] != 0) {
        // "1f" gives 16 * 1 + 15 = 31. The unsigned bytes keep both table indexes within 0..255.
        dst[n++] = static_cast<char>(16 * HEX.value[s[0]] + HEX.value[s[1]]);
        s += 2;
    }
    return n;
}

extern "C" char *buf2hex(char *dst, const char *src, const int64_t len) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
    char *d = dst;
    for (int64_t i = 0; i < len; i++) {
        *d++ = DIGITS[s[i] >> 4];
        *d++ = DIGITS[s[i] & 15];
    }
    *d = 0;
    return dst;
}

extern "C" int is_hex(const char *text) {
    if (!text) {
        quill_error(nullptr, "Error in %s", "is_hex");
        return 0;
    }
    int len = 0;
    // isxdigit is defined for unsigned char values, so a plain negative char must not reach it.
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; s++, len++)
        if (!std::isxdigit(*s)) return 0;
    if (len == 0 || len % 2) return 0;
    return len;
}
