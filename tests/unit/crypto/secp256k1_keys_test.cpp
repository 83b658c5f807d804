/*
 * Checks secp256k1 key generation, public-key validation, shared secrets and point addition
 * against recorded vectors and against hand-built inputs at the edges of the accepted ranges. The
 * vector tests replay a JSON file and count the cases they reached, so a file that lost its cases
 * fails instead of passing quietly. Key generation depends on one generator per recorded sequence
 * being advanced in file order, since each result depends on the bytes drawn before it. The table
 * tests join hex constants with a prefix byte, so a single digit can separate an accepted input
 * from a refused one.
 */
#include "crypto/secp256k1_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/csprng.h"
#include "json_lite.h"

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;
using testjson::hex;
using testjson::unhex;

namespace {

// Coordinates are kept without a prefix so that tests can build each encoding by concatenation.
// The Y below ends in b8, which is even, so 02 || X names G and 03 || X names -G.
const std::string kGx = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
const std::string kGy = "483ada7726a3c4655da4fbfc0e1108a8fd17b448a68554199c47d08ffb10d4b8";
// The group order n. Its last digit is 1, so swapping that digit for 0 or 2 gives n - 1 or n + 1.
const std::string kOrder = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
// A point whose X is 1, and 1 + p (the same X, not reduced).
const std::string kY1 = "4218f20ae6c646b363db68605822fb14264ca8d2587fdd6fbc750d587e76a7ee";
// The field prime is p = 2^256 - 2^32 - 977, so 1 + p still fits in 32 bytes and a key can carry
// it. Only an explicit comparison with p tells it from the canonical 1.
const std::string kOnePlusP = "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc30";
// A point whose Y is 1.
const std::string kXofY1 = "1fe1e5ef3fceb5c135ab7741333ce5a6e80d68167653f6b2b24bcbcfaaaff507";

// The decoded length is passed on unchanged, so a string that is a byte short or long tests the
// length rule as well.
Status validate(const std::string& h) {
    auto k = unhex(h);
    return validate_public_key(k.data(), k.size());
}

}  // namespace

TEST(Secp256k1Keys, ReferencePublicKeysAndValidation) {
    auto v = testjson::load_vectors("secp256k1.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        const std::string& op = c["op"].str();
        if (op == "key_pair_generate_no_rng") {
            auto sk = unhex(c["secret_in"].str());
            uint8_t reduced[32], pk[65];
            // The file stores numeric return codes that are cast straight to Status, so the enum's
            // values have to stay equal to the recorded ones.
            ASSERT_EQ(public_from_secret(sk.data(), sk.size(), reduced, pk), Status(c["rc"].integer()));
            EXPECT_EQ(hex(reduced, 32), c["secret_out"].str());
            EXPECT_EQ(hex(pk, 65), c["public"].str());
            seen++;
        } else if (op == "public_key_validate") {
            EXPECT_EQ(validate(c["key"].str()), Status(c["result"].integer())) << c["name"].str();
            seen++;
        } else if (op == "svdp_dh") {
            auto sk = unhex(c["secret"].str()), pk = unhex(c["public"].str());
            uint8_t z[32];
            ASSERT_EQ(shared_secret(sk.data(), sk.size(), pk.data(), pk.size(), z), Status(c["rc"].integer()));
            EXPECT_EQ(hex(z, 32), c["z"].str());
            seen++;
        }
    }
    // Operations other than the three above are skipped without a failure, so this total is what
    // notices a renamed or missing case.
    EXPECT_EQ(seen, 12);
}

// Key generation has to match in two ways: the keys it returns, and the number of generator bytes
// it consumes. A wrong byte count would shift everything drawn after it in the same sequence.
TEST(Secp256k1Keys, GenerationDrawsLikeTheReference) {
    auto v = testjson::load_vectors("csprng.json");
    int keys = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "draw_sequence") continue;
        auto seed = unhex(c["seed"].str());
        Csprng rng;
        rand_seed(rng, seed.data(), seed.size());
        long long drawn = 0;
        for (const auto& d : c["draws"].items) {
            if (d["kind"].str() == "secp256k1_key_pair_generate") {
                uint8_t sk[32], pk[65], again[32], pk2[65];
                ASSERT_EQ(key_pair_generate(rng, sk, pk), Status::ok);
                EXPECT_EQ(hex(sk, 32), d["secret"].str());
                EXPECT_EQ(hex(pk, 65), d["public"].str());
                // The public key must also follow from the returned secret alone, by the path that
                // draws nothing from the generator.
                ASSERT_EQ(public_from_secret(sk, 32, again, pk2), Status::ok);
                EXPECT_EQ(hex(pk2, 65), hex(pk, 65));
                keys++;
            } else {
                // Draws of other kinds are not recomputed here; reading their recorded byte count
                // leaves the generator where the next key expects it.
                for (long long i = 0; i < d["bytes_drawn"].integer(); i++) rand_byte(rng);
            }
            drawn += d["bytes_drawn"].integer();
        }
        // This compares the file's own figures with its total. What our code really consumed shows
        // in the 16 bytes read next, which match only if the stream is at the right position.
        EXPECT_EQ(drawn, c["total_bytes_drawn"].integer());
        uint8_t next[16];
        rand_bytes(rng, next, 16);
        EXPECT_EQ(hex(next, 16), c["next_16_bytes"].str());
    }
    EXPECT_EQ(keys, 9);
}

