// Statistics of an OCTET's bytes: byte frequencies, Shannon entropy, Hamming distances.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "types/octet_internal.h"

namespace quillon::octet_binding {

namespace {

std::array<int, 256> byte_counts(const octet *o) {
    std::array<int, 256> counts{};
    for (int k = 0; k < o->len; k++) counts[static_cast<unsigned char>(o->val[k])]++;
    return counts;
}

}  // namespace

int entropy_bytefreq(lua_State *L) {
    std::array<int, 256> counts = byte_counts(o_arg(L, 1));
    lua_createtable(L, 256, 0);
    for (int v = 0; v < 256; v++) {
        lua_pushinteger(L, counts[v]);
        lua_rawseti(L, -2, v + 1);
    }
    return 1;
}

// H / log2(n), log2(n) and H, where H = -sum p log2 p over the n byte values present. IEEE
// arithmetic decides the degenerate cases: an empty value gives (0, -inf, -0), a single
// repeated byte (NaN, 0, -0).
int entropy(lua_State *L) {
    const octet *o = o_arg(L, 1);
    std::array<int, 256> counts = byte_counts(o);
    lua_Number sum = 0;
    int present = 0;
    for (int count : counts) {
        if (count == 0) continue;
        present++;
        double p = static_cast<double>(count) / o->len;
        sum += static_cast<lua_Number>(p * std::log2(p));
    }
    lua_Number h = -sum;
    double bits = std::log2(static_cast<double>(present));
    lua_pushnumber(L, static_cast<lua_Number>(h / bits));
    lua_pushnumber(L, static_cast<lua_Number>(bits));
    lua_pushnumber(L, h);
    return 3;
}

int bitshift_hamming_distance(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    if (a->len != b->len) {
        error(L, "Cannot measure hamming distance of octets of different lengths");
        lerror(L, "execution aborted");
    }
    int distance = 0;
    for (int k = 0; k < a->len; k++)
        distance += std::popcount(static_cast<unsigned>(static_cast<unsigned char>(a->val[k] ^ b->val[k])));
    lua_pushinteger(L, distance);
    return 1;
}

// Counts whole 8-byte words of the common length only; the bytes after the last whole word
// are not counted.
int popcount_hamming_distance(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    int words = std::min(a->len, b->len) / 8;
    int distance = 0;
    for (int w = 0; w < words; w++) {
        uint64_t x, y;
        std::memcpy(&x, a->val + 8 * w, 8);
        std::memcpy(&y, b->val + 8 * w, 8);
        distance += std::popcount(x ^ y);
    }
    lua_pushinteger(L, distance);
    return 1;
}

}  // namespace quillon::octet_binding
