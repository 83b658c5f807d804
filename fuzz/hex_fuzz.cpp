// hex: any text is safe to decode; accepted text round-trips in lower case; bytes round-trip.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/hex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);

    // Decoding trusts its caller, but must not go past the terminator of any text.
    std::vector<char> any(text.size() / 2 + 1);
    if (hex2buf(any.data(), text.c_str()) > static_cast<int>(std::strlen(text.c_str()) / 2)) std::abort();

    const int len = is_hex(text.c_str());
    if (len) {
        std::vector<char> bytes(static_cast<size_t>(len) / 2);
        if (hex2buf(bytes.data(), text.c_str()) != len / 2) std::abort();
        std::string back(static_cast<size_t>(len) + 1, '\0');
        buf2hex(back.data(), bytes.data(), len / 2);
        for (int i = 0; i < len; i++)
            if (back[i] != std::tolower(static_cast<unsigned char>(text[i]))) std::abort();
    }

    std::string hex(2 * size + 1, '\0');
    buf2hex(hex.data(), reinterpret_cast<const char *>(data), static_cast<int64_t>(size));
    if (is_hex(hex.c_str()) != static_cast<int>(2 * size)) std::abort();
    std::vector<char> back(size);
    if (hex2buf(back.data(), hex.c_str()) != static_cast<int>(size)) std::abort();
    if (size && std::memcmp(back.data(), data, size) != 0) std::abort();
    return 0;
}
