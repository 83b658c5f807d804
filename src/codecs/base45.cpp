/*
 * Turns bytes into base45 text and back: two bytes make three characters, a last odd byte makes
 * two, least significant digit first. Decoding goes through a table built from the alphabet at
 * compile time. is_base45 checks characters and length but no group values; b45decode checks those
 * values, so full validation takes both.
 */
#include "codecs/base45.h"

#include <cstdint>

namespace {

constexpr char ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// Lies above the largest digit value, 44, so the comparisons with 63 catch it.
constexpr uint8_t INVALID = 64;

struct DecodeTable {
    uint8_t value[256];
    constexpr DecodeTable() : value() {
        for (int i = 0; i < 256; i++) value[i] = INVALID;
        for (int i = 0; i < 45; i++) value[static_cast<unsigned char>(ALPHABET[i])] = static_cast<uint8_t>(i);
    }
};
constexpr DecodeTable B45;

uint32_t value_of(char c) { return B45.value[static_cast<unsigned char>(c)]; }

}  // namespace

extern "C" int b45encode(char *dst, const char *src, int len) {
    const int size = 3 * (len / 2) + 2 * (len % 2) + 1;
    if (!dst) return size;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
    char *d = dst;
    int i = 0;
    for (; i + 2 <= len; i += 2) {
        // Bytes 1 and 2 give 258 = 33 + 45 * 5 + 2025 * 0, written "X50". The last digit is at
        // most 65535 / 2025 = 32.
        const uint32_t v = 256u * s[i] + s[i + 1];
        *d++ = ALPHABET[v % 45];
        *d++ = ALPHABET[(v / 45) % 45];
        *d++ = ALPHABET[v / 2025];
    }
    if (i < len) {
        *d++ = ALPHABET[s[i] % 45];
        *d++ = ALPHABET[s[i] / 45];
    }
    *d = 0;
    return size;
}

extern "C" int is_base45(const char *text) {
    if (!text) return -1;
    int count = 0;
    bool valid = true;
    for (const char *s = text; *s; s++, count++)
        if (value_of(*s) > 63) valid = false;
    if (!valid || count % 3 == 1) return -1;
    return 2 * (count / 3) + (count % 3 == 2 ? 1 : 0);
}

extern "C" int b45decode(char *dst, const char *text) {
    const char *s = text;
    int out = 0;
    bool valid = true;
    while (s[0] && s[1] && s[2]) {
        const uint32_t v = value_of(s[0]) + 45 * value_of(s[1]) + 2025 * value_of(s[2]);
        if (v > 65535) valid = false;
        dst[out++] = static_cast<char>((v >> 8) & 255);
        dst[out++] = static_cast<char>(v & 255);
        s += 3;
    }
    if (s[0] && s[1]) {
        const uint32_t x = value_of(s[0]), y = value_of(s[1]);
        const uint32_t v = x + 45 * y;
        // x and y need their own test: a character outside the alphabet followed by "0" gives v =
        // 64, which fits a byte.
        if (x > 63 || y > 63 || v > 255) valid = false;
        dst[out++] = static_cast<char>(v & 255);
    } else if (s[0]) {
        valid = false;
    }
    return valid ? out : -1;
}
