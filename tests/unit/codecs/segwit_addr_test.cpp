/*
 * Checks the Bech32 and Bech32m string codec and, on top of it, the segwit address codec. The
 * Bech32 tests decode through a local helper that bundles checksum kind, prefix and 5-bit values,
 * then encode those parts again and compare the text. The segwit tests do the same with witness
 * version and program, and compare them with the expected output script as well. Invalid strings
 * must be refused under both network prefixes used here. Versions and program lengths are also
 * tried at their limits in the encoder.
 */
#include "codecs/segwit_addr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json_lite.h"

namespace {

// The values are 5-bit groups without the checksum. When enc is BECH32_ENCODING_NONE, the other
// two fields are empty.
struct Decoded {
    bech32_encoding enc;
    std::string hrp;
    std::vector<uint8_t> values;
};

Decoded decode(const std::string &text) {
    // Sized for the 90-character limit: a prefix has at most 83 characters, plus the terminator.
    char hrp[84];
    // With a prefix of one character, the separator and 6 checksum characters taken off, 90 leaves
    // at most 82 values.
    uint8_t values[82];
    size_t n = 0;
    const bech32_encoding enc = bech32_decode(hrp, values, &n, text.c_str());
    // Returns before the buffers are read, since a refused string need not have filled them.
    if (enc == BECH32_ENCODING_NONE) return {enc, "", {}};
    return {enc, hrp, std::vector<uint8_t>(values, values + n)};
}

// Bech32 and Bech32m strings of BIP 173 and BIP 350: each decodes with its own checksum kind
// and encodes back to its lower-case form.
TEST(Bech32, ValidStrings) {
    // The long cases sit at the limit of 90 characters. The last "1" is the separator, so in "11"
    // followed by 82 data characters the prefix is "1", and an earlier "1" belongs to the prefix.
    const std::vector<std::pair<std::string, bech32_encoding>> cases = {
        {"A12UEL5L", BECH32_ENCODING_BECH32},
        {"a12uel5l", BECH32_ENCODING_BECH32},
        {"an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs",
         BECH32_ENCODING_BECH32},
        {"abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", BECH32_ENCODING_BECH32},
        {"11" + std::string(82, 'q') + "c8247j",
         BECH32_ENCODING_BECH32},
        {"split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w", BECH32_ENCODING_BECH32},
        {"?1ezyfcl", BECH32_ENCODING_BECH32},
        {"A1LQFN3A", BECH32_ENCODING_BECH32M},
        {"a1lqfn3a", BECH32_ENCODING_BECH32M},
        {"an83characterlonghumanreadablepartthatcontainsthetheexcludedcharactersbioandnumber11sg7hg6",
         BECH32_ENCODING_BECH32M},
        {"abcdef1l7aum6echk45nj3s0wdvt2fg8x9yrzpqzd3ryx", BECH32_ENCODING_BECH32M},
        {"11" + std::string(82, 'l') + "ludsr8",
         BECH32_ENCODING_BECH32M},
        {"split1checkupstagehandshakeupstreamerranterredcaperredlc445v", BECH32_ENCODING_BECH32M},
        {"?1v759aa", BECH32_ENCODING_BECH32M},
    };
    for (const auto &[text, enc] : cases) {
        const Decoded d = decode(text);
        ASSERT_EQ(d.enc, enc) << text;
        // 90 characters and the terminator.
        char out[91];
        // The encoder refuses upper-case prefixes, so for "A12UEL5L" this passes only because the
        // decoder hands back the prefix in lower case.
        ASSERT_EQ(bech32_encode(out, d.hrp.c_str(), d.values.data(), d.values.size(), enc), 1) << text;
        std::string lower = text;
        // The cast to unsigned char matters because tolower is undefined for negative values other
        // than EOF.
        for (auto &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(out, lower);
    }
}

TEST(Bech32, InvalidStrings) {
    // Some literals are split after the hex escape because the escape would otherwise take in the
    // following "1" as a further digit.
    const std::vector<std::string> cases = {
        "\x20" "1nwldj5",  // prefix character out of range
        "\x7f" "1axkwrx",
        "\x80" "1eym55h",
        "an84characterslonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1569pvx",
        "pzry9x0s0muk",   // no separator
        "1pzry9x0s0muk",  // empty prefix
        "x1b4n0q5v",      // invalid data character
        "li1dgmt3",       // checksum too short
        "de1lg7wt\xff",   // invalid character in the checksum
        "A1G7SGD8",       // checksum computed over the upper-case prefix
        "10a06t8",
        "1qzzfhee",
        "\x20" "1xj0phk",
        "\x7f" "1g6xzxy",
        "\x80" "1vctc34",
        "an84characterslonghumanreadablepartthatcontainsthetheexcludedcharactersbioandnumber11d6pts4",
        "qyrz8wqd2c9m",
        "1qyrz8wqd2c9m",
        "y1b0jsk6g",
        "lt1igcx5c0",
        "in1muywd",
        "mm1crxm3i",
        "au1s5cgom",
        "M1VUXWEZ",
        "16plkw9",
        "1p2gdwpf",
        "A12uEL5L",  // mixed case
        "",
        "a1qqqqq",
    };
    for (const auto &text : cases) EXPECT_EQ(decode(text).enc, BECH32_ENCODING_NONE) << text;
}

TEST(Bech32, EncoderRefusesBadInput) {
    char out[128];
    const uint8_t values[] = {0, 1, 2};
    // 32 is the first value that does not fit in 5 bits.
    const uint8_t big[] = {0, 32};
    EXPECT_EQ(bech32_encode(out, "Bc", values, 3, BECH32_ENCODING_BECH32), 0);
    EXPECT_EQ(bech32_encode(out, "b c", values, 3, BECH32_ENCODING_BECH32), 0);
    EXPECT_EQ(bech32_encode(out, "bc", big, 2, BECH32_ENCODING_BECH32), 0);
    EXPECT_EQ(bech32_encode(out, "bc", values, 3, BECH32_ENCODING_NONE), 0);
    const std::vector<uint8_t> many(82, 0);
    // 2 prefix characters, the separator, 81 values and 6 checksum characters make 90, the longest
    // string allowed; one more value is refused below.
    EXPECT_EQ(bech32_encode(out, "bc", many.data(), 81, BECH32_ENCODING_BECH32), 1);  // 90 characters
    EXPECT_EQ(std::strlen(out), 90u);
    EXPECT_EQ(bech32_encode(out, "bc", many.data(), 82, BECH32_ENCODING_BECH32), 0);
}

struct Address {
    std::string address;
    std::string script;  // witness version op, push length, program
};

std::string script_of(int version, const uint8_t *prog, size_t len) {
    // Version 0 is the opcode 0x00, and versions 1 to 16 are 0x51 to 0x60. "BC1SW50QGDZ25J" is
    // version 16 with the program 751e, so its script is 60 02 751e.
    std::vector<uint8_t> s = {static_cast<uint8_t>(version ? 0x50 + version : 0), static_cast<uint8_t>(len)};
    s.insert(s.end(), prog, prog + len);
    return testjson::hex(s);
}

// BIP 350's valid segwit addresses (BIP 173's, with the Bech32m ones for versions 1 to 16).
TEST(Segwit, ValidAddresses) {
    const std::vector<Address> cases = {
        {"BC1QW508D6QEJXTDG4Y5R3ZARVARY0C5XW7KV8F3T4", "0014751e76e8199196d454941c45d1b3a323f1433bd6"},
        {"tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sl5k7",
         "00201863143c14c5166804bd19203356da136c985678cd4d27a1b8c6329604903262"},
        {"bc1pw508d6qejxtdg4y5r3zarvary0c5xw7kw508d6qejxtdg4y5r3zarvary0c5xw7kt5nd6y",
         "5128751e76e8199196d454941c45d1b3a323f1433bd6751e76e8199196d454941c45d1b3a323f1433bd6"},
        {"BC1SW50QGDZ25J", "6002751e"},
        {"bc1zw508d6qejxtdg4y5r3zarvaryvaxxpcs", "5210751e76e8199196d454941c45d1b3a323"},
        {"tb1qqqqqp399et2xygdj5xreqhjjvcmzhxw4aywxecjdzew6hylgvsesrxh6hy",
         "0020000000c4a5cad46221b2a187905e5266362b99d5e91c6ce24d165dab93e86433"},
        {"tb1pqqqqp399et2xygdj5xreqhjjvcmzhxw4aywxecjdzew6hylgvsesf3hn0c",
         "5120000000c4a5cad46221b2a187905e5266362b99d5e91c6ce24d165dab93e86433"},
        {"bc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqzk5jj0",
         "512079be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798"},
    };
    for (const auto &c : cases) {
        // Addresses may come in upper case, but the prefix passed to the codec and the text it
        // writes are lower case, so both are taken from this copy.
        std::string lower = c.address;
        for (auto &ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string hrp = lower.substr(0, 2);
        const std::string other = hrp == "bc" ? "tb" : "bc";
        int version = -1;
        uint8_t prog[40];
        size_t len = 0;
        // The same address under the other network's prefix must fail, which shows that the
        // expected prefix is compared and not just the checksum.
        EXPECT_EQ(segwit_addr_decode(&version, prog, &len, other.c_str(), c.address.c_str()), 0) << c.address;
        ASSERT_EQ(segwit_addr_decode(&version, prog, &len, hrp.c_str(), c.address.c_str()), 1) << c.address;
        EXPECT_EQ(script_of(version, prog, len), c.script);
        // Two prefix characters, then the separator, one version character, 64 characters for a
        // 40-byte program, 6 checksum characters and the terminator: 2 + 73.
        char out[2 + 73];
        ASSERT_EQ(segwit_addr_encode(out, hrp.c_str(), version, prog, len), 1);
        EXPECT_EQ(out, lower);
    }
}

TEST(Segwit, InvalidAddresses) {
    const std::vector<std::string> cases = {
        "tc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vq5zuyut",  // unknown prefix
        "bc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqh2y7hd",  // version 1 with Bech32
        "tb1z0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqglt7rf",
        "BC1S0XLXVLHEMJA6C4DQV22UAPCTQUPFHLXM9H8Z3K2E72Q4K9HCZ7VQ54WELL",
        "bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kemeawh",  // version 0 with Bech32m
        "tb1q0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vq24jc47",
        "bc1p38j9r5y49hruaue7wxjce0updqjuyyx0kh56v8s25huc6995vvpql3jow4",  // invalid character
        "BC130XLXVLHEMJA6C4DQV22UAPCTQUPFHLXM9H8Z3K2E72Q4K9HCZ7VQ7ZWS8R",  // version 17
        "bc1pw5dgrnzv",                                                     // 1-byte program
        "bc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7v8n0nx0muaewav253zgeav",  // 41 bytes
        "BC1QR508D6QEJXTDG4Y5R3ZARVARYV98GJ9P",                             // version 0 of 16 bytes
        "tb1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vq47Zagq",  // mixed case
        "bc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7v07qwwzcrf",  // padding of 5 bits
        "tb1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vpggkg4j",  // non-zero padding
        "bc1gmk9yu",                                                        // no data
        std::string("bc1q") + std::string(81, 'q') + "tpeac6",              // 91 characters
    };
    // The list mixes prefixes, so each address is tried with both; under its own prefix, a "bc" or
    // "tb" address has to fail for the reason noted beside it.
    for (const auto &a : cases) {
        int version = -1;
        uint8_t prog[40];
        size_t len = 0;
        EXPECT_EQ(segwit_addr_decode(&version, prog, &len, "bc", a.c_str()), 0) << a;
        EXPECT_EQ(segwit_addr_decode(&version, prog, &len, "tb", a.c_str()), 0) << a;
        // A refused address must leave the version as the caller set it.
        EXPECT_EQ(version, -1);
    }
}

TEST(Segwit, ReferenceVectors) {
    const auto v = testjson::load_vectors("codecs.json");
    for (const auto &c : v["segwit_valid"].items) {
        const auto program = testjson::unhex(c["program"].str());
        char out[2 + 73];
        ASSERT_EQ(segwit_addr_encode(out, c["hrp"].str().c_str(), static_cast<int>(c["version"].integer()),
                                     program.data(), program.size()), 1);
        EXPECT_EQ(out, c["address"].str());
        int version = -1;
        uint8_t prog[40];
        size_t len = 0;
        // Reads back the text just written, not the one from the vectors, so both directions are
        // checked on the same string.
        ASSERT_EQ(segwit_addr_decode(&version, prog, &len, c["hrp"].str().c_str(), out), 1);
        EXPECT_EQ(version, c["version"].integer());
        EXPECT_EQ(testjson::hex(prog, len), c["program"].str());
    }
    for (const auto &c : v["segwit_invalid"].items) {
        int version = -1;
        uint8_t prog[40];
        size_t len = 0;
        // As above, a refusal under one prefix alone could come from a prefix mismatch.
        for (const char *hrp : {"bc", "tb"})
            EXPECT_EQ(segwit_addr_decode(&version, prog, &len, hrp, c["address"].str().c_str()), 0)
                << c["why"].str();
    }
}

TEST(Segwit, EncoderChecksVersionAndLength) {
    // 41 bytes, one more than the longest program, so the calls below can vary the length without
    // reading past the end.
    const std::vector<uint8_t> prog(41, 0x42);
    char out[2 + 73];
    // Version 0 takes programs of exactly 20 or 32 bytes, so 21 is refused although versions from
    // 1 up accept it.
    EXPECT_EQ(segwit_addr_encode(out, "bc", 0, prog.data(), 21), 0);
    EXPECT_EQ(segwit_addr_encode(out, "bc", 0, prog.data(), 20), 1);
    // The encoder picks the checksum from the version: Bech32 for 0, and Bech32m from 1 up, as the
    // last check shows.
    EXPECT_EQ(decode(out).enc, BECH32_ENCODING_BECH32);
    // From version 1 up a program has 2 to 40 bytes; 41 and 1 are the nearest lengths outside.
    EXPECT_EQ(segwit_addr_encode(out, "bc", 1, prog.data(), 41), 0);
    EXPECT_EQ(segwit_addr_encode(out, "bc", 1, prog.data(), 1), 0);
    EXPECT_EQ(segwit_addr_encode(out, "bc", 17, prog.data(), 20), 0);
    EXPECT_EQ(segwit_addr_encode(out, "bc", -1, prog.data(), 20), 0);
    ASSERT_EQ(segwit_addr_encode(out, "bc", 1, prog.data(), 40), 1);
    // 40 bytes are 320 bits, or 64 characters; with separator, version and checksum that is 1 + 1
    // + 64 + 6 = 72 after the prefix.
    EXPECT_EQ(std::strlen(out), 2 + 72u);
    EXPECT_EQ(decode(out).enc, BECH32_ENCODING_BECH32M);
}

}  // namespace
