// The precomputed hashes to G1: each point is what mapping its digest gives, bit for bit, and
// the start-up script's SALT digest is in the table, so a change of its texts cannot silently
// fall back to the slow path or keep a stale point.
#include <cstring>
#include <string>

#include "crypto/ecp.h"
#include "quillon_run.h"
#include "types/precomputed_points.h"

namespace {

using quillon::types::precomputed_mapit;
using quillon::types::precomputed_mapit_count;
using quillon::types::precomputed_mapit_digest;

std::string hex(const uint8_t *p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

TEST(PrecomputedPoints, EachPointIsTheMapOfItsDigest) {
    ASSERT_GT(precomputed_mapit_count(), 0u);
    for (size_t i = 0; i < precomputed_mapit_count(); i++) {
        auto d = precomputed_mapit_digest(i);
        const quillon::crypto::Ecp *known = precomputed_mapit(d.bytes, d.len);
        ASSERT_NE(known, nullptr) << i;
        quillon::crypto::Ecp mapped = quillon::crypto::ecp_mapit(d.bytes, d.len);
        // The same representation, not only the same point: nothing downstream may differ.
        EXPECT_EQ(std::memcmp(known, &mapped, sizeof mapped), 0) << i;
        uint8_t a[97], b[97];
        size_t na = quillon::crypto::ecp_to_bytes(a, *known, false);
        size_t nb = quillon::crypto::ecp_to_bytes(b, mapped, false);
        EXPECT_EQ(hex(a, na), hex(b, nb)) << i;
    }
}

TEST(PrecomputedPoints, OtherDigestsAreNotInTheTable) {
    uint8_t zero[64] = {};
    EXPECT_EQ(precomputed_mapit(zero, sizeof zero), nullptr);
    auto d = precomputed_mapit_digest(0);
    EXPECT_EQ(precomputed_mapit(d.bytes, d.len - 1), nullptr);
    uint8_t changed[64];
    std::memcpy(changed, d.bytes, sizeof changed);
    changed[63] ^= 1;
    EXPECT_EQ(precomputed_mapit(changed, sizeof changed), nullptr);
}

TEST(PrecomputedPoints, TheStartupSaltDigestIsInTheTable) {
    quill_context *ctx = testrun::start("verbose=0");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(testrun::lua(ctx, "SALT_DIGEST = sha512(O.from_string(QUILLON_ATTRIBUTION .. "
                                "QUILLON_LICENSE_NOTICE)):hex() "
                                "SALT_HEX = SALT:octet():hex()"),
              "");
    auto d = precomputed_mapit_digest(0);
    EXPECT_EQ(testrun::global(ctx, "SALT_DIGEST"), hex(d.bytes, d.len));
    uint8_t enc[97];
    size_t n = quillon::crypto::ecp_to_bytes(enc, quillon::crypto::ecp_mapit(d.bytes, d.len), true);
    EXPECT_EQ(testrun::global(ctx, "SALT_HEX"), hex(enc, n));
    testrun::finish(ctx);
}

}  // namespace