TEST(Secp256k1Keys, SecretIsReducedAndZeroIsRefused) {
    struct Case {
        std::string secret;
        Status rc;
        std::string reduced;
    };
    const std::string one = std::string(63, '0') + "1";
    // Each accepted secret here reduces to 1, so the expected public key is 1·G = G. Both 0 and n
    // reduce to zero and are refused, and so is a buffer shorter than 32 bytes: "01" is not padded
    // to the value 1.
    const Case cases[] = {
        // n + 1 is 1
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364142", Status::ok, one},
        // a longer buffer: only its first 32 bytes count
        {one + "ffff", Status::ok, one},
        {std::string(64, '0'), Status::error, ""},
        {kOrder, Status::error, ""},
        {"01", Status::error, ""},
        {"", Status::error, ""},
    };
    for (const auto& c : cases) {
        auto sk = unhex(c.secret);
        uint8_t reduced[32] = {0}, pk[65] = {0};
        EXPECT_EQ(public_from_secret(sk.data(), sk.size(), reduced, pk), c.rc) << c.secret;
        // On refusal only the status is checked; the contents of the output buffers are not part
        // of what this test fixes.
        if (c.rc == Status::ok) {
            EXPECT_EQ(hex(reduced, 32), c.reduced);
            EXPECT_EQ(hex(pk, 65), "04" + kGx + kGy);
        }
    }
}

TEST(Secp256k1Keys, OnlyCanonicalEncodingsAreValid) {
    struct Case {
        const char* what;
        std::string key;
        Status rc;
    };
    // Accepted forms are 02 or 03 with 33 bytes in all, and 04 with 65 bytes. Most refused rows
    // break one rule while the rest stays valid: hybrid 06 carries the right coordinates and the
    // matching parity, so its prefix alone must refuse it, and turning the last byte of Y from b8
    // to b9 only moves the point off the curve.
    const Case cases[] = {
        {"uncompressed G", "04" + kGx + kGy, Status::ok},
        {"compressed G, even Y", "02" + kGx, Status::ok},
        {"compressed, other parity: the negated point", "03" + kGx, Status::ok},
        {"x = 1", "04" + std::string(63, '0') + "1" + kY1, Status::ok},
        {"y = 1", "04" + kXofY1 + std::string(63, '0') + "1", Status::ok},
        {"X = 1 + p, uncompressed", "04" + kOnePlusP + kY1, Status::invalid_public_key},
        {"X = 1 + p, compressed", "02" + kOnePlusP, Status::invalid_public_key},
        {"Y = 1 + p", "04" + kXofY1 + kOnePlusP, Status::invalid_public_key},
        {"hybrid 06 with matching parity", "06" + kGx + kGy, Status::invalid_public_key},
        {"hybrid 07", "07" + kGx + kGy, Status::invalid_public_key},
        {"prefix 05", "05" + kGx, Status::invalid_public_key},
        {"prefix 00", "00" + kGx, Status::invalid_public_key},
        {"compressed with a trailing byte", "02" + kGx + "00", Status::invalid_public_key},
        {"03 || X and 32 more bytes", "03" + kGx + kGy, Status::invalid_public_key},
        {"04 || X only", "04" + kGx, Status::invalid_public_key},
        {"uncompressed, one byte short", "04" + kGx + kGy.substr(0, 62), Status::invalid_public_key},
        {"uncompressed with a trailing byte", "04" + kGx + kGy + "00", Status::invalid_public_key},
        {"Y changed", "04" + kGx + kGy.substr(0, 62) + "b9", Status::invalid_public_key},
        {"X with no point", "02" + std::string(64, '0'), Status::invalid_public_key},
        {"prefix alone", "04", Status::invalid_public_key},
        {"empty", "", Status::invalid_public_key},
    };
    for (const auto& c : cases) EXPECT_EQ(validate(c.key), c.rc) << c.what;
}

