/*
 * Checks the base 58 encoder, decoder and validity test with stored vectors, leading zeros, small
 * destinations, bad digits and pseudo-random bytes. The size argument carries the capacity in and
 * the length out, and the decoder puts its result at the end of the destination; the helpers
 * encode() and decode() check both. The last test reads log lines, for which its fixture sets a
 * context in QUILL_CONTEXT.
 */
#include "codecs/base58.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "json_lite.h"
#include "quillon.h"

namespace {

// Encodes with the destination the OCTET writer gives from 3 bytes on: 2 x the byte count.
std::string encode(const std::vector<uint8_t> &bytes) {
    // Three bytes need up to 5 digits and the terminator, exactly 2 * 3. Below that twice the
    // count can be too short: one byte may take 2 digits and the terminator, hence the 2 more.
    std::vector<char> text(bytes.size() >= 3 ? 2 * bytes.size() : 2 * bytes.size() + 2, '\x5a');
    size_t size = text.size();
    EXPECT_TRUE(b58enc(text.data(), &size, bytes.data(), bytes.size()));
    EXPECT_EQ(size, std::strlen(text.data()) + 1);
    return text.data();
}

// Decodes with the OCTET reader's reservation, ((length + 3) / 4) * 3 bytes, growing the
// destination to the size b58tobin asks for when that is too small; the result is the last
// `size` bytes.
std::vector<uint8_t> decode(const std::string &text) {
    std::vector<uint8_t> buf((text.size() + 3) / 4 * 3, 0x5a);
    size_t size = buf.size();
    // "1111" gets (4 + 3) / 4 * 3 = 3 bytes but stands for 4, so the first call fails and the
    // second has the size it asked for.
    if (!b58tobin(buf.data(), &size, text.c_str(), text.size())) {
        EXPECT_GT(size, buf.size()) << text;
        buf.assign(size, 0x5a);
        EXPECT_TRUE(b58tobin(buf.data(), &size, text.c_str(), text.size())) << text;
    }
    EXPECT_LE(size, buf.size());
    // The buffer was filled with 0x5a, so zeros here show that the decoder cleared the bytes
    // before its result.
    for (size_t i = 0; i < buf.size() - size; i++) EXPECT_EQ(buf[i], 0) << text;
    return std::vector<uint8_t>(buf.end() - static_cast<std::ptrdiff_t>(size), buf.end());
}

TEST(Base58, ReferenceVectors) {
    const auto v = testjson::load_vectors("codecs.json");
    for (const auto &c : v["base58"].items) {
        const auto bytes = testjson::unhex(c["hex"].str());
        EXPECT_EQ(encode(bytes), c["text"].str());
        EXPECT_EQ(testjson::hex(decode(c["text"].str())), c["hex"].str());
    }
}

TEST(Base58, LeadingZerosAndOnes) {
    // A leading zero byte becomes a "1" and the rest is one number: 0x61 = 97 = 1 * 58 + 39,
    // digits "2" and "g".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"000001", "112"}, {"00000000", "1111"}, {"00", "1"}, {"", ""}, {"61", "2g"}, {"626262", "a3gV"},
        {"636363", "aPEr"}, {"00000000000000000000000000000000000000000000ff", std::string(22, '1') + "5Q"},
    };
    for (const auto &[hex, text] : cases) {
        EXPECT_EQ(encode(testjson::unhex(hex)), text);
        EXPECT_EQ(testjson::hex(decode(text)), hex) << text;
    }
}

// A text of "1"s stands for as many zero bytes, more than the OCTET reader reserves: the
// decoder must neither truncate nor write outside its destination.
TEST(Base58, ManyLeadingOnesNeverOverflow) {
    // Of the texts of ones, those of 4, 8, 100 and 1001 exceed the reservation and take the second
    // call in decode().
    for (size_t n : {1, 3, 4, 5, 8, 100, 1001}) {
        const std::string ones(n, '1');
        EXPECT_EQ(decode(ones), std::vector<uint8_t>(n, 0)) << n;
        EXPECT_EQ(decode(ones + "2"), [&] {
            std::vector<uint8_t> v(n, 0);
            v.push_back(1);
            return v;
        }()) << n;
    }
}

TEST(Base58, SmallDestinationsFailWithTheNeededSize) {
    uint8_t bin[4];
    size_t size = 2;
    EXPECT_FALSE(b58tobin(bin, &size, "Kcsq", 0));  // three bytes of value
    EXPECT_GE(size, 3u);
    size = sizeof bin;
    EXPECT_TRUE(b58tobin(bin, &size, "Kcsq", 0));
    EXPECT_EQ(size, 3u);
    // Three bytes in a destination of four start at bin + 1.
    EXPECT_EQ(testjson::hex(bin + 1, 3), "376e40");

    const uint8_t bytes[] = {0x37, 0x6e, 0x40};
    char text[5];
    size = 4;  // no room for the terminator
    EXPECT_FALSE(b58enc(text, &size, bytes, 3));
    EXPECT_GE(size, 5u);
    size = sizeof text;
    EXPECT_TRUE(b58enc(text, &size, bytes, 3));
    EXPECT_STREQ(text, "Kcsq");
}

TEST(Base58, InvalidDigitsAreRefused) {
    for (const char *text : {"0", "O", "I", "l", "abc0", "ab c", "\xc3\xa9", "+"}) {
        uint8_t bin[16];
        size_t size = sizeof bin;
        EXPECT_FALSE(b58tobin(bin, &size, text, 0)) << text;
        // An unchanged size tells a bad digit from a short destination, which raises it.
        EXPECT_EQ(size, sizeof bin);
        EXPECT_EQ(is_base58(text), 0) << text;
    }
}

TEST(Base58, RoundTripsRandomBytes) {
    uint32_t x = 12345;
    for (size_t n = 3; n < 200; n += 7) {
        std::vector<uint8_t> bytes(n);
        // A generator with a fixed start, so the bytes are the same on each run; the product wraps
        // modulo 2^32 and its top byte is used.
        for (auto &b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
        if (n % 3 == 0) bytes[0] = bytes[1] = 0;
        EXPECT_EQ(decode(encode(bytes)), bytes) << n;
    }
}

class Base58Log : public testing::Test {
protected:
    void SetUp() override {
        ctx_.debuglevel = 3;
        QUILL_CONTEXT = &ctx_;
    }
    // ctx_ goes away with the fixture, so the global must not keep pointing to it.
    void TearDown() override { QUILL_CONTEXT = nullptr; }
    quill_context ctx_{};
};

TEST_F(Base58Log, ValidityTestLogsTheFirstBadDigit) {
    // A valid text gives its length and a bad one 0, as does the empty text; the log tells those
    // two apart. The third text is the whole alphabet, 58 digits.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"", 0, ""},
        {"Kcsq", 4, ""},
        {"123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz", 58, ""},
        {"K0sq", 0, "invalid base58 digit"},
        {"KOsq", 0, "invalid base58 digit"},
        {"Ks\xe9q", 0, "high-bit set on invalid digit"},
    };
    for (const auto &[text, result, log] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(is_base58(text.c_str()), result) << text;
        const std::string out = testing::internal::GetCapturedStderr();
        if (log.empty()) EXPECT_EQ(out, "") << text;
        else EXPECT_NE(out.find(log), std::string::npos) << text;
    }
    EXPECT_EQ(is_base58(nullptr), 0);
}

}  // namespace
