/*
 * Computes RIPEMD-160 over a message held in one buffer. The chaining words in the state link the
 * steps: RMD160_init sets them, RMD160_process compresses the full blocks and has RMD160_finish
 * pad the rest, and RMD160_hash writes them out and starts afresh. Because RMD160_process already
 * closes the message, a second call before RMD160_hash does not continue it. RMD160_compress works
 * on words, so byte order is settled outside it, in load_le and on output.
 */
#include "codecs/ripemd160.h"

#include <cstring>

namespace {

constexpr uint32_t INITIAL[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};

// Message word order and rotation amounts of the five rounds, left and right lines.
constexpr uint8_t RL[80] = {0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                            10, 6, 15, 3,  12, 0,  9,  5,  2,  14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                            2,  7, 0,  6,  13, 11, 5,  12, 1,  9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                            14, 5, 6,  2,  4,  0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
constexpr uint8_t RR[80] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,
                            0,  13, 5,  10, 14, 15, 8,  12, 4, 9,  1,  2,  15, 5,  1,  3,  7,  14, 6,  9,
                            11, 8,  12, 2,  10, 0,  4,  13, 8,  6,  4,  1,  3,  11, 15, 0,  5,  12, 2,  13,
                            9,  7,  10, 14, 12, 15, 10, 4,  1,  5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr uint8_t SL[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                            11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                            14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                            8,  6,  5,  12, 9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t SR[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
                            12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
                            12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
                            12, 5,  15, 8,  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t KL[5] = {0x00000000u, 0x5a827999u, 0x6ed9eba1u, 0x8f1bbcdcu, 0xa953fd4eu};
// The right line takes the round functions in reverse order, so its zero constant stands last,
// beside the plain XOR that the left line uses first.
constexpr uint32_t KR[5] = {0x50a28be6u, 0x5c4dd124u, 0x6d703ef3u, 0x7a6d76e9u, 0x00000000u};

// Needs n from 1 to 31, since a shift by 32 is undefined; the rotation tables hold 5 to 15.
constexpr uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The round function j (0..4): f, g, h, i, j of the algorithm.
constexpr uint32_t boolean(int j, uint32_t x, uint32_t y, uint32_t z) {
    switch (j) {
        case 0: return x ^ y ^ z;
        case 1: return (x & y) | (~x & z);
        case 2: return (x | ~y) ^ z;
        case 3: return (x & z) | (y & ~z);
        default: return x ^ (y | ~z);
    }
}

uint32_t load_le(const uint8_t *p) {
    // Assembling the word by shifts gives the same value on any host and needs no alignment of p.
    // Widening first keeps the shift by 24 out of signed int.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void compress_bytes(rmd160_state *state, const uint8_t *block) {
    uint32_t x[16];
    for (int i = 0; i < 16; i++) x[i] = load_le(block + 4 * i);
    RMD160_compress(state, x);
}

}  // namespace

extern "C" void RMD160_init(rmd160_state *state) { std::memcpy(state->h, INITIAL, sizeof INITIAL); }

extern "C" void RMD160_compress(rmd160_state *state, const uint32_t block[16]) {
    uint32_t *h = state->h;
    uint32_t al = h[0], bl = h[1], cl = h[2], dl = h[3], el = h[4];
    uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
    for (int i = 0; i < 80; i++) {
        const int round = i / 16;
        uint32_t t = rol(al + boolean(round, bl, cl, dl) + block[RL[i]] + KL[round], SL[i]) + el;
        // The order matters: each variable is read before it is overwritten, and t was computed
        // from the old values.
        al = el, el = dl, dl = rol(cl, 10), cl = bl, bl = t;
        t = rol(ar + boolean(4 - round, br, cr, dr) + block[RR[i]] + KR[round], SR[i]) + er;
        ar = er, er = dr, dr = rol(cr, 10), cr = br, br = t;
    }
    // Both lines are folded crosswise into the old chaining words. The new h[0] waits in t because
    // h[4] still needs the old h[0].
    const uint32_t t = h[1] + cl + dr;
    h[1] = h[2] + dl + er;
    h[2] = h[3] + el + ar;
    h[3] = h[4] + al + br;
    h[4] = h[0] + bl + cr;
    h[0] = t;
}

extern "C" void RMD160_finish(rmd160_state *state, const uint8_t *last, uint32_t lswlen, uint32_t mswlen) {
    uint8_t block[64] = {};
    const uint32_t rest = lswlen & 63;
    if (rest) std::memcpy(block, last, rest);
    block[rest] = 0x80;
    // With rest 55 the 0x80 byte still leaves bytes 56 to 63 for the bit count. From 56 on it does
    // not, so the count goes into one more block, cleared first.
    if (rest > 55) {
        compress_bytes(state, block);
        std::memset(block, 0, sizeof block);
    }
    // The byte count times 8 as a 64-bit number: the top three bits of lswlen move into high, so
    // 0x20000000 bytes give low 0 and high 1.
    const uint32_t low = lswlen << 3, high = (lswlen >> 29) | (mswlen << 3);
    for (int i = 0; i < 4; i++) {
        block[56 + i] = static_cast<uint8_t>(low >> (8 * i));
        block[60 + i] = static_cast<uint8_t>(high >> (8 * i));
    }
    compress_bytes(state, block);
}

extern "C" void RMD160_process(rmd160_state *state, const uint8_t *message, uint32_t length) {
    const uint8_t *p = message;
    for (uint32_t n = length; n >= 64; n -= 64, p += 64) compress_bytes(state, p);
    // For 130 bytes the loop has compressed two blocks, p stands at byte 128, and 130 & 63 = 2
    // bytes remain for the closing step.
    RMD160_finish(state, p, length, 0);
}

extern "C" void RMD160_hash(rmd160_state *state, uint8_t digest[20]) {
    for (int i = 0; i < 5; i++)
        for (int b = 0; b < 4; b++) digest[4 * i + b] = static_cast<uint8_t>(state->h[i] >> (8 * b));
    RMD160_init(state);
}
