// G1 decoder and validation on hostile bytes: never crash, never read past the
// input, and whatever decodes re-encodes to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crypto/ecp.h"

using namespace quillon::crypto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A private copy, so a read past its end is an ASan error even when the
    // fuzzer's buffer is larger.
    std::vector<uint8_t> in(data, data + size);
    Ecp p;
    bool ok = ecp_from_bytes(p, in.data(), in.size()) == Status::ok;
    Status valid = ecp_validate(in.data(), in.size());
    if (!ok) {
        if (valid != Status::invalid_public_key) abort();
        return 0;
    }
    if (!ecp_on_curve(p)) abort();
    uint8_t out[97];
    size_t n = ecp_to_bytes(out, p, in.size() != kEcpUncompressedBytes);
    if (n != in.size() || std::memcmp(out, in.data(), n) != 0) abort();
    if (ecp_is_inf(p) && valid != Status::invalid_public_key) abort();
    return 0;
}
