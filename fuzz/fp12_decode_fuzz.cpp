// FP12 decoder on hostile bytes: never crash, never read past the input, and
// whatever decodes re-encodes to the same bytes; a decoded value times its
// inverse is one (or it is zero).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crypto/fp12.h"

using namespace quillon::crypto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> in(data, data + size);
    Fp12 f;
    if (fp12_from_bytes(f, in.data(), in.size()) != Status::ok) return 0;
    uint8_t out[576];
    fp12_to_bytes(out, f);
    if (std::memcmp(out, in.data(), sizeof out) != 0) abort();
    Fp12 one = fp12_mul(f, fp12_inv(f));
    if (!fp12_is_one(one) && !fp12_eq(f, fp12_zero())) abort();
    return 0;
}
