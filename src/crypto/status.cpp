/*
 * Maps each status to a fixed string literal, so callers may keep the pointer and must not free
 * it.
 */
#include "status.h"

namespace quillon::crypto {

const char* status_text(Status s) {
    // There is no default case, so compilers that check enum switches can warn when a new Status
    // lacks its text.
    switch (s) {
        case Status::ok: return "ok";
        case Status::invalid_public_key: return "invalid public key";
        case Status::error: return "operation failed";
        case Status::invalid_signature: return "invalid signature";
        case Status::overflow: return "result too large for the number";
        case Status::negative: return "result would be negative";
        case Status::zero_modulus: return "modulus is zero";
        case Status::even_modulus: return "modulus is even";
        case Status::not_invertible: return "value is not invertible modulo the modulus";
        case Status::too_long: return "too many bytes for the number";
        case Status::not_a_number: return "string is not a number";
        case Status::invalid_encoding: return "invalid encoding";
        case Status::no_square_root: return "no square root";
    }
    // Reached only by an integer cast to Status that matches no enumerator, such as -1.
    return "unknown error";
}

}  // namespace quillon::crypto
