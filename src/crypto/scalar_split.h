// Scalars for the four-way endomorphism methods of G2 and GT (internal).
// On G2 and GT the p-power map acts as u, so with |u| = 0xd201000000010000
// a scalar e is used as e mod r = d0 + d1·|u| + d2·|u|^2 + d3·|u|^3.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::crypto::detail {

// The four 64-bit digits of e mod r (e big-endian, `len` bytes, any length).
// The time depends on `len` only.
void split_mod_r_base_u(uint64_t d[4], const uint8_t* e, size_t len);

}  // namespace quillon::crypto::detail
