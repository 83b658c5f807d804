// Return codes of the curve library's fallible routines.
#pragma once

namespace quillon::crypto {

enum : int {
    kOk = 0,
    kInvalidPublicKey = -2,
    kError = -3,
    kInvalidSignature = -4,
};

}  // namespace quillon::crypto
