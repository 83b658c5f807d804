/*
 * Compares HMAC over SHA-256, SHA-384 and SHA-512 with stored vectors and with cases from RFC
 * 4231, then probes the rule for long keys and empty input. The helper tag sizes the output from
 * the hash kind and returns hex, so results can be compared as text. The stored cases run as
 * SHA-256 or SHA-512; SHA-384 is covered by the RFC cases alone.
 */
#include "crypto/hmac.h"

#include <gtest/gtest.h>

#include <string>

#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;

namespace {

std::string tag(Sha2Kind kind, const std::vector<uint8_t>& key, const std::vector<uint8_t>& msg) {
    // hmac is given no output size and writes a full digest, so out must have room for 32, 48 or
    // 64 bytes, depending on the kind.
    std::vector<uint8_t> out(sha2_size(kind));
    EXPECT_EQ(hmac(kind, key.data(), key.size(), msg.data(), msg.size(), out.data()), Status::ok);
    return hex(out);
}

}  // namespace

TEST(Hmac, ReferenceTags) {
    auto v = testjson::load_vectors("symmetric.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "hmac") continue;
        // Any name but sha512 is taken as SHA-256, so a vector for another hash would fail on its
        // tag instead of being skipped.
        Sha2Kind kind = c["hash"].str() == "sha512" ? Sha2Kind::Sha512 : Sha2Kind::Sha256;
        EXPECT_EQ(tag(kind, unhex(c["key"].str()), unhex(c["message"].str())), c["tag"].str());
        seen++;
    }
    // Keeps the test from passing on a file in which no case has the op hmac.
    EXPECT_GE(seen, 7);
}

TEST(Hmac, Rfc4231) {
    struct Case {
        // The RFC's own numbering, printed on failure; 3 and 5 are not in the table.
        int number;
        const char *key, *msg, *sha256, *sha384, *sha512;
    };
    // 262 hex digits decode to 131 bytes of 0xaa. That is more than the 128-byte block of SHA-384
    // and SHA-512 as well as the 64 of SHA-256, so each hash must shorten this key first. The
    // cases keep pointers into the string, so it has to outlive them.
    const std::string aa131(262, 'a');
    const Case cases[] = {
        {1, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "4869205468657265",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
        {2, "4a656665", "7768617420646f2079612077616e7420666f72206e6f7468696e673f",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
        {4, "0102030405060708090a0b0c0d0e0f10111213141516171819",
         "cdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcdcd",
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
         "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2de2adebeb10a298dd"},
        {6, aa131.c_str(),
         "54657374205573696e67204c6172676572205468616e20426c6f636b2d53697a65204b6579202d2048617368204b6579204669727374",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
         "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598"},
        {7, aa131.c_str(),
         "5468697320697320612074657374207573696e672061206c6172676572207468616e20626c6f636b2d73697a65206b657920616e642061206c6172676572207468616e20626c6f636b2d73697a6520646174612e20546865206b6579206e6565647320746f20626520686173686564206265666f7265206265696e6720757365642062792074686520484d414320616c676f726974686d2e",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
         "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e",
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0446065c97440fa8c6a58"},
    };
    for (const auto& c : cases) {
        auto key = unhex(c.key), msg = unhex(c.msg);
        EXPECT_EQ(tag(Sha2Kind::Sha256, key, msg), c.sha256) << c.number;
        EXPECT_EQ(tag(Sha2Kind::Sha384, key, msg), c.sha384) << c.number;
        EXPECT_EQ(tag(Sha2Kind::Sha512, key, msg), c.sha512) << c.number;
    }
}

TEST(Hmac, LongKeyIsHashedFirstAndEmptyInputsWork) {
    // 65 bytes is one more than SHA-256's block, the shortest key that has to be replaced by its
    // digest.
    std::vector<uint8_t> key(65, 0x42), msg = {'m'};
    std::vector<uint8_t> hashed(32);
    sha256(key.data(), key.size(), hashed.data());
    EXPECT_EQ(tag(Sha2Kind::Sha256, key, msg), tag(Sha2Kind::Sha256, hashed, msg));
    // A 64-byte key is used as it is.
    std::vector<uint8_t> key64(64, 0x42), hashed64(32);
    sha256(key64.data(), 64, hashed64.data());
    // If keys of exactly one block were hashed too, both tags would be equal.
    EXPECT_NE(tag(Sha2Kind::Sha256, key64, msg), tag(Sha2Kind::Sha256, hashed64, msg));
    uint8_t out[32];
    // Null pointers are accepted with zero lengths; HMAC pads the empty key to a block of zeros.
    EXPECT_EQ(hmac(Sha2Kind::Sha256, nullptr, 0, nullptr, 0, out), Status::ok);
    EXPECT_EQ(hex(out, 32), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}
