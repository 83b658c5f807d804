/*
 * Checks, writes and reads unpadded url64 text. Encoding indexes ALPHABET directly, while is_url64
 * and U64decode go through a 256-entry reverse table built at compile time. Its INVALID mark
 * doubles as the end of input, because the terminating zero is not in the alphabet either.
 */
#include "codecs/url64.h"

#include <cstdint>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// One above the largest real value, 63, so it cannot be mistaken for a decoded character.
constexpr uint8_t INVALID = 64;

// Also accepts "/" for 63, the standard alphabet's character in that place.
struct DecodeTable {
    uint8_t value[256];
    constexpr DecodeTable() : value() {
        for (int i = 0; i < 256; i++) value[i] = INVALID;
        for (int i = 0; i < 64; i++) value[static_cast<unsigned char>(ALPHABET[i])] = static_cast<uint8_t>(i);
        // "/" and "_" decode alike, but encoding writes "_", so a text with "/" does not come back
        // unchanged.
        value[static_cast<unsigned char>('/')] = 63;
    }
};
constexpr DecodeTable U64;

uint8_t value_of(char c) { return U64.value[static_cast<unsigned char>(c)]; }

}  // namespace

extern "C" int is_url64(const char *text) {
    if (!text) return 0;
    int len = 0;
    for (const char *s = text; *s; s++, len++)
        if (value_of(*s) == INVALID) return 0;
    return len;
}

extern "C" void U64encode(char *dst, const char *src, int len) {
    // Unsigned bytes keep the right shifts below from dragging in a sign bit and producing a
    // negative index.
    const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
    char *d = dst;
    int i = 0;
    for (; i + 3 <= len; i += 3) {
        // "Man" is 77, 97, 110 and gives the indexes 19, 22, 5 and 46, hence "TWFu".
        d[0] = ALPHABET[s[i] >> 2];
        d[1] = ALPHABET[((s[i] & 3) << 4) | (s[i + 1] >> 4)];
        d[2] = ALPHABET[((s[i + 1] & 15) << 2) | (s[i + 2] >> 6)];
        d[3] = ALPHABET[s[i + 2] & 63];
        d += 4;
    }
    // One or two bytes are left over; their missing low bits count as zero and no padding follows,
    // so "M" becomes "TQ".
    if (len - i == 1) {
        *d++ = ALPHABET[s[i] >> 2];
        *d++ = ALPHABET[(s[i] & 3) << 4];
    } else if (len - i == 2) {
        *d++ = ALPHABET[s[i] >> 2];
        *d++ = ALPHABET[((s[i] & 3) << 4) | (s[i + 1] >> 4)];
        *d++ = ALPHABET[(s[i + 1] & 15) << 2];
    }
    *d = 0;
}

extern "C" int U64decode(char *dst, const char *src) {
    int n = 0;
    while (value_of(src[n]) != INVALID) n++;
    const char *s = src;
    int out = 0;
    // Whole groups while more than four characters remain; the last group is 1 to 4 long.
    for (; n > 4; n -= 4, s += 4) {
        const uint8_t p = value_of(s[0]), q = value_of(s[1]), r = value_of(s[2]), t = value_of(s[3]);
        // The cast keeps the low eight bits and so drops the bits of q and r that went into the
        // previous byte.
        dst[out++] = static_cast<char>((p << 2) | (q >> 4));
        dst[out++] = static_cast<char>((q << 4) | (r >> 2));
        dst[out++] = static_cast<char>((r << 6) | t);
    }
    // Two characters left give one byte, three give two and four give three. An empty source skips
    // all of this and yields just the zero byte.
    if (n >= 2) {
        const uint8_t p = value_of(s[0]), q = value_of(s[1]);
        dst[out++] = static_cast<char>((p << 2) | (q >> 4));
        if (n >= 3) {
            const uint8_t r = value_of(s[2]);
            dst[out++] = static_cast<char>((q << 4) | (r >> 2));
            if (n == 4) dst[out++] = static_cast<char>((r << 6) | value_of(s[3]));
        }
    }
    dst[out] = 0;
    return out;
}
