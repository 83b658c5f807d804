/*
 * Checks the Base64 encoder, decoder, validity test and size helpers against fixed strings and a
 * vector file. Two local helpers wrap the raw buffer calls: encode sizes its buffer with
 * B64encoded_len, and decode passes an explicit capacity and checks a guard zone behind it. The
 * tests that decode go through that helper, so a write into the guard zone fails the very case
 * that caused it.
 */
#include "codecs/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json_lite.h"

namespace {

// B64encoded_len counts the terminating zero, so even empty input gets a buffer of one byte;
// strlen then trims the result to the characters alone.
std::string encode(const std::string &bytes) {
    std::string text(static_cast<size_t>(B64encoded_len(static_cast<int>(bytes.size()))), '\0');
    base64_encode(text.data(), reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Decodes into a buffer of the given capacity (3 x the text length by default, as callers do),
// with a guard zone after it that must stay untouched.
std::string decode(const std::string &text, int capacity = -1) {
    if (capacity < 0) capacity = 3 * static_cast<int>(text.size());
    std::vector<char> buf(static_cast<size_t>(capacity) + 15, '\x5a');
    const size_t n = base64_decode(reinterpret_cast<uint8_t *>(buf.data()), static_cast<size_t>(capacity), text.c_str());
    for (size_t i = static_cast<size_t>(capacity); i < buf.size(); i++) EXPECT_EQ(buf[i], '\x5a') << text;
    // The decoder's own count sets the length, so decoded zero bytes stay in the result.
    return std::string(buf.data(), n);
}

struct Rfc4648Case {
    std::string bytes, text;
};

TEST(Base64, Rfc4648Vectors) {
    const std::vector<Rfc4648Case> cases = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encode(c.bytes), c.text);
        EXPECT_EQ(decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64, FullAlphabetRoundTrip) {
    std::string bytes;
    for (int i = 0; i < 256; i++) bytes += static_cast<char>(i);
    // Steps of 17 give lengths 0, 17, 34 up to 255, with remainders 0, 2 and 1 modulo 3, so texts
    // with no, one and two pad characters all occur.
    for (size_t n = 0; n <= bytes.size(); n += 17) {
        const std::string part = bytes.substr(0, n);
        const std::string text = encode(part);
        EXPECT_EQ(text.size() + 1, static_cast<size_t>(B64encoded_len(static_cast<int>(n))));
        EXPECT_EQ(decode(text), part);
    }
}

TEST(Base64, ReferenceVectors) {
    const auto v = testjson::load_vectors("base64.json");
    for (const auto &c : v["cases"].items) {
        if (c["op"].str() == "tobase64") {
            const auto bytes = testjson::unhex(c["bytes"].str());
            EXPECT_EQ(encode(std::string(bytes.begin(), bytes.end())), c["text"].str());
        } else if (c.has("bytes")) {
            const std::string out = decode(c["text"].str(), static_cast<int>(c["capacity"].integer()));
            EXPECT_EQ(testjson::hex(reinterpret_cast<const uint8_t *>(out.data()), out.size()), c["bytes"].str())
                << c["text"].str();
        }
    }
}

// "=" inside the text: each one drops a byte of its group and leaves its slot as the previous
// group set it (0 in the first group).
TEST(Base64, PadCharactersInsideTheText) {
    // In "QUJDab=c" the third slot still holds J (9) from the first group: 26, 27, 9, 28 pack to
    // 69 b2 5c, and the single pad drops the 5c. In "ab=c" that slot is 0, which gives 69 b0.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"QUI=", "4142"},         {"QUJ=", "4142"},         {"ab==", "69"},
        {"a===", ""},             {"====", ""},             {"QQ==QUJD", "41414243"},
        {"QUJDab=c", "41424369b2"}, {"QUJDa=bc", "4142436946"}, {"QUJD=abc", "41424341a6"},
        {"ab=c", "69b0"},
    };
    for (const auto &[text, hex] : cases) {
        const std::string out = decode(text);
        EXPECT_EQ(testjson::hex(reinterpret_cast<const uint8_t *>(out.data()), out.size()), hex) << text;
    }
}

TEST(Base64, DecodingNeverExceedsTheCapacity) {
    // The limit may fall inside a group: with 4 bytes of room, "Zm9v" gives three and the second
    // group only its first.
    EXPECT_EQ(decode("Zm9vYmFy", 4), "foob");
    EXPECT_EQ(decode("Zm9vYmFy", 0), "");
    EXPECT_EQ(decode("Zm9vYmFy", 1), "f");
}

TEST(Base64, ValidityTest) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},         {"Zg=", 0},       {"Zg*=", 0},     {"Zm9v\n", 0}, {"Zm-v", 0},
        {"Zm_v", 0},     {"Zm\xc3v", 0},   {"Zm9vYmFy", 8}, {"Zg==", 4},   {"+/==", 4},
        {"====", 4},
    };
    for (const auto &[text, result] : cases) EXPECT_EQ(is_base64(text.c_str()), result) << text;
    EXPECT_EQ(is_base64(nullptr), 0);
}

TEST(Base64, Sizes) {
    // Four characters for each started group of 3 bytes, plus the terminator: 4 bytes need 2 * 4 +
    // 1 = 9.
    const std::vector<std::pair<int, int>> encoded = {{0, 1}, {1, 5}, {3, 5}, {4, 9}, {5, 9}, {6, 9}};
    for (const auto &[n, size] : encoded) EXPECT_EQ(B64encoded_len(n), size) << n;
    // An upper bound that ignores padding: 5 characters count as two groups, so 6 bytes.
    const std::vector<std::pair<int, int>> decoded = {{0, 0}, {1, 3}, {4, 3}, {5, 6}, {8, 6}};
    for (const auto &[n, size] : decoded) EXPECT_EQ(B64decoded_len(n), size) << n;
}

}  // namespace
