/*
 * Converts between byte strings and base58 text by long multiplication inside the caller's buffer,
 * without allocating. Both directions first count the leading zeros, which add nothing to the
 * value, then take the rest in chunks: each chunk multiplies the number held so far and adds its
 * own value, and the carry extends the number leftwards from the end of the buffer. The decoder
 * leaves the result there; the encoder moves its digits to the front and maps them to characters.
 * When the buffer runs out, a sufficient size goes back through the size argument.
 */
#include "codecs/base58.h"

#include <cstring>

#include "quillon.h"

extern "C" constexpr char b58digits_ordered[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// Value of each character below 128, -1 for a non-digit.
extern "C" constexpr int8_t b58digits_map[128] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1,  0,  1,  2,  3,  4,  5,  6,  7,  8, -1, -1, -1, -1, -1, -1,
    -1,  9, 10, 11, 12, 13, 14, 15, 16, -1, 17, 18, 19, 20, 21, -1,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, -1, -1, -1, -1, -1,
    -1, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, -1, 44, 45, 46,
    47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, -1, -1, -1, -1, -1,
};

namespace {

// Each non-negative entry must lead back to its own character, so no two characters share a digit,
// and 58 such entries then cover the whole alphabet.
constexpr bool map_matches_alphabet() {
    int digits = 0;
    for (int c = 0; c < 128; c++) {
        if (b58digits_map[c] < 0) continue;
        if (b58digits_ordered[b58digits_map[c]] != c) return false;
        digits++;
    }
    return digits == 58;
}
static_assert(map_matches_alphabet());

// Digits folded into one multiply-add on the value bytes: 58^9 * 256 stays below 2^64.
constexpr int DIGITS_PER_STEP = 9;
// Value bytes folded into one multiply-add on the digits: 59 * 256^7 stays below 2^64.
constexpr int BYTES_PER_STEP = 7;

// Bytes enough for the value of n digits other than leading "1"s: 58^n < 256^(n * 0.7323).
size_t value_bytes_bound(size_t n) { return (n * 733 + 999) / 1000 + 1; }

// Digits enough for the value of n bytes: 256^n < 58^(n * 1.3657).
size_t value_digits_bound(size_t n) { return n * 138 / 100 + 1; }

// Bytes of 128 and above would index past the end of the map.
int digit_value(unsigned char c) { return c < 128 ? b58digits_map[c] : -1; }

}  // namespace

extern "C" int is_base58(const char *text) {
    if (!text) return 0;
    int len = 0;
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; s++, len++) {
        if (*s & 0x80) {
            quill_func(nullptr, "high-bit set on invalid digit");
            return 0;
        }
        if (b58digits_map[*s] == -1) {
            quill_func(nullptr, "invalid base58 digit");
            return 0;
        }
    }
    return len;
}

extern "C" bool b58tobin(void *bin, size_t *binszp, const char *b58, size_t b58sz) {
    // A null bin is accepted with a size of 0, which lets a caller ask for the size: any digit
    // then ends in a too-small branch.
    if (!binszp || !b58 || (!bin && *binszp)) return false;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(b58);
    if (b58sz == 0) b58sz = std::strlen(b58);
    for (size_t i = 0; i < b58sz; i++)
        if (digit_value(s[i]) < 0) return false;

    size_t zeros = 0;
    while (zeros < b58sz && s[zeros] == '1') zeros++;
    const size_t binsz = *binszp;
    const size_t bound = zeros + value_bytes_bound(b58sz - zeros);
    // 58 is less than 256, so one byte per character is also enough; the smaller bound is
    // reported.
    const size_t enough = bound < b58sz ? bound : b58sz;
    if (zeros > binsz) {
        *binszp = enough;
        return false;
    }

    // The value grows leftwards from the end of bin; `used` bytes of it are significant.
    unsigned char *out = static_cast<unsigned char *>(bin);
    // This also supplies the zero bytes for the leading "1"s, which no later step writes.
    if (binsz) std::memset(out, 0, binsz);
    const size_t room = binsz - zeros;
    size_t used = 0;
    for (size_t i = zeros; i < b58sz;) {
        uint64_t mul = 1, add = 0;
        for (int k = 0; k < DIGITS_PER_STEP && i < b58sz; k++, i++) {
            mul *= 58;
            add = add * 58 + static_cast<uint64_t>(digit_value(s[i]));
        }
        // "5R" has digits 4 and 24: add is 4 * 58 + 24 = 256, stored as 0 in the last byte and 1
        // in the byte before it.
        uint64_t carry = add;
        for (size_t j = 0; j < used; j++) {
            unsigned char &b = out[binsz - 1 - j];
            // carry stays below mul: it starts as add < mul, and b * mul + carry < 256 * mul, so
            // the shift brings it below mul again.
            const uint64_t t = b * mul + carry;
            b = static_cast<unsigned char>(t);
            carry = t >> 8;
        }
        for (; carry; carry >>= 8) {
            if (used == room) {
                *binszp = enough;
                return false;
            }
            out[binsz - 1 - used++] = static_cast<unsigned char>(carry);
        }
    }
    *binszp = zeros + used;
    return true;
}

extern "C" bool b58enc(char *b58, size_t *b58sz, const void *data, size_t binsz) {
    if (!b58sz || (!data && binsz)) return false;
    const unsigned char *in = static_cast<const unsigned char *>(data);
    size_t zeros = 0;
    while (zeros < binsz && in[zeros] == 0) zeros++;
    const size_t enough = zeros + value_digits_bound(binsz - zeros) + 1;
    const size_t cap = *b58sz;
    // The "1"s and the terminator must fit before the subtractions below, which would otherwise
    // wrap around.
    if (!b58 || cap < zeros + 1) {
        *b58sz = enough;
        return false;
    }

    // Digit values (0..57) grow leftwards from the end of the room before the terminator.
    unsigned char *d = reinterpret_cast<unsigned char *>(b58);
    const size_t end = cap - 1, room = end - zeros;
    size_t used = 0;
    for (size_t i = zeros; i < binsz;) {
        uint64_t mul = 1, add = 0;
        for (int k = 0; k < BYTES_PER_STEP && i < binsz; k++, i++) {
            mul <<= 8;
            add = (add << 8) | in[i];
        }
        uint64_t carry = add;
        for (size_t j = 0; j < used; j++) {
            unsigned char &digit = d[end - 1 - j];
            const uint64_t t = digit * mul + carry;
            digit = static_cast<unsigned char>(t % 58);
            carry = t / 58;
        }
        for (; carry; carry /= 58) {
            if (used == room) {
                *b58sz = enough;
                return false;
            }
            d[end - 1 - used++] = static_cast<unsigned char>(carry % 58);
        }
    }
    // Move the digits up against the leading "1"s and turn them into characters.
    std::memset(d, '1', zeros);
    // Source and destination overlap when the spare room is smaller than the digit count, hence
    // memmove.
    std::memmove(d + zeros, d + end - used, used);
    for (size_t j = zeros; j < zeros + used; j++) d[j] = static_cast<unsigned char>(b58digits_ordered[d[j]]);
    // used never exceeds room, so this index is at most cap - 1.
    d[zeros + used] = 0;
    *b58sz = zeros + used + 1;
    return true;
}
