/*
 * Writes and reads Bech32 and Bech32m texts and, on top of them, segwit addresses. The address
 * functions regroup the program between 8-bit and 5-bit values with convert_bits and leave text
 * and checksum to bech32_encode and bech32_decode. Both encodings share the same polymod and
 * differ only in the final constant, which is how decoding tells them apart. The decoders work in
 * local buffers and write to the caller only after the last check has passed.
 */
#include "codecs/segwit_addr.h"

#include <cstring>

namespace {

constexpr char CHARSET[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";

// Value of each character below 128, either case; -1 outside the set.
struct CharsetRev {
    // The -1 entries need a signed type. The table has 128 entries, so callers must rule out
    // larger character codes before indexing.
    int8_t value[128];
    constexpr CharsetRev() : value() {
        for (int i = 0; i < 128; i++) value[i] = -1;
        for (int i = 0; i < 32; i++) {
            const char c = CHARSET[i];
            value[static_cast<unsigned char>(c)] = static_cast<int8_t>(i);
            if (c >= 'a' && c <= 'z') value[c - 'a' + 'A'] = static_cast<int8_t>(i);
        }
    }
};
constexpr CharsetRev charset_rev;

constexpr size_t MAX_TEXT = 90;
constexpr size_t CHECKSUM = 6;
constexpr size_t MIN_PROGRAM = 2, MAX_PROGRAM = 40;
constexpr int MAX_VERSION = 16;

// Multiplies the 30-bit checksum state by one 5-bit position. The five bits shifted out at the top
// each select a generator constant: negating an unsigned 1 gives an all-ones mask, negating 0
// gives none. The caller XORs the next value into the low bits.
uint32_t polymod_step(uint32_t pre) {
    const uint32_t b = pre >> 25;
    return ((pre & 0x1ffffff) << 5) ^ (-((b >> 0) & 1) & 0x3b6a57b2u) ^ (-((b >> 1) & 1) & 0x26508e6du) ^
           (-((b >> 2) & 1) & 0x1ea119fau) ^ (-((b >> 3) & 1) & 0x3d4233ddu) ^ (-((b >> 4) & 1) & 0x2a1462b3u);
}

// Anything other than BECH32_ENCODING_BECH32 gets the Bech32m constant, so bech32_encode rejects
// other encodings first.
uint32_t checksum_constant(bech32_encoding enc) { return enc == BECH32_ENCODING_BECH32 ? 1 : 0x2bc830a3u; }

// The polymod over the expanded prefix: its high bits, a zero, its low bits.
uint32_t prefix_polymod(const char *hrp, size_t len) {
    // For the prefix "bc" the values fed in are 3, 3, 0, 2, 3.
    uint32_t chk = 1;
    for (size_t i = 0; i < len; i++) chk = polymod_step(chk) ^ (static_cast<unsigned char>(hrp[i]) >> 5);
    chk = polymod_step(chk);
    for (size_t i = 0; i < len; i++) chk = polymod_step(chk) ^ (static_cast<unsigned char>(hrp[i]) & 0x1f);
    return chk;
}

bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }

// Regroups `in` from `from`-bit to `to`-bit values. With pad the last group is filled with
// zero bits; without it, leftover bits must be fewer than `from` and all zero.
// `out` must hold the regrouped count, which the callers bound.
bool convert_bits(uint8_t *out, size_t *outlen, int to, const uint8_t *in, size_t inlen, int from, bool pad) {
    uint32_t acc = 0;
    int bits = 0;
    const uint32_t maxv = (1u << to) - 1;
    *outlen = 0;
    for (size_t i = 0; i < inlen; i++) {
        acc = (acc << from) | in[i];
        bits += from;
        while (bits >= to) {
            bits -= to;
            out[(*outlen)++] = static_cast<uint8_t>((acc >> bits) & maxv);
        }
        // Keeps only the bits not yet written out, so acc stays small however long the input is.
        acc &= (1u << bits) - 1;
    }
    if (pad) {
        // 32 bytes are 256 bits: 51 full groups of five and one leftover bit, which four zero bits
        // fill up to a 52nd group.
        if (bits) out[(*outlen)++] = static_cast<uint8_t>((acc << (to - bits)) & maxv);
        return true;
    }
    // Reading 52 values back gives 260 bits, 32 bytes and 4 leftover bits, which must be zero.
    // Five or more leftover bits would mean a superfluous value, and a second text for the same
    // bytes.
    return bits < from && acc == 0;
}

bool valid_program(int version, size_t len) {
    if (version < 0 || version > MAX_VERSION) return false;
    if (version == 0) return len == 20 || len == 32;
    return len >= MIN_PROGRAM && len <= MAX_PROGRAM;
}

}  // namespace

extern "C" int bech32_encode(char *output, const char *hrp, const uint8_t *data, size_t data_len,
                             bech32_encoding enc) {
    if (!output || !hrp || (!data && data_len)) return 0;
    if (enc != BECH32_ENCODING_BECH32 && enc != BECH32_ENCODING_BECH32M) return 0;
    // The bounded length stops at 91, already too much for the limit below, so an overlong prefix
    // is not scanned to its end.
    const size_t hrp_len = strnlen(hrp, MAX_TEXT + 1);
    if (hrp_len + data_len + 1 + CHECKSUM > MAX_TEXT) return 0;
    for (size_t i = 0; i < hrp_len; i++) {
        const unsigned char c = static_cast<unsigned char>(hrp[i]);
        // Upper case is refused because the data part is written in lower case and bech32_decode
        // rejects mixed texts.
        if (c < 33 || c > 126 || is_upper(c)) return 0;
    }
    for (size_t i = 0; i < data_len; i++)
        if (data[i] >> 5) return 0;

    uint32_t chk = prefix_polymod(hrp, hrp_len);
    char *d = output;
    std::memcpy(d, hrp, hrp_len);
    d += hrp_len;
    *d++ = '1';
    for (size_t i = 0; i < data_len; i++) {
        chk = polymod_step(chk) ^ data[i];
        *d++ = CHARSET[data[i]];
    }
    // Six steps without input make room for the six checksum values, which are then read from the
    // state highest five bits first.
    for (size_t i = 0; i < CHECKSUM; i++) chk = polymod_step(chk);
    chk ^= checksum_constant(enc);
    for (size_t i = 0; i < CHECKSUM; i++) *d++ = CHARSET[(chk >> ((5 - i) * 5)) & 0x1f];
    *d = 0;
    return 1;
}

