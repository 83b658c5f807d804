/*
 * Encodes three bytes as four 6-bit characters and decodes them again. The decoder has a fast path
 * for groups of four alphabet characters with room for three bytes; padding, blanks, foreign
 * characters and a nearly full destination go through a slower loop. Both paths share the slots,
 * which carry over between groups. is_base64 is stricter than the decoder, as it refuses blanks.
 */
#include "codecs/base64.h"
#include "quillon.h"  // the exported declarations

#include <cstdint>
#include <cstring>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// All are negative, so the sign of four values ORed together shows whether a group has any of
// them.
enum : int8_t { PAD = -1, BLANK = -2, OTHER = -3 };

// Value 0..63 of each alphabet byte; PAD for "=", BLANK for codes 1..32, OTHER for the rest.
struct DecodeTable {
    int8_t value[256];
    constexpr DecodeTable() : value() {
        // Later fills override earlier ones. Code 0 stays OTHER, but base64_decode never looks it
        // up because strlen ends the text there.
        for (int i = 0; i < 256; i++) value[i] = OTHER;
        for (int i = 1; i <= 32; i++) value[i] = BLANK;
        for (int i = 0; i < 64; i++) value[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
        value[static_cast<unsigned char>('=')] = PAD;
    }
};
constexpr DecodeTable B64;

bool is_base64_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

}  // namespace

extern "C" int B64encoded_len(int len) { return 4 * ((len + 2) / 3) + 1; }

// Padding is not subtracted: 4 characters give 3 even when "==" leaves one byte.
extern "C" int B64decoded_len(int len) { return 3 * ((len + 3) / 4); }

extern "C" int is_base64(const char *text) {
    if (!text) return 0;
    int len = 0;
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; s++, len++)
        if (!is_base64_char(*s)) return 0;
    if (len == 0 || len % 4) return 0;
    return len;
}

extern "C" void base64_encode(char *dst, const uint8_t *src, size_t len) {
    const unsigned char *s = src;
    const size_t n = len;
    char *d = dst;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Bytes 1, 2, 3 give 0x010203, which splits into 0, 16, 8 and 3: "AQID".
        const uint32_t v = (uint32_t{s[i]} << 16) | (uint32_t{s[i + 1]} << 8) | s[i + 2];
        d[0] = ALPHABET[v >> 18];
        d[1] = ALPHABET[(v >> 12) & 63];
        d[2] = ALPHABET[(v >> 6) & 63];
        d[3] = ALPHABET[v & 63];
        d += 4;
    }
    if (n - i == 1) {
        d[0] = ALPHABET[s[i] >> 2];
        // The two remaining bits go to the top of the second character: byte 255 gives 63 and 48,
        // "/w==".
        d[1] = ALPHABET[(s[i] & 3) << 4];
        d[2] = d[3] = '=';
        d += 4;
    } else if (n - i == 2) {
        d[0] = ALPHABET[s[i] >> 2];
        d[1] = ALPHABET[((s[i] & 3) << 4) | (s[i + 1] >> 4)];
        d[2] = ALPHABET[(s[i + 1] & 15) << 2];
        d[3] = '=';
        d += 4;
    }
    *d = 0;
}

extern "C" size_t base64_decode(uint8_t *dst, size_t max, const char *text) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    const size_t len = std::strlen(text);
    // The slots keep their value from one group to the next: "=" before a data character
    // reuses it. Starting them at 0 keeps the first group deterministic.
    uint32_t slot[4] = {0, 0, 0, 0};
    size_t j = 0;
    size_t k = 0;
    while (j < len && k < max) {
        // The common group: four alphabet characters and room for three bytes.
        if (j + 4 <= len && k + 3 <= max) {
            const int8_t a = B64.value[s[j]], b = B64.value[s[j + 1]], c = B64.value[s[j + 2]],
                         d = B64.value[s[j + 3]];
            if ((a | b | c | d) >= 0) {
                const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
                dst[k] = static_cast<uint8_t>(v >> 16);
                dst[k + 1] = static_cast<uint8_t>(v >> 8);
                dst[k + 2] = static_cast<uint8_t>(v);
                // A later group with "=" or a blank reads these, so the fast path must store them
                // too.
                slot[0] = uint32_t(a), slot[1] = uint32_t(b), slot[2] = uint32_t(c), slot[3] = uint32_t(d);
                j += 4;
                k += 3;
                continue;
            }
        }
        int pads = 0;
        // j moves on by four even past len, which ends the outer loop after a short group.
        for (int i = 0; i < 4; i++, j++) {
            if (j >= len) continue;  // a short last group: the missing positions stay as they are
            const int8_t v = B64.value[s[j]];
            if (v >= 0) slot[i] = static_cast<uint32_t>(v);
            else if (v == PAD) pads++;
            else if (v == OTHER) slot[i] = 0;
        }
        const unsigned char bytes[3] = {
            static_cast<unsigned char>((slot[0] << 2) | (slot[1] >> 4)),
            static_cast<unsigned char>((slot[1] << 4) | (slot[2] >> 2)),
            static_cast<unsigned char>((slot[2] << 6) | slot[3]),
        };
        // For "/w==" the slots 63 and 48 give 252 | 3 = 255, and two pads leave just that byte.
        // Three or more pads write nothing.
        for (int i = 0; i < 3 - pads && k < max; i++) dst[k++] = bytes[i];
    }
    return k;
}
