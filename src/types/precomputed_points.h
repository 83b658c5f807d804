// Hashes to G1 that every run's start-up makes (the domain-separation point of the
// zero-knowledge challenges), precomputed: mapping a digest costs a square root and a
// multiplication by the cofactor, which every run would otherwise pay before its script.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/ecp.h"

namespace quillon::types {

// The point ecp_mapit gives for the 64-byte digest h when h is one of the table's digests,
// else null. The points are decoded once per process.
const crypto::Ecp *precomputed_mapit(const uint8_t *h, size_t len);

// The table's digests, for the test that maps each of them again.
struct PrecomputedDigest {
    const uint8_t *bytes;
    size_t len;
};
size_t precomputed_mapit_count();
PrecomputedDigest precomputed_mapit_digest(size_t i);

}  // namespace quillon::types
