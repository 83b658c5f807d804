/*
 * Tests two ways to derive key bytes: kdf2, which hashes a secret with a counter and a parameter,
 * and pbkdf2, which iterates HMAC over a password and salt. Both fill the length asked for by
 * joining hash-sized blocks and cutting the last one, so several lengths here lie just past a
 * block end. Stored vectors select their hash through kind_of, while derive takes password and
 * salt as strings for the published cases.
 */
#include "crypto/kdf.h"

#include <gtest/gtest.h>

#include <string>

#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;

namespace {

// An unknown name falls through to SHA-256 and would then show up as a key mismatch.
Sha2Kind kind_of(const std::string& name) {
    if (name == "sha384") return Sha2Kind::Sha384;
    if (name == "sha512") return Sha2Kind::Sha512;
    return Sha2Kind::Sha256;
}

// Empty strings reach pbkdf2 as a non-null pointer with length 0, since data() of a std::string is
// not null; trying null arguments takes a direct call.
std::string derive(Sha2Kind kind, const std::string& password, const std::string& salt, uint32_t iterations,
                   size_t len) {
    std::vector<uint8_t> out(len);
    EXPECT_EQ(pbkdf2(kind, reinterpret_cast<const uint8_t*>(password.data()), password.size(),
                     reinterpret_cast<const uint8_t*>(salt.data()), salt.size(), iterations, out.data(), len),
              Status::ok);
    return hex(out);
}

}  // namespace

TEST(Kdf2, ReferenceSingleBlocks) {
    auto v = testjson::load_vectors("symmetric.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "kdf2") continue;
        auto z = unhex(c["secret"].str());
        std::vector<uint8_t> out(size_t(c["length"].integer()));
        // The stored cases are run without a parameter, passed as a null pointer with length 0.
        ASSERT_EQ(kdf2(kind_of(c["hash"].str()), z.data(), z.size(), nullptr, 0, out.data(), out.size()), Status::ok);
        EXPECT_EQ(hex(out), c["key"].str());
        seen++;
    }
    // The count is exact, so adding a kdf2 case to the vector file means changing it here as well.
    EXPECT_EQ(seen, 4);
}

TEST(Kdf2, SeveralBlocksWithParameter) {
    struct Case {
        Sha2Kind kind;
        const char *z, *param;
        // 100 is 3 * 32 + 4 and needs four SHA-256 blocks, 130 is 2 * 64 + 2 and needs three of
        // SHA-512, and 49 is 48 + 1 and takes a single byte from the second SHA-384 block. A wrong
        // counter or a bad cut at the end would show in the tail.
        size_t len;
        const char* key;
    };
    // Reference: H(z || INT32BE(i) || param) for i = 1, 2, ..., concatenated.
    const Case cases[] = {
        {Sha2Kind::Sha256, "010203", "", 100,
         "6d0d07a7d8f116124cf7dc8817849be15168935f3a61991db4effbc3e7bdb8c6858cf4d22eca0c7e8b8bab35549138ff46b60ba8cc155316097325403b7b49e05a6dd5838f7a94316d52f27aa3bb8ba319dfae13738739a4d11c8571391c21d9a16bbf78"},
        {Sha2Kind::Sha512, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f2021222324252627",
         "696e666f", 130,
         "a86b7e6617aa5b21dfb0a225a6c19ca3ad4833b93d613a0d007515affd5ef0efb3b51d00ecc92d1bdf05721b668c873e44683a72b769421f83aa97a232aab55164490af9520cd6441658ff4bdc70bba56c1aea8e7d28c27fda68b163915adead474e890df14f174568e01911d962b632638ed635c1ebb65c1f2a104f31278ebbcd6c"},
        {Sha2Kind::Sha384, "", "aa", 49,
         "4f120532df5575f8b70254c69e8b38bd4a520c1b067743a065eb58b848a663c7280831b2c5260efd05fb4c417c98e1d1b9"},
    };
    for (const auto& c : cases) {
        auto z = unhex(c.z), p = unhex(c.param);
        std::vector<uint8_t> out(c.len);
        ASSERT_EQ(kdf2(c.kind, z.data(), z.size(), p.data(), p.size(), out.data(), out.size()), Status::ok);
        EXPECT_EQ(hex(out), c.key);
    }
}

