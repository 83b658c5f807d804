/*
 * Checks the low-level JSON text helpers: string scanning and unescaping, escaping, token and
 * position lookup, and the display of bytes in messages. Reading and writing both work in two
 * passes, where a first call checks or measures the text and a second fills a buffer of exactly
 * that size. The tests therefore settle the length before they let the second call write.
 * Positions are byte offsets from the start of the text.
 */
#include "codecs/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace json = quillon::codecs::json;

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The text of a quoted string (the opening quote at 0), or its fault and position.
struct StringCase {
    std::string quoted;
    json::StringFault fault;
    // For F::none this is the offset just after the closing quote, so an empty string ends at 2.
    // Otherwise it is where the fault is reported: the opening quote if unterminated, the control
    // byte itself, or the backslash of a bad escape.
    size_t at_or_end;
    std::string text;
};

TEST(JsonText, ReadsQuotedStrings) {
    using F = json::StringFault;
    // A surrogate pair joins into one code point: d83d and de00 make U+1F600, four bytes in UTF-8.
    // A lone surrogate is no fault and becomes its own three bytes, ed a0 bd for d83d.
    const std::vector<StringCase> cases = {
        {"\"\"", F::none, 2, ""},
        {"\"plain text, long enough for whole words\" tail", F::none, 41, "plain text, long enough for whole words"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", F::none, 18, "\"\\/\b\f\n\r\t"},
        {"\"\\u0041\\u00e9\\u20ac\\u0000\"", F::none, 26, std::string("A\xc3\xa9\xe2\x82\xac\0", 7)},
        {"\"\\ud83d\\ude00\"", F::none, 14, "\xf0\x9f\x98\x80"},
        {"\"\\uD83D\\uDE00\"", F::none, 14, "\xf0\x9f\x98\x80"},
        {"\"\\ud83d\\u0041\"", F::none, 14, "\xed\xa0\xbd" "A"},   // a lone high surrogate
        {"\"\\udc00\"", F::none, 8, "\xed\xb0\x80"},
        {"\"\x80\xff\"", F::none, 4, "\x80\xff"},
        {"\"abc", F::unterminated, 0, ""},
        {"\"abc\\\"", F::unterminated, 0, ""},
        {"\"ab\x01\"", F::control, 3, ""},
        {"\"0123456789\n\"", F::control, 11, ""},
        {"\"ab\\u12\"", F::bad_unicode, 3, ""},
        {"\"ab\\u", F::bad_unicode, 3, ""},
        {"\"ab\\q\"", F::bad_escape, 3, ""},
        {"\"ab\\", F::bad_escape, 3, ""},
    };
    for (const auto &c : cases) {
        const json::StringScan scan = json::scan_string(bytes(c.quoted), c.quoted.size(), 0);
        EXPECT_EQ(scan.fault, c.fault) << c.quoted;
        if (c.fault != F::none) {
            EXPECT_EQ(scan.at, c.at_or_end) << c.quoted;
            continue;
        }
        EXPECT_EQ(scan.end, c.at_or_end) << c.quoted;
        // Must stop the test on a mismatch, because unescape_string gets no capacity and the
        // buffer below has exactly this size.
        ASSERT_EQ(scan.length, c.text.size()) << c.quoted;
        std::string text(scan.length, '?');
        json::unescape_string(bytes(c.quoted), 0, reinterpret_cast<uint8_t *>(text.data()));
        EXPECT_EQ(text, c.text) << c.quoted;
    }
}

TEST(JsonText, EscapesWhatAStringMustNotHold) {
    // Quotes, backslashes and bytes below 0x20 are escaped, with the short form where one exists;
    // the slash, 0x7f and bytes from 0x80 up pass through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"no escapes at all, and a slash /", "no escapes at all, and a slash /"},
        {"\"\\\b\f\n\r\t", "\\\"\\\\\\b\\f\\n\\r\\t"},
        {std::string("\0\x01\x1f\x7f\x80\xff", 6), "\\u0000\\u0001\\u001f\x7f\x80\xff"},
        {"a long run of plain bytes\tthen a tab", "a long run of plain bytes\\tthen a tab"},
    };
    for (const auto &[plain, escaped] : cases) {
        ASSERT_EQ(json::escaped_length(bytes(plain), plain.size()), escaped.size()) << escaped;
        std::string out(escaped.size(), '?');
        uint8_t *end = json::write_escaped(reinterpret_cast<uint8_t *>(out.data()), bytes(plain), plain.size());
        EXPECT_EQ(end, reinterpret_cast<uint8_t *>(out.data()) + out.size());
        EXPECT_EQ(out, escaped);
    }
}

TEST(JsonText, TokensSpaceAndPositions) {
    // The digits start at 4 and the comma is at 8. Tokens end before a comma, a bracket or a
    // space, and a start at the end of the text returns that end.
    const std::string s = " \t\r\n12e3,x]y}z w";
    EXPECT_EQ(json::skip_space(bytes(s), s.size(), 0), 4u);
    EXPECT_EQ(json::token_end(bytes(s), s.size(), 4), 8u);
    EXPECT_EQ(json::token_end(bytes(s), s.size(), 9), 10u);
    EXPECT_EQ(json::token_end(bytes(s), s.size(), 13), 14u);
    EXPECT_EQ(json::token_end(bytes(s), s.size(), 16), s.size());

    const std::string text = "ab\ncd\n\nef";
    const std::vector<std::pair<size_t, json::LineCol>> at = {
        {0, {1, 1}}, {2, {1, 3}}, {3, {2, 1}}, {6, {3, 1}}, {7, {4, 1}}, {9, {4, 3}},
    };
    for (const auto &[pos, want] : at) {
        const json::LineCol got = json::line_col(bytes(text), text.size(), pos);
        EXPECT_EQ(got.line, want.line) << pos;
        EXPECT_EQ(got.col, want.col) << pos;
    }
}

TEST(JsonText, ShowsBytesForMessages) {
    const std::string s = "a\x01\x7f\xef";
    // Room for the longest form, such as \xEF, without a terminator, so the returned count must
    // give the string its length.
    char out[4];
    EXPECT_EQ(std::string(out, json::show_byte(bytes(s), s.size(), 0, out)), "a");
    EXPECT_EQ(std::string(out, json::show_byte(bytes(s), s.size(), 1, out)), "\\x01");
    EXPECT_EQ(std::string(out, json::show_byte(bytes(s), s.size(), 3, out)), "\\xEF");
    EXPECT_EQ(json::show_byte(bytes(s), s.size(), 4, out), 0u);

    // The explicit length keeps the embedded zero. Unlike a single byte shown by show_byte, the
    // two bytes of the accented letter stay as they are.
    const std::string key("k\n\0\x7f\xc3\xa9", 6);
    std::string shown(json::shown_text_length(bytes(key), key.size()), '?');
    json::write_shown_text(shown.data(), bytes(key), key.size());
    EXPECT_EQ(shown, "k\\x0A\\x00\\x7F\xc3\xa9");
}

}  // namespace
