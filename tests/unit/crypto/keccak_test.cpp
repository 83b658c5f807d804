/*
 * Checks SHA3-256, SHA3-512 and Keccak-256 against stored vectors, fixed digests and OpenSSL. The
 * helper digest runs a message through init, update and final in pieces of a given size, so one
 * expected value also shows that the way input is split makes no difference. Many lengths and
 * pieces lie around the block sizes, 136 bytes for the 256-bit kinds and 72 for SHA3-512, where
 * buffering and padding are easiest to get wrong.
 */
#include "crypto/keccak.h"

#include <gtest/gtest.h>

#include <string>

#include <openssl/evp.h>

#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;

namespace {

// The bytes run 3, 10, 17 and so on modulo 256; as 7 is odd, 256 of them pass before the sequence
// repeats.
std::vector<uint8_t> pattern(size_t len) {
    std::vector<uint8_t> m(len);
    for (size_t i = 0; i < len; i++) m[i] = uint8_t(3 + 7 * i);
    return m;
}

std::string digest(Sha3Kind kind, const std::vector<uint8_t>& msg, size_t piece) {
    Sha3 h;
    sha3_init(h, kind);
    // piece must not be 0, or at would stand still. The last piece is cut to what is left: 300
    // bytes in pieces of 136 go in as 136, 136 and 28. An empty message makes no update call at
    // all.
    for (size_t at = 0; at < msg.size(); at += piece) sha3_update(h, msg.data() + at, std::min(piece, msg.size() - at));
    // sha3_init has set size to the digest length, so the buffer fits what sha3_final writes.
    std::vector<uint8_t> out(h.size);
    sha3_final(h, out.data());
    return hex(out);
}

}  // namespace

TEST(Sha3, ReferenceDigests) {
    auto v = testjson::load_vectors("symmetric.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "hash") continue;
        const std::string& alg = c["algorithm"].str();
        if (alg != "sha3_256" && alg != "sha3_512") continue;
        Sha3Kind kind = alg == "sha3_256" ? Sha3Kind::Sha3_256 : Sha3Kind::Sha3_512;
        auto msg = unhex(c["message"].str());
        for (size_t piece : {1, 5, 72, 136, 1000}) EXPECT_EQ(digest(kind, msg, piece), c["digest"].str()) << alg;
        seen++;
    }
    EXPECT_GE(seen, 6);
}

TEST(Sha3, HighBytesAreUnsigned) {
    // 0x80 must be absorbed as the value 128, not as a sign-extended char.
    EXPECT_EQ(digest(Sha3Kind::Sha3_256, {0x80}, 1),
              "bc2071a4de846f285702447f2589dd163678e0972a8a1b0d28b04ed5c094547f");
}

TEST(Keccak256, KnownDigests) {
    struct Case {
        size_t len;
        const char* digest;
    };
    // Bytes (3 + 7 i) mod 256. 135 bytes leave one byte in the block, where the
    // domain byte and the closing bit share 0x81; 136 and 272 fill whole blocks.
    const Case cases[] = {
        {0, "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
        {1, "69c322e3248a5dfc29d73c5b0553b0185a35cd5bb6386747517ef7e53b15e287"},
        {72, "33d4abd4230f82bcce8d5d52bd7a70bf825811053a312318e6fd96e9a5d735d4"},
        {134, "0c00ddc2482876f8fa8cc91ed55deedf61049892967f383560faf8a5787f86c5"},
        {135, "00ef96af9cf4b24c7f269d922294444a197d0a33638c2e56634c57e892103a8f"},
        {136, "742061bcad767ed4c4f5883b1dcb1aad11afdcc140dc469d953759b127b9f9ed"},
        {137, "e3371f61e770abf254c34239c3b0099ad90594507415bc81dd0a10b9692bbf2a"},
        {271, "4401c4afbe16ff911bdbf2d38e556e5b861f3fdf0f9d4306b1c46f6ae4f73584"},
        {272, "ac141fd7b0a0ffcd2e967254d508da3ec616596493c36fa304425647d90e6de5"},
        {300, "fa75f2293be9f9a14dcdeeff53f7b91ff6a2b1331b13886e69077ab1cf8252a9"},
    };
    for (const auto& c : cases)
        for (size_t piece : {1, 3, 135, 136, 4096})
            EXPECT_EQ(digest(Sha3Kind::Keccak256, pattern(c.len), piece), c.digest) << c.len << "/" << piece;
    EXPECT_EQ(digest(Sha3Kind::Keccak256, {'a', 'b', 'c'}, 3),
              "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45");
    EXPECT_EQ(digest(Sha3Kind::Keccak256, std::vector<uint8_t>(135, 0xff), 135),
              "f1d6ccc06d572a1e3f4fb6320f8fd3a2e3f1044c45e4f5d863f5a1b6a0ec3b7c");
}

TEST(Keccak256, FinalRestartsAndOneShotAgrees) {
    Sha3 h;
    sha3_init(h, Sha3Kind::Keccak256);
    const uint8_t abc[] = {'a', 'b', 'c'};
    uint8_t first[32], second[32], one_shot[32];
    sha3_update(h, abc, 3);
    sha3_final(h, first);
    // After sha3_final the state must be ready for a new message of the same kind without another
    // sha3_init: length is back to 0, size is kept, and the second digest equals the first.
    EXPECT_EQ(h.length, 0u);
    EXPECT_EQ(h.size, 32u);
    sha3_update(h, abc, 3);
    sha3_final(h, second);
    keccak256(abc, 3, one_shot);
    EXPECT_EQ(hex(first, 32), hex(second, 32));
    EXPECT_EQ(hex(first, 32), hex(one_shot, 32));
    uint8_t s3[64];
    sha3_512(abc, 3, s3);
    EXPECT_EQ(hex(s3, 64),
              "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e"
              "10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0");
}

TEST(Sha3, AgreesWithOpenSslForEveryLengthUpTo600) {
    // 600 bytes go past four blocks of 136 and eight of 72, so a message ends at each position
    // within a block for both kinds.
    for (size_t len = 0; len <= 600; len++) {
        auto msg = pattern(len);
        for (Sha3Kind kind : {Sha3Kind::Sha3_256, Sha3Kind::Sha3_512}) {
            uint8_t want[64];
            unsigned int n = 0;
            ASSERT_EQ(EVP_Digest(msg.data(), len, want, &n, kind == Sha3Kind::Sha3_256 ? EVP_sha3_256() : EVP_sha3_512(),
                                 nullptr),
                      1);
            // The piece size moves from 1 to 97 with the length: 96 gives 97, 97 gives 1 again and
            // 200 gives 7.
            ASSERT_EQ(digest(kind, msg, 1 + len % 97), hex(want, n)) << len;
        }
    }
}
