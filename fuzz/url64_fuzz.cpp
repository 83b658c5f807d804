// url64: decoding any text stays inside the reserved size; bytes round-trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/base64.h"
#include "codecs/url64.h"

namespace {

std::vector<char> decode(const std::string &text) {
    // Room for the bytes of the whole text and the zero stored after them, nothing more.
    std::vector<char> buf(static_cast<size_t>(B64decoded_len(static_cast<int>(std::strlen(text.c_str())))) + 1);
    const int n = U64decode(buf.data(), text.c_str());
    if (n < 0 || static_cast<size_t>(n) >= buf.size() || buf[static_cast<size_t>(n)] != 0) std::abort();
    buf.resize(static_cast<size_t>(n));
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::vector<char> any = decode(text);
    const int len = is_url64(text.c_str());
    if (len && any.size() != 3 * static_cast<size_t>(len) / 4) std::abort();

    std::string encoded(4 * size / 3 + 4, '\x5a');
    U64encode(encoded.data(), reinterpret_cast<const char *>(data), static_cast<int>(size));
    const size_t n = std::strlen(encoded.c_str());
    if (n != 4 * (size / 3) + (size % 3 ? size % 3 + 1 : 0)) std::abort();
    if (is_url64(encoded.c_str()) != static_cast<int>(n)) std::abort();
    const std::vector<char> back = decode(encoded);
    if (back.size() != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    return 0;
}
