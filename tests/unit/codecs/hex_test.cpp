/*
 * Checks the hex validity test and both conversion directions. is_hex returns the number of digits
 * for a non-empty text of even length and 0 otherwise, buf2hex writes lower case, and hex2buf
 * takes either case and returns the number of bytes written. The round trip joins the three over
 * all 256 byte values.
 */
#include "codecs/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HexCase {
    std::string text;
    int valid;  // is_hex
};

TEST(Hex, ValidityTest) {
    const std::vector<HexCase> cases = {
        {"", 0}, {"0", 0}, {"abc", 0}, {"00ag", 0}, {"0x00", 0}, {"00 1", 0}, {"\xff\xfe", 0},
        {"00ab", 4}, {"00AB", 4}, {"deadBEEF", 8},
    };
    for (const auto &c : cases) EXPECT_EQ(is_hex(c.text.c_str()), c.valid) << c.text;
}

TEST(Hex, NullTextIsRefusedAndLogged) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(is_hex(nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error in is_hex"), std::string::npos);
}

TEST(Hex, EncodesLowerCase) {
    const char bytes[] = {0x00, static_cast<char>(0xab), 0x7f, static_cast<char>(0xff)};
    // Two digits for each of the 4 bytes, plus the terminating zero.
    char text[9];
    // Compares pointers: buf2hex returns the buffer it was given, which lets the calls below use
    // its result as a string.
    EXPECT_EQ(buf2hex(text, bytes, 4), text);
    EXPECT_STREQ(text, "00ab7fff");
    EXPECT_STREQ(buf2hex(text, bytes, 0), "");
}

TEST(Hex, DecodesEitherCase) {
    for (const char *text : {"00AB", "00ab", "00aB"}) {
        // Starts at 1 so that the decoded zero byte is seen to be written.
        char out[2] = {1, 1};
        ASSERT_EQ(hex2buf(out, text), 2);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(static_cast<unsigned char>(out[1]), 0xab);
    }
}

TEST(Hex, RoundTripsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 256; i++) bytes += static_cast<char>(i);
    std::string text(2 * bytes.size() + 1, '\0');
    buf2hex(text.data(), bytes.data(), static_cast<int64_t>(bytes.size()));
    ASSERT_EQ(is_hex(text.c_str()), 512);
    std::string back(256, '\0');
    ASSERT_EQ(hex2buf(back.data(), text.c_str()), 256);
    EXPECT_EQ(back, bytes);
}

TEST(Hex, OddDigitStopsAtTheTerminator) {
    // Callers never pass this; the lone last digit is dropped, nothing past the zero is read.
    char out[4] = {};
    EXPECT_EQ(hex2buf(out, "abc"), 1);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xab);
    EXPECT_EQ(hex2buf(out, ""), 0);
}

}  // namespace
