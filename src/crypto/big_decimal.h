// Decimal text of Big values.
#pragma once

#include <cstddef>
#include <string>

#include "big.h"

namespace quillon::crypto {

// Parses `len` characters of decimal digits, most significant first, with no sign,
// blank or separator; the empty text gives zero. not_a_number at the first character
// outside '0'..'9' (its index in *bad_at when bad_at is given); overflow when the value
// reaches 2^384, the width of a Big's bytes.
Status big_from_decimal(Big& r, const char* text, size_t len, size_t* bad_at = nullptr);

// The decimal digits of a, most significant first, without leading zeros ("0" for
// zero). Bits above 2^384 count.
std::string big_to_decimal(const Big& a);

}  // namespace quillon::crypto
