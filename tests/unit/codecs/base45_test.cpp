/*
 * Checks the base 45 encoder, decoder and validity test against known vectors, edge values and
 * refused texts. The helper encode() asks for the size with a null destination before it writes,
 * and decode() turns a negative result into "<invalid>". After a successful decoding, decode()
 * also compares the length with what is_base45 reports.
 */
#include "codecs/base45.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_lite.h"

namespace {

std::string encode(const std::string &bytes) {
    const int size = b45encode(nullptr, bytes.data(), static_cast<int>(bytes.size()));
    std::string text(static_cast<size_t>(size), '\x5a');
    EXPECT_EQ(b45encode(text.data(), bytes.data(), static_cast<int>(bytes.size())), size);
    // The filler is not zero, so this shows that the encoder wrote the terminator, which size
    // includes.
    EXPECT_EQ(text.back(), '\0');
    text.pop_back();
    return text;
}

// Returns the bytes, or "<invalid>" when b45decode refuses the text.
std::string decode(const std::string &text) {
    std::string out(text.size(), '\0');
    const int n = b45decode(out.data(), text.c_str());
    if (n < 0) return "<invalid>";
    EXPECT_EQ(n, is_base45(text.c_str())) << text;
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(Base45, Rfc9285Vectors) {
    // "AB" is 0x4142 = 16706 = 11 + 11 * 45 + 8 * 2025, and the digits 11, 11, 8 are written
    // lowest first as "BB8".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AB", "BB8"}, {"Hello!!", "%69 VD92EX0"}, {"base-45", "UJCLQE7W581"}, {"ietf!", "QED8WEX0"}, {"", ""},
    };
    for (const auto &[bytes, text] : cases) {
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(decode(text), bytes) << text;
    }
}

TEST(Base45, ReferenceVectors) {
    const auto v = testjson::load_vectors("codecs.json");
    for (const auto &c : v["base45"].items) {
        EXPECT_EQ(encode(c["string"].str()), c["text"].str());
        EXPECT_EQ(decode(c["text"].str()), c["string"].str());
    }
}

TEST(Base45, RoundTripsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 256; i++) bytes += static_cast<char>(255 - i);
    for (size_t n = 0; n <= 9; n++) EXPECT_EQ(decode(encode(bytes.substr(0, n))), bytes.substr(0, n));
    EXPECT_EQ(decode(encode(bytes)), bytes);
    EXPECT_EQ(encode("\xff\xff"), "FGW");  // the largest pair, 65535
}

TEST(Base45, Sizes) {
    // Two bytes take three digits, a last single byte two, and the terminator one more: 3 bytes
    // need 3 + 2 + 1 = 6.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 3}, {2, 4}, {3, 6}, {4, 7}};
    for (const auto &[n, size] : cases) EXPECT_EQ(b45encode(nullptr, "", n), size) << n;
}

TEST(Base45, ValidityTest) {
    // One digit left over after the groups of three is refused, as in "BB8A"; two stand for a
    // single byte.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0}, {"A", -1}, {"BB8A", -1}, {"BB8", 2}, {"BB8AB", 3}, {"BB", 1}, {"bb8", -1}, {"BB\x80", -1},
        {":::", 2},  // alphabet characters; the value is only checked by the decoder
    };
    for (const auto &[text, result] : cases) EXPECT_EQ(is_base45(text.c_str()), result) << text;
    EXPECT_EQ(is_base45(nullptr), -1);
}

TEST(Base45, OutOfRangeGroupsAreInvalid) {
    // "GGW" is 16 + 16 * 45 + 32 * 2025 = 65536, one more than two bytes hold; "::" is 44 + 44 *
    // 45 = 2024, above 255.
    const std::vector<std::string> cases = {":::", "::", "GGW", "BB8::", "BB8A", "A", "BB8a1"};
    for (const auto &text : cases) EXPECT_EQ(decode(text), "<invalid>") << text;
    EXPECT_EQ(decode("FGW"), "\xff\xff");
    EXPECT_EQ(decode("U5"), "\xff");  // 255 = 30 + 45 * 5
}

}  // namespace
