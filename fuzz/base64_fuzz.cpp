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
    octet w{0, capacity, buf.data()};
    OCT_frombase64(&w, text.c_str());
    if (w.len < 0 || w.len > capacity) std::abort();
    buf.resize(static_cast<size_t>(w.len));
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const int capacity = size ? data[0] % 64 : 0;
    decode(text, capacity);
    if (const int len = is_base64(text.c_str())) decode(text, B64decoded_len(len));

    std::string buf(reinterpret_cast<const char *>(data), size);
    octet w{static_cast<int>(size), static_cast<int>(size), buf.data()};
    std::string encoded(static_cast<size_t>(B64encoded_len(w.len)), '\x5a');
    OCT_tobase64(encoded.data(), &w);
    if (std::strlen(encoded.c_str()) + 1 != encoded.size()) std::abort();
    if (size && is_base64(encoded.c_str()) == 0) std::abort();
    const std::vector<char> back = decode(encoded, 3 * static_cast<int>(encoded.size()));
    if (back.size() != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    return 0;
}
