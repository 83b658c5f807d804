// G2 decoder on hostile bytes: never crash, never read past the input, and
// whatever decodes re-encodes to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crypto/ecp2.h"

using namespace quillon::crypto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> in(data, data + size);
    Ecp2 p;
    if (ecp2_from_bytes(p, in.data(), in.size()) != Status::ok) return 0;
    if (!ecp2_on_curve(p)) abort();
    uint8_t out[192];
    size_t n = ecp2_to_bytes(out, p);
    if (n != in.size() || std::memcmp(out, in.data(), n) != 0) abort();
    return 0;
}
