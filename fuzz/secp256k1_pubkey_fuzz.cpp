// Public-key parsing: any bytes may arrive as a key. Checks that every routine
// that reads a key agrees on which keys are valid, and that a valid key's X is
// what multiplying it by 1 gives.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "crypto/secp256k1_keys.h"
#include "harness.h"

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;

namespace {

using fuzzing::check;

const uint8_t kGenerator[33] = {0x02, 0x79, 0xbe, 0x66, 0x7e, 0xf9, 0xdc, 0xbb, 0xac, 0x55, 0xa0,
                                0x62, 0x95, 0xce, 0x87, 0x0b, 0x07, 0x02, 0x9b, 0xfc, 0xdb, 0x2d,
                                0xce, 0x28, 0xd9, 0x59, 0xf2, 0x81, 0x5b, 0x16, 0xf8, 0x17, 0x98};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool valid = validate_public_key(data, size) == Status::ok;
    const bool shaped = (size == 33 && (data[0] == 2 || data[0] == 3)) || (size == 65 && data[0] == 4);
    check(!valid || shaped);

    uint8_t one[32] = {0};
    one[31] = 1;
    uint8_t z[32];
    const Status dh = shared_secret(one, sizeof one, data, size, z);
    check((dh == Status::ok) == valid);
    if (valid) check(std::memcmp(z, data + 1, 32) == 0);

    uint8_t sum[65];
    const Status add = add_public_keys(data, size, kGenerator, sizeof kGenerator, sum);
    check(valid ? add != Status::invalid_public_key : add == Status::invalid_public_key);
    if (add == Status::ok) check(validate_public_key(sum, sizeof sum) == Status::ok);

    if (valid && size == 65) {
        // The compressed form of a valid key is valid, and names the same X.
        uint8_t compressed[33];
        compressed[0] = uint8_t(0x02 | (data[64] & 1));
        std::memcpy(compressed + 1, data + 1, 32);
        check(validate_public_key(compressed, sizeof compressed) == Status::ok);
        uint8_t hybrid[65];
        std::memcpy(hybrid, data, 65);
        hybrid[0] = uint8_t(0x06 | (data[64] & 1));
        check(validate_public_key(hybrid, sizeof hybrid) == Status::invalid_public_key);
    }
    return 0;
}
