// Bech32 and segwit addresses: any text is read safely; accepted text writes back to its
// lower-case form; programs round-trip.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codecs/segwit_addr.h"

namespace {

std::string lower(const std::string &s) {
    std::string out = s;
    for (auto &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The decoders see the text up to its first zero byte.
    const std::string bytes_in(reinterpret_cast<const char *>(data), size);
    const std::string text(bytes_in.c_str());

    char hrp[84];
    uint8_t values[82];
    size_t n = 0;
    const bech32_encoding enc = bech32_decode(hrp, values, &n, text.c_str());
    if (enc != BECH32_ENCODING_NONE) {
        char out[91];
        if (!bech32_encode(out, hrp, values, n, enc) || out != lower(text)) std::abort();
    }
    for (const char *prefix : {"bc", "tb"}) {
        int version = -1;
        uint8_t prog[40];
        size_t len = 0;
        if (segwit_addr_decode(&version, prog, &len, prefix, text.c_str())) {
            char out[2 + 73];
            if (!segwit_addr_encode(out, prefix, version, prog, len) || out != lower(text)) std::abort();
        }
    }

    // The first byte picks a version, the rest is the program.
    if (size >= 1) {
        const int version = data[0] % 17;
        const size_t len = size - 1;
        char out[2 + 73];
        const bool ok = segwit_addr_encode(out, "tb", version, data + 1, len);
        const bool valid = version == 0 ? (len == 20 || len == 32) : (len >= 2 && len <= 40);
        if (ok != valid) std::abort();
        if (ok) {
            int v = -1;
            uint8_t prog[40];
            size_t plen = 0;
            if (!segwit_addr_decode(&v, prog, &plen, "tb", out) || v != version || plen != len ||
                std::memcmp(prog, data + 1, len) != 0)
                std::abort();
        }
    }
    return 0;
}
