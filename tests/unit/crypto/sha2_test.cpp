/*
 * Checks the SHA-2 code along two routes, the one-shot sha2 call and a Sha2 object fed in pieces,
 * by comparing hex text with known digests. Vectors come from symmetric.json, filtered down to
 * hash cases for three algorithms, while two longer messages are built inline. The remaining tests
 * cover reuse of one object after final and the mapping between digest sizes and kinds.
 */
#include "crypto/sha2.h"

#include <gtest/gtest.h>

#include <string>

#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;

namespace {

bool kind_of(const std::string& name, Sha2Kind& kind) {
    if (name == "sha256") kind = Sha2Kind::Sha256;
    else if (name == "sha384") kind = Sha2Kind::Sha384;
    else if (name == "sha512") kind = Sha2Kind::Sha512;
    else return false;
    return true;
}

// The last piece is cut to what is left, so 56 bytes in pieces of 5 make eleven full updates and
// one of 1 byte. piece must not be 0, or the loop would not advance; an empty message goes
// straight to final.
std::string stream_digest(Sha2Kind kind, const std::vector<uint8_t>& msg, size_t piece) {
    auto h = Sha2::create(kind);
    for (size_t at = 0; at < msg.size(); at += piece)
        h->update(msg.data() + at, std::min(piece, msg.size() - at));
    std::vector<uint8_t> out(h->size());
    h->final(out.data());
    return hex(out);
}

}  // namespace

TEST(Sha2, ReferenceDigestsOneShotAndStreamed) {
    auto v = testjson::load_vectors("symmetric.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        Sha2Kind kind;
        // The kind is still unset when kind_of refuses a name, so such a case has to be skipped
        // before anything reads it.
        if (c["op"].str() != "hash" || !kind_of(c["algorithm"].str(), kind)) continue;
        auto msg = unhex(c["message"].str());
        std::vector<uint8_t> out(sha2_size(kind));
        sha2(kind, msg.data(), msg.size(), out.data());
        EXPECT_EQ(hex(out), c["digest"].str()) << c["algorithm"].str() << " " << msg.size();
        // Pieces of 64 fill SHA-256 blocks exactly, 7 straddles block ends, and 200 exceeds even
        // the 128-byte block of SHA-384 and SHA-512.
        for (size_t piece : {1, 7, 64, 200}) EXPECT_EQ(stream_digest(kind, msg, piece), c["digest"].str());
        seen++;
    }
    // Keeps the test from passing when the filter above has skipped the whole file.
    EXPECT_GE(seen, 7);
}

TEST(Sha2, FipsLongMessages) {
    // FIPS 180-4 examples: the two-block message, and one million 'a'.
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    std::vector<uint8_t> m(two.begin(), two.end());
    EXPECT_EQ(stream_digest(Sha2Kind::Sha256, m, 5),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    std::vector<uint8_t> million(1000000, 'a');
    EXPECT_EQ(stream_digest(Sha2Kind::Sha256, million, 4096),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(stream_digest(Sha2Kind::Sha512, million, 1000),
              "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
              "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b");
}

TEST(Sha2, DigestRestartsTheSameAlgorithm) {
    // A second digest from the same object is again SHA-384, not SHA-512.
    const uint8_t abc[] = {'a', 'b', 'c'};
    for (Sha2Kind kind : {Sha2Kind::Sha256, Sha2Kind::Sha384, Sha2Kind::Sha512}) {
        auto h = Sha2::create(kind);
        std::vector<uint8_t> first(h->size()), second(h->size()), want(h->size());
        h->update(abc, 3);
        h->final(first.data());
        // No reset call comes in between: final itself has to put the initial state back.
        h->update(abc, 3);
        h->final(second.data());
        sha2(kind, abc, 3, want.data());
        EXPECT_EQ(hex(first), hex(want));
        EXPECT_EQ(hex(second), hex(want));
    }
}

TEST(Sha2, SizesAndSelection) {
    Sha2Kind k;
    EXPECT_TRUE(sha2_kind_for_size(48, k));
    EXPECT_EQ(k, Sha2Kind::Sha384);
    EXPECT_FALSE(sha2_kind_for_size(20, k));
    EXPECT_EQ(sha2_size(Sha2Kind::Sha512), 64u);
}
