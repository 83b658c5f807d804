/*
 * Pins is_bin, which returns the whole text length, whitespace included, when the text holds just
 * 0, 1 and whitespace ("01 10\n\t" gives 7), and 0 for empty, null or other text.
 */
#include "codecs/bin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Bin, ValidityTest) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0}, {"0", 1}, {"0101", 4}, {"01 10\n\t", 7}, {"   ", 3}, {"012", 0}, {"01b", 0}, {"\x80" "1", 0},
    };
    for (const auto &[text, result] : cases) EXPECT_EQ(is_bin(text.c_str()), result) << text;
}

TEST(Bin, NullTextIsRefusedAndLogged) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(is_bin(nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error in is_bin"), std::string::npos);
}

}  // namespace