TEST(Pbkdf2, ReferenceKeys) {
    auto v = testjson::load_vectors("symmetric.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "pbkdf2") continue;
        auto pw = unhex(c["password"].str()), salt = unhex(c["salt"].str());
        std::vector<uint8_t> out(size_t(c["length"].integer()));
        ASSERT_EQ(pbkdf2(kind_of(c["hash"].str()), pw.data(), pw.size(), salt.data(), salt.size(),
                         uint32_t(c["iterations"].integer()), out.data(), out.size()),
                  Status::ok);
        EXPECT_EQ(hex(out), c["key"].str());
        seen++;
    }
    EXPECT_GE(seen, 11);
}

TEST(Pbkdf2, PublishedAndEdgeCases) {
    // RFC 7914 section 11.
    EXPECT_EQ(derive(Sha2Kind::Sha256, "passwd", "salt", 1, 64),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // BIP39 seeds: PBKDF2-HMAC-SHA512, 2048 iterations, salt "mnemonic" + passphrase.
    const std::string words =
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
    // 64 bytes is one SHA-512 block, so this exercises the iteration count and not the joining of
    // blocks.
    EXPECT_EQ(derive(Sha2Kind::Sha512, words, "mnemonicTREZOR", 2048, 64),
              "c55257c360c07c72029aebc1b53c05ed0362ada38ead3e3e9efa3708e53495531f09a6987599d18264c1e1c92f2cf141630c7a3c4ab7c81b2f001698e7463b04");
    EXPECT_EQ(derive(Sha2Kind::Sha512, words, "mnemonic", 2048, 64),
              "5eb00bbddcf069084889a8ab9155568165f5c453ccb85e70811aaed6f6da5fc19a5ac40b389cd370d086206dec8aa6c43daea6690f20ad3d8d48b2d2ce9e38e4");
    // Several blocks, empty password and salt, a password longer than the block.
    EXPECT_EQ(derive(Sha2Kind::Sha512, "password", "salt", 2, 150),
              "e1d9c16aa681708a45f5c7c4e215ceb66e011a2e9f0040713f18aefdb866d53cf76cab2868a39b9f7840edce4fef5a82be67335c77a6068e04112754f27ccf4e473e311ad827b68945f4e2dddb204c78e40e2495141e411cd272d020640d673cd34aa29f1e03c579d247bf63f041156031e0bf2e841c553c530933b48c40c865a45fc080a32e92112242941609eddb7d063dfdb4d3e6");
    // The 33rd byte is the first of a second SHA-256 block, which PBKDF2 starts from the salt
    // followed by block number 2.
    EXPECT_EQ(derive(Sha2Kind::Sha256, "", "", 3, 33),
              "b372796454d37ac042a195b62eeb7cfed38ddd92f757e2fee04210df03ac1d2e60");
    // 140 characters exceed the 128-byte block of SHA-384, so HMAC replaces the password by its
    // digest.
    EXPECT_EQ(derive(Sha2Kind::Sha384, std::string(140, 'x'), "NaCl", 1000, 48),
              "052487b2d632529a1e51db7f3999605e381d8c06bc94cbed7e088b36a2cb66a235cd8eec67f4aa4d638e6cc7ad0d782a");
    // Zero iterations count as one.
    EXPECT_EQ(derive(Sha2Kind::Sha256, "pw", "s", 0, 32), derive(Sha2Kind::Sha256, "pw", "s", 1, 32));
    // Asking for no output succeeds, and the null output pointer is accepted with it.
    EXPECT_EQ(pbkdf2(Sha2Kind::Sha256, nullptr, 0, nullptr, 0, 1, nullptr, 0), Status::ok);
}
