// base58: any text decodes without writing outside the destination, with the reservation the
// OCTET reader makes and the size asked for when that is too small; accepted text encodes back
// to itself; bytes round-trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/base58.h"

namespace {

bool decode(const std::string &text, std::vector<uint8_t> &out) {
    std::vector<uint8_t> buf((text.size() + 3) / 4 * 3);
    size_t size = buf.size();
    if (!b58tobin(buf.data(), &size, text.c_str(), text.size())) {
        if (size == buf.size()) return false;  // not base58
        if (size < buf.size() || size > text.size()) std::abort();
        buf.assign(size, 0);
        if (!b58tobin(buf.data(), &size, text.c_str(), text.size())) std::abort();
    }
    if (size > buf.size()) std::abort();
    out.assign(buf.end() - static_cast<std::ptrdiff_t>(size), buf.end());
    return true;
}

std::string encode(const uint8_t *data, size_t size) {
    std::vector<char> text(2 * size + 2);
    size_t n = text.size();
    if (!b58enc(text.data(), &n, data, size)) std::abort();
    if (n != std::strlen(text.data()) + 1) std::abort();
    return text.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) return 0;  // quadratic: keep runs fast
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<uint8_t> bytes;
    const bool valid = std::strlen(text.c_str()) == size && is_base58(text.c_str()) == static_cast<int>(size);
    if (decode(text, bytes) != (valid || size == 0)) std::abort();
    if (valid && encode(bytes.data(), bytes.size()) != text) std::abort();

    const std::string encoded = encode(data, size);
    std::vector<uint8_t> back;
    if (!decode(encoded, back) || back.size() != size || (size && std::memcmp(back.data(), data, size) != 0))
        std::abort();
    return 0;
}