// Both sides must reach the same X, because a·(b·G) = b·(a·G).
TEST(Secp256k1Keys, SharedSecretAgreesAndRefusesBadInput) {
    const auto a = unhex("d9dac27d49c8d9b66a42835aa6ca81e939823b71efd95bb5495dcadef053a20b");
    const auto b = unhex("865d5f112619c673a69dac9aff4f4e36acbc5eb27da6b7a1748b4905fff51c72");
    uint8_t ra[32], pa[65], rb[32], pb[65], z1[32], z2[32];
    ASSERT_EQ(public_from_secret(a.data(), 32, ra, pa), Status::ok);
    ASSERT_EQ(public_from_secret(b.data(), 32, rb, pb), Status::ok);
    ASSERT_EQ(shared_secret(a.data(), 32, pb, 65, z1), Status::ok);
    // The compressed form of the same key gives the same secret.
    uint8_t compressed[33];
    // Byte 64 is the last byte of Y, so its low bit is the parity that selects 02 or 03.
    compressed[0] = uint8_t(0x02 | (pb[64] & 1));
    std::memcpy(compressed + 1, pb + 1, 32);
    ASSERT_EQ(shared_secret(a.data(), 32, compressed, 33, z2), Status::ok);
    EXPECT_EQ(hex(z1, 32), hex(z2, 32));
    ASSERT_EQ(shared_secret(b.data(), 32, pa, 65, z2), Status::ok);
    EXPECT_EQ(hex(z1, 32), hex(z2, 32));

    const auto zero = std::vector<uint8_t>(32, 0), n = unhex(kOrder);
    // Zero and n are both zero mod n, and multiplying by zero gives infinity, which has no X to
    // return.
    EXPECT_EQ(shared_secret(zero.data(), 32, pb, 65, z2), Status::error);
    EXPECT_EQ(shared_secret(n.data(), 32, pb, 65, z2), Status::error);
    EXPECT_EQ(shared_secret(a.data(), 31, pb, 65, z2), Status::error);
    // A malformed public key is reported here as a plain error, while validation and point
    // addition answer invalid_public_key.
    EXPECT_EQ(shared_secret(a.data(), 32, pb, 64, z2), Status::error);
    auto hybrid = std::vector<uint8_t>(pb, pb + 65);
    // The parity bit is made to match, so the refusal can come only from the hybrid form.
    hybrid[0] = uint8_t(0x06 | (pb[64] & 1));
    EXPECT_EQ(shared_secret(a.data(), 32, hybrid.data(), 65, z2), Status::error);
}

TEST(Secp256k1Keys, PointAddition) {
    const auto g = unhex("04" + kGx + kGy), gc = unhex("02" + kGx), neg = unhex("03" + kGx);
    uint8_t sum[65];
    // Both operands are G, one in each encoding, so this takes the doubling case, where the usual
    // chord slope would divide by zero. The expected value is 2·G.
    ASSERT_EQ(add_public_keys(g.data(), g.size(), gc.data(), gc.size(), sum), Status::ok);
    EXPECT_EQ(hex(sum, 65),
              "04c6047f9441ed7d6d3045406e95c07cd85c778e4b8cef3ca7abac09b95c709ee51ae168fea63dc339a3c58419466ceaeef7f632653266d0e1236431a950cfe52a");
    // G + (-G) is infinity, which has no 65-byte encoding. Both inputs are valid keys, so the
    // status differs from the one for a malformed key below.
    EXPECT_EQ(add_public_keys(g.data(), g.size(), neg.data(), neg.size(), sum), Status::error);
    EXPECT_EQ(add_public_keys(g.data(), g.size(), g.data(), 64, sum), Status::invalid_public_key);
    auto bad = unhex("02" + kOnePlusP);
    EXPECT_EQ(add_public_keys(bad.data(), bad.size(), g.data(), g.size(), sum), Status::invalid_public_key);
}

// Separates three questions about a secret: whether its value fits in 32 bytes, whether it lies in
// 1..n-1, and whether it is already in the stored form of exactly 32 bytes.
TEST(Secp256k1Keys, SecretKeyFormsAndRange) {
    const std::string one = std::string(63, '0') + "1", n1 = kOrder.substr(0, 63) + "0";  // n - 1
    struct Case {
        const char* what;
        std::string key;
        bool bytes_ok;        // secret_key_bytes: fits in 32 bytes
        bool in_range;        // and 1 <= k < n
        bool stored_form;     // valid_secret_key: exactly 32 bytes in range
    };
    // Short input counts as a big-endian number with leading zeros, so "01" gives the value 1 yet
    // is no stored form, and empty input gives 0, which fits but is out of range. Longer input
    // fits only while its extra leading bytes are zero.
    const Case cases[] = {
        {"1", one, true, true, true},
        {"n - 1", n1, true, true, true},
        {"0", std::string(64, '0'), true, false, false},
        {"n", kOrder, true, false, false},
        {"n + 1", kOrder.substr(0, 63) + "2", true, false, false},
        {"2^256 - 1", std::string(64, 'f'), true, false, false},
        {"one byte 01", "01", true, true, false},
        {"empty", "", true, false, false},
        {"33 bytes, leading zero", "00" + n1, true, true, false},
        {"33 bytes, leading 01", "01" + one, false, false, false},
        {"64 bytes, value 1", std::string(126, '0') + "01", true, true, false},
    };
    for (const auto& c : cases) {
        const auto k = unhex(c.key);
        uint8_t out[32];
        EXPECT_EQ(secret_key_bytes(k.data(), k.size(), out) == Status::ok, c.bytes_ok) << c.what;
        // The range is examined only after a successful conversion, since out has no defined
        // contents otherwise.
        if (c.bytes_ok) {
            EXPECT_EQ(secret_key_in_range(out), c.in_range) << c.what;
        }
        EXPECT_EQ(valid_secret_key(k.data(), k.size()), c.stored_form) << c.what;
    }
}