extern "C" bech32_encoding bech32_decode(char *hrp, uint8_t *data, size_t *data_len, const char *input) {
    if (!hrp || !data || !data_len || !input) return BECH32_ENCODING_NONE;
    const size_t len = strnlen(input, MAX_TEXT + 1);
    // The shortest text has one prefix character, the separator and six checksum characters.
    if (len < 8 || len > MAX_TEXT) return BECH32_ENCODING_NONE;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(input);

    // The last "1" separates, since the data alphabet has no "1" while a prefix may contain it.
    // Afterwards sep is the index just past it, or 0 when there is none.
    size_t sep = len;
    while (sep > 0 && s[sep - 1] != '1') sep--;
    if (sep == 0) return BECH32_ENCODING_NONE;
    const size_t hrp_len = sep - 1, values = len - sep;
    if (hrp_len < 1 || values < CHECKSUM) return BECH32_ENCODING_NONE;

    bool lower = false, upper = false;
    for (size_t i = 0; i < len; i++) {
        const unsigned char c = s[i];
        if (c < 33 || c > 126) return BECH32_ENCODING_NONE;
        lower |= is_lower(c);
        upper |= is_upper(c);
    }
    if (lower && upper) return BECH32_ENCODING_NONE;

    uint8_t v[MAX_TEXT];
    for (size_t i = 0; i < values; i++) {
        // The range check above keeps the index below 128.
        const int8_t x = charset_rev.value[s[sep + i]];
        if (x < 0) return BECH32_ENCODING_NONE;
        v[i] = static_cast<uint8_t>(x);
    }
    char prefix[MAX_TEXT];
    for (size_t i = 0; i < hrp_len; i++)
        prefix[i] = static_cast<char>(is_upper(s[i]) ? s[i] - 'A' + 'a' : s[i]);

    // The checksum is defined over the lower-case prefix, so an all-upper-case text verifies like
    // its lower-case form.
    uint32_t chk = prefix_polymod(prefix, hrp_len);
    for (size_t i = 0; i < values; i++) chk = polymod_step(chk) ^ v[i];
    bech32_encoding enc;
    if (chk == checksum_constant(BECH32_ENCODING_BECH32)) enc = BECH32_ENCODING_BECH32;
    else if (chk == checksum_constant(BECH32_ENCODING_BECH32M)) enc = BECH32_ENCODING_BECH32M;
    else return BECH32_ENCODING_NONE;

    std::memcpy(hrp, prefix, hrp_len);
    hrp[hrp_len] = 0;
    std::memcpy(data, v, values - CHECKSUM);
    *data_len = values - CHECKSUM;
    return enc;
}

extern "C" int segwit_addr_encode(char *output, const char *hrp, int witver, const uint8_t *witprog,
                                  size_t witprog_len) {
    if (!output || !hrp || !witprog || !valid_program(witver, witprog_len)) return 0;
    // One version value plus at most 64 groups: 40 bytes are 320 bits.
    uint8_t values[1 + (MAX_PROGRAM * 8 + 4) / 5];
    size_t n = 0;
    values[0] = static_cast<uint8_t>(witver);
    convert_bits(values + 1, &n, 5, witprog, witprog_len, 8, true);
    return bech32_encode(output, hrp, values, n + 1,
                         witver == 0 ? BECH32_ENCODING_BECH32 : BECH32_ENCODING_BECH32M);
}

extern "C" int segwit_addr_decode(int *witver, uint8_t *witprog, size_t *witprog_len, const char *hrp,
                                  const char *addr) {
    if (!witver || !witprog || !witprog_len || !hrp || !addr) return 0;
    char prefix[MAX_TEXT];
    uint8_t values[MAX_TEXT];
    size_t n = 0;
    const bech32_encoding enc = bech32_decode(prefix, values, &n, addr);
    // At least the version value must be present, and 65 values are the version plus the 64 groups
    // of a 40-byte program, which bounds what convert_bits writes below.
    if (enc == BECH32_ENCODING_NONE || n < 1 || n > 65) return 0;
    // The decoded prefix is in lower case, so an hrp with upper-case letters does not match.
    if (std::strcmp(prefix, hrp) != 0) return 0;
    const int version = values[0];
    if (version > MAX_VERSION) return 0;
    // Version 0 must come with Bech32 and every later version with Bech32m; a valid checksum of
    // the other kind is refused.
    if ((enc == BECH32_ENCODING_BECH32) != (version == 0)) return 0;

    uint8_t program[(65 * 5) / 8];
    size_t len = 0;
    if (!convert_bits(program, &len, 8, values + 1, n - 1, 5, false)) return 0;
    if (!valid_program(version, len)) return 0;
    std::memcpy(witprog, program, len);
    *witprog_len = len;
    *witver = version;
    return 1;
}
