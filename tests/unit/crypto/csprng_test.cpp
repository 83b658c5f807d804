/*
 * Seeds a generator, reads its stream and compares the bytes with vectors from csprng.json or with
 * fixed hex. Seeding comes before reading in each test, and output depends on every earlier read,
 * so a fresh generator is built for each vector. Single-byte and block reads must draw on one
 * shared stream.
 */
#include "crypto/csprng.h"

#include <gtest/gtest.h>

#include "json_lite.h"

using namespace quillon::crypto;

TEST(Csprng, ReproducesReferenceStreams) {
    auto v = testjson::load_vectors("csprng.json");
    int streams = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "rand_byte_stream") continue;
        auto seed = testjson::unhex(c["seed"].str());
        auto want = testjson::unhex(c["bytes"].str());
        Csprng rng;
        rand_seed(rng, seed.data(), seed.size());
        std::vector<uint8_t> got(want.size());
        rand_bytes(rng, got.data(), got.size());
        EXPECT_EQ(testjson::hex(got), testjson::hex(want)) << c["seed"].str();
        streams++;
    }
    // Without a matching vector the loop checks nothing, so an empty or renamed set fails here.
    EXPECT_GT(streams, 0);
}

TEST(Csprng, KnownFirstBlockForCountingSeed) {
    uint8_t seed[64];
    for (int i = 0; i < 64; i++) seed[i] = uint8_t(i);
    Csprng rng;
    rand_seed(rng, seed, sizeof seed);
    uint8_t out[32];
    rand_bytes(rng, out, 32);
    EXPECT_EQ(testjson::hex(out, 32), "a198b80b57e36ce01d9783b602da30db8e9c73a22ce2314b5df1f14805ade6a6");
}

TEST(Csprng, CleanedGeneratorIsAllZero) {
    Csprng rng;
    uint8_t seed[1] = {7};
    rand_seed(rng, seed, 1);
    rand_clean(rng);
    for (int i = 0; i < 32; i++) EXPECT_EQ(rand_byte(rng), 0);
}

TEST(Csprng, ReadsOfAnySizeFollowTheSameStream) {
    // Byte-at-a-time and block reads interleaved, crossing pool boundaries at
    // every offset, give the reference stream.
    auto v = testjson::load_vectors("csprng.json");
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "rand_byte_stream") continue;
        auto seed = testjson::unhex(c["seed"].str());
        auto want = testjson::unhex(c["bytes"].str());
        Csprng rng;
        rand_seed(rng, seed.data(), seed.size());
        std::vector<uint8_t> got;
        // Step sizes run from 0 to 69 and wrap: step 1 reads one byte singly, step 2 a block of
        // two, step 70 an empty block. The zero-length reads must leave the stream where it is,
        // and std::min stops exactly at the reference length.
        size_t step = 0;
        while (got.size() < want.size()) {
            const size_t n = std::min<size_t>(step % 70, want.size() - got.size());
            if (step % 2) {
                for (size_t i = 0; i < n; i++) got.push_back(rand_byte(rng));
            } else {
                std::vector<uint8_t> chunk(n);
                rand_bytes(rng, chunk.data(), n);
                got.insert(got.end(), chunk.begin(), chunk.end());
            }
            step++;
        }
        EXPECT_EQ(testjson::hex(got), testjson::hex(want));
    }
}
