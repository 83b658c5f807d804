/*
 * Turns entropy into a BIP39 phrase and back. Both directions share one bit string, the entropy
 * followed by the first bits of its SHA-256 digest, cut into 11-bit indexes into quill_wordlist.
 * Reading is layered: mnemonic_to_entropy takes the packed indexes from mnemonic_to_bits and then
 * compares the digest bits itself, so mnemonic_to_bits alone accepts a phrase whose checksum is
 * wrong.
 */
#include "codecs/mnemonic.h"
#include "quillon.h"  // the exported declarations

#include <cstring>

#include "codecs/sha256_raw.h"

namespace {

constexpr int WORDS = 2048;
constexpr int BITS_PER_WORD = 11;
constexpr int BITS_BYTES = 33;
constexpr size_t LONGEST_WORD = 9;

// The 11 bits of `buf` starting at bit `pos`, most significant first.
int read_index(const uint8_t *buf, int pos) {
    int v = 0;
    for (int b = 0; b < BITS_PER_WORD; b++, pos++) v = (v << 1) | ((buf[pos / 8] >> (7 - pos % 8)) & 1);
    return v;
}

// Sets bits but does not clear them, so the 11 target bits must be zero beforehand.
void write_index(uint8_t *buf, int pos, int index) {
    for (int b = BITS_PER_WORD - 1; b >= 0; b--, pos++)
        if ((index >> b) & 1) buf[pos / 8] |= static_cast<uint8_t>(0x80 >> (pos % 8));
}

// Linear search from the start of the list; the first letter is compared inline.
int find_word(const char *word, size_t len) {
    for (int i = 0; i < WORDS; i++) {
        const char *w = quill_wordlist[i];
        // The test of w[len] keeps a mere prefix from matching, such as "act" against "action".
        if (w[0] == word[0] && std::strncmp(w, word, len) == 0 && w[len] == 0) return i;
    }
    return -1;
}

}  // namespace

extern "C" const char *const *mnemonic_wordlist(void) { return quill_wordlist; }

extern "C" int mnemonic_from_data(char *dst, const uint8_t *data, int len) {
    if (len < 16 || len > 32 || len % 4) return 0;
    uint8_t buf[32 + 1];
    std::memcpy(buf, data, static_cast<size_t>(len));
    uint8_t digest[32];
    sha256_raw(data, static_cast<size_t>(len), digest);
    // A whole digest byte is stored, but only its top len / 4 bits are read: 16 bytes make 12
    // words or 132 bits, so 4 digest bits count.
    buf[len] = digest[0];

    const int words = len * 3 / 4;
    char *d = dst;
    for (int i = 0; i < words; i++) {
        const char *w = quill_wordlist[read_index(buf, BITS_PER_WORD * i)];
        const size_t n = std::strlen(w);
        std::memcpy(d, w, n);
        d += n;
        *d++ = i + 1 < words ? ' ' : 0;
    }
    return 1;
}

extern "C" int mnemonic_to_bits(const char *mnemonic, uint8_t *bits) {
    if (!mnemonic || !bits) return 0;
    int spaces = 0;
    for (const char *s = mnemonic; *s; s++)
        if (*s == ' ') spaces++;
    if (spaces != 11 && spaces != 17 && spaces != 23) return 0;

    uint8_t buf[BITS_BYTES] = {};
    int pos = 0;
    const char *s = mnemonic;
    for (;;) {
        const char *end = std::strchr(s, ' ');
        const size_t len = end ? static_cast<size_t>(end - s) : std::strlen(s);
        // A leading, trailing or doubled space shows up here as an empty word.
        if (len == 0 || len > LONGEST_WORD) return 0;
        const int index = find_word(s, len);
        if (index < 0) return 0;
        write_index(buf, pos, index);
        pos += BITS_PER_WORD;
        if (!end) break;
        s = end + 1;
    }
    std::memcpy(bits, buf, BITS_BYTES);
    return pos;
}

extern "C" int mnemonic_to_entropy(const char *mnemonic, uint8_t *dst, size_t *len_out) {
    if (!len_out || !dst) return 0;
    uint8_t bits[BITS_BYTES];
    const int nbits = mnemonic_to_bits(mnemonic, bits);
    if (nbits != 132 && nbits != 198 && nbits != 264) return 0;
    // 132 bits give 132 / 33 * 4 = 16 bytes and leave 4 checksum bits; 264 bits give 32 and 8.
    const int len = nbits / 33 * 4;  // 128, 192 or 256 entropy bits
    const int checksum_bits = nbits - len * 8;
    std::memcpy(dst, bits, static_cast<size_t>(len));
    *len_out = static_cast<size_t>(len);

    uint8_t digest[32];
    sha256_raw(bits, static_cast<size_t>(len), digest);
    // With 4 checksum bits the mask is 0xf0, which drops the unused low bits of both bytes.
    const uint8_t mask = static_cast<uint8_t>(0xff << (8 - checksum_bits));
    return (bits[len] & mask) == (digest[0] & mask) ? 1 : 0;
}
