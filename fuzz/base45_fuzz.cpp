// base45: text the test accepts decodes into the size it gives and, when the decoder accepts
// it too, encodes back to itself; bytes round-trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/base45.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The decoders see the text up to its first zero byte.
    const std::string bytes_in(reinterpret_cast<const char *>(data), size);
    const std::string text(bytes_in.c_str());
    const int n = is_base45(text.c_str());
    if (n >= 0) {
        std::vector<char> bytes(static_cast<size_t>(n));
        const int got = b45decode(bytes.data(), text.c_str());
        if (got >= 0) {
            if (got != n) std::abort();
            std::string again(static_cast<size_t>(b45encode(nullptr, bytes.data(), n)), '\0');
            b45encode(again.data(), bytes.data(), n);
            if (again.c_str() != text) std::abort();
        }
    }

    const int len = static_cast<int>(size);
    std::string encoded(static_cast<size_t>(b45encode(nullptr, reinterpret_cast<const char *>(data), len)), '\0');
    b45encode(encoded.data(), reinterpret_cast<const char *>(data), len);
    if (std::strlen(encoded.c_str()) + 1 != encoded.size()) std::abort();
    if (is_base45(encoded.c_str()) != len) std::abort();
    std::vector<char> back(size);
    if (b45decode(back.data(), encoded.c_str()) != len) std::abort();
    if (size && std::memcmp(back.data(), data, size) != 0) std::abort();
    return 0;
}
