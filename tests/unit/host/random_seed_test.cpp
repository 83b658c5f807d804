// The operating system's entropy source and the interpreter's string-hash seed.
#include <vector>

#include "crypto/csprng.h"
#include "lstate.h"
#include "quillon_run.h"

namespace {

// Fills buffers from the operating system's entropy source, from an empty request to one of more
// than 32 MiB, and compares two fills of the same length. Short lengths are left out of that
// comparison, because two single random bytes are equal once in 256 tries. The second test seeds a
// run and a local generator alike and expects the interpreter's hash seed to be the generator's
// first four bytes.
TEST(Randombytes, FillsAnyLength) {
    EXPECT_EQ(quill_randombytes(nullptr, 0), 0);
    for (size_t n : {size_t{1}, size_t{60}, size_t{33554431} + 5}) {
        std::vector<uint8_t> a(n, 0), b(n, 0);
        ASSERT_EQ(quill_randombytes(a.data(), n), 0);
        ASSERT_EQ(quill_randombytes(b.data(), n), 0);
        if (n >= 60) {
            EXPECT_NE(a, b);
        }
        if (n > 1000) {
            size_t zeros = 0;
            for (size_t i = n - 1000; i < n; i++) zeros += a[i] == 0;
            EXPECT_LT(zeros, 20u) << "the tail past the first request is filled too";
        }
    }
}

TEST(StringHashSeed, ComesFromTheGenerator) {
    std::string seed(128, '3');
    std::string conf = "rngseed=hex:" + seed;
    quill_context *ctx = testrun::start(conf.c_str());
    ASSERT_NE(ctx, nullptr);

    quillon::crypto::Csprng rng{};
    // The 128 hex digits '3' of the configuration are these 64 bytes of 0x33.
    std::vector<uint8_t> raw(64, 0x33);
    quillon::crypto::rand_seed(rng, raw.data(), raw.size());
    uint8_t b[4];
    quillon::crypto::rand_bytes(rng, b, 4);
    // The bytes are joined with the lowest first. The cast keeps the top byte from being shifted
    // into the sign bit of an int.
    unsigned expected = b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24;
    EXPECT_EQ(G(ctx->lua)->seed, expected);
    testrun::finish(ctx);
}

}  // namespace
