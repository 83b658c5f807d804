// base64: decoding any text stays inside the octet's capacity; accepted text decodes into the
// reserved size; bytes round-trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/base64.h"

namespace {

// Decodes into a buffer of exactly `capacity` bytes, so any write past it is caught.
std::vector<char> decode(const std::string &text, int capacity) {
    std::vector<char> buf(static_cast<size_t>(capacity));
    const size_t n = base64_decode(reinterpret_cast<uint8_t *>(buf.data()), buf.size(), text.c_str());
    if (n > buf.size()) std::abort();
    buf.resize(n);
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const int capacity = size ? data[0] % 64 : 0;
    decode(text, capacity);
    if (const int len = is_base64(text.c_str())) decode(text, B64decoded_len(len));

    std::string encoded(static_cast<size_t>(B64encoded_len(static_cast<int>(size))), '\x5a');
    base64_encode(encoded.data(), data, size);
    if (std::strlen(encoded.c_str()) + 1 != encoded.size()) std::abort();
    if (size && is_base64(encoded.c_str()) == 0) std::abort();
    const std::vector<char> back = decode(encoded, 3 * static_cast<int>(encoded.size()));
    if (back.size() != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    return 0;
}
