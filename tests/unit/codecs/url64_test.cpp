/*
 * Checks the URL-safe base64 functions through two helpers that hide the buffer handling: encode
 * sizes and trims the text, decode checks the terminator and returns the bytes. Known vectors and
 * a round trip over many lengths pin the valid forms. The other tests fix what happens on odd or
 * invalid characters.
 */
#include "codecs/url64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/base64.h"

namespace {

std::string encode(const std::string &bytes) {
    std::string text(4 * bytes.size() / 3 + 4, '\0');
    U64encode(text.data(), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string decode(const std::string &text) {
    // The 0x5a fill gives the check of buf[n] its meaning: a zero found there was written by
    // U64decode, not left over from allocation.
    std::vector<char> buf(static_cast<size_t>(B64decoded_len(static_cast<int>(text.size()))) + 1, '\x5a');
    const int n = U64decode(buf.data(), text.c_str());
    EXPECT_EQ(buf[static_cast<size_t>(n)], 0) << text;
    return std::string(buf.data(), static_cast<size_t>(n));
}

// RFC 4648 section 10 vectors, written in the URL-safe alphabet without padding.
TEST(Url64, Rfc4648Vectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},     {"f", "Zg"},         {"fo", "Zm8"},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
        {"\xff", "_w"}, {"\xfb\xff", "-_8"},
    };
    for (const auto &[bytes, text] : cases) {
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(decode(text), bytes) << text;
    }
}

TEST(Url64, RoundTripsEveryLength) {
    std::string bytes;
    for (int i = 0; i < 300; i++) bytes += static_cast<char>(i * 7 + 3);
    for (size_t n = 0; n <= bytes.size(); n++) {
        const std::string part = bytes.substr(0, n);
        const std::string text = encode(part);
        // A tail of 1 or 2 bytes gives 2 or 3 characters, so n = 4 makes 4 + 2 = 6.
        EXPECT_EQ(text.size(), 4 * (n / 3) + (n % 3 ? n % 3 + 1 : 0));
        EXPECT_EQ(decode(text), part) << n;
    }
}

TEST(Url64, SlashReadsAsUnderscore) {
    EXPECT_EQ(decode("-_8"), decode("-/8"));
    EXPECT_EQ(is_url64("ab/c"), 4);
}

TEST(Url64, DecodingStopsAtTheFirstInvalidCharacter) {
    EXPECT_EQ(decode("Zm9v=Ymar"), "foo");
    EXPECT_EQ(decode("Z"), "");
    EXPECT_EQ(decode("Zm9vY"), "foo");  // a lone last character gives nothing
    EXPECT_EQ(decode("QUJ"), "AB");     // leftover low bits are ignored
}

// is_url64 returns the text length when every character is allowed and 0 otherwise, so empty text
// reads the same as invalid text. A plus sign is refused while a slash passes.
TEST(Url64, ValidityTest) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0}, {"a+b", 0}, {"ab==", 0}, {"ab c", 0}, {"\x80", 0}, {"a", 1}, {"Zm9vYmE", 7}, {"-_/", 3},
    };
    for (const auto &[text, result] : cases) EXPECT_EQ(is_url64(text.c_str()), result) << text;
    EXPECT_EQ(is_url64(nullptr), 0);
}

}  // namespace
