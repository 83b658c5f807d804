/*
 * Checks RIPEMD-160 against published digests, a vector file and a second way of computing it. The
 * state is set up by RMD160_init, fed by RMD160_process, which takes a whole message and pads it,
 * and read out by RMD160_hash, which also resets it for the next message. The padding test
 * replaces the process call with RMD160_compress for full blocks and RMD160_finish for the rest,
 * and expects the same digest.
 */
#include "codecs/ripemd160.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_lite.h"

namespace {

std::string rmd160(const std::string &message) {
    rmd160_state s;
    RMD160_init(&s);
    RMD160_process(&s, reinterpret_cast<const uint8_t *>(message.data()), static_cast<uint32_t>(message.size()));
    uint8_t digest[20];
    RMD160_hash(&s, digest);
    return testjson::hex(digest, 20);
}

// The digests published with the algorithm.
TEST(Ripemd160, PublishedDigests) {
    // The message of a million bytes is exactly 15625 blocks of 64, so its padding fills a block
    // of its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
        {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
        {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "b0e20b6e3116640286ed3a87a5713079b21f5189"},
        {"1234567890123456789012345678901234567890" "1234567890123456789012345678901234567890",
         "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
        {std::string(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
    };
    for (const auto &[message, digest] : cases) EXPECT_EQ(rmd160(message), digest) << message.substr(0, 20);
}

TEST(Ripemd160, ReferenceVectors) {
    const auto v = testjson::load_vectors("codecs.json");
    for (const auto &c : v["ripemd160"].items) {
        const auto bytes = testjson::unhex(c["hex"].str());
        EXPECT_EQ(rmd160(std::string(bytes.begin(), bytes.end())), c["digest"].str());
    }
}

// Lengths around the block and padding edges, against a digest computed block by block with
// compress and finish.
TEST(Ripemd160, FinishMatchesProcessAtEveryPaddingEdge) {
    std::string message;
    // The factor 31 is odd, so the 200 bytes all differ and a block or byte read from the wrong
    // place changes the digest.
    for (int i = 0; i < 200; i++) message += static_cast<char>(i * 31 + 7);
    // Padding needs one marker byte and 8 length bytes: a tail of 55 still fits in one block,
    // while 56 needs another. 119 and 120 are the same edge after one full block.
    for (size_t n : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 200}) {
        rmd160_state s;
        RMD160_init(&s);
        const auto *p = reinterpret_cast<const uint8_t *>(message.data());
        for (size_t off = 0; off + 64 <= n; off += 64) {
            // Each block goes in as sixteen little-endian words, the byte order of RIPEMD-160.
            uint32_t x[16];
            for (int i = 0; i < 16; i++)
                x[i] = uint32_t{p[off + 4 * i]} | uint32_t{p[off + 4 * i + 1]} << 8 |
                       uint32_t{p[off + 4 * i + 2]} << 16 | uint32_t{p[off + 4 * i + 3]} << 24;
            RMD160_compress(&s, x);
        }
        // The pointer is at the tail but the length is that of the whole message: for n = 119 the
        // data starts at 64, with 55 bytes left.
        RMD160_finish(&s, p + (n & ~size_t{63}), static_cast<uint32_t>(n), 0);
        uint8_t digest[20];
        RMD160_hash(&s, digest);
        EXPECT_EQ(testjson::hex(digest, 20), rmd160(message.substr(0, n))) << n;
    }
}

TEST(Ripemd160, HashResetsTheState) {
    rmd160_state s;
    RMD160_init(&s);
    uint8_t first[20], second[20];
    RMD160_process(&s, reinterpret_cast<const uint8_t *>("abc"), 3);
    RMD160_hash(&s, first);
    // No RMD160_init here: the second message relies on the reset done by the hash call before it.
    RMD160_process(&s, reinterpret_cast<const uint8_t *>("abc"), 3);
    RMD160_hash(&s, second);
    EXPECT_EQ(testjson::hex(first, 20), testjson::hex(second, 20));
    EXPECT_EQ(testjson::hex(first, 20), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
}

}  // namespace
