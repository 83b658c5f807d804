// The codec functions over the octet record that hosts call: the record's length and capacity
// reach the byte codecs, and the results come back into the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "types/octet.h"

namespace {

struct Base64Case {
    std::string bytes, text;
    int capacity;  // of the decoding record
    std::string decoded;
};

TEST(OctetCodecs, Base64ThroughTheRecord) {
    const std::vector<Base64Case> cases = {
        {"", "", 8, ""},
        {"f", "Zg==", 8, "f"},
        {"foobar", "Zm9vYmFy", 8, "foobar"},
        {"foobar", "Zm9vYmFy", 4, "foob"},  // never past the record's capacity
        {"foobar", "Zm9vYmFy", 0, ""},
    };
    for (const auto &c : cases) {
        std::string in(c.bytes);
        octet w{static_cast<int>(in.size()), static_cast<int>(in.size()), in.data()};
        std::string text(static_cast<size_t>(4 * ((w.len + 2) / 3) + 1), '\x5a');
        OCT_tobase64(text.data(), &w);
        EXPECT_STREQ(text.c_str(), c.text.c_str());

        std::vector<char> buf(static_cast<size_t>(c.capacity) + 15, '\x5a');
        octet r{-1, c.capacity, buf.data()};
        OCT_frombase64(&r, c.text.c_str());
        ASSERT_GE(r.len, 0) << c.text;
        EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(r.len)), c.decoded) << c.text;
        for (size_t i = static_cast<size_t>(c.capacity); i < buf.size(); i++) EXPECT_EQ(buf[i], '\x5a') << c.text;
    }
}

TEST(OctetCodecs, MnemonicSetsTheRecordLength) {
    const std::string abandon = "abandon abandon abandon abandon abandon abandon abandon abandon "
                                "abandon abandon abandon ";
    struct Case {
        std::string phrase;
        int ok, len;
    } cases[] = {
        {abandon + "about", 1, 16},
        {abandon + "zoo", 0, 16},  // read, but the checksum fails: the entropy is kept
        {"abandon", 0, -1},        // not read: the record is left as it was
    };
    for (const auto &c : cases) {
        char buf[32];
        std::memset(buf, 0x5a, sizeof buf);
        octet o{-1, 32, buf};
        EXPECT_EQ(mnemonic_check_and_bits(c.phrase.c_str(), &o, o.val), c.ok) << c.phrase;
        EXPECT_EQ(o.len, c.len) << c.phrase;
    }
    char buf[32];
    EXPECT_EQ(mnemonic_check_and_bits((abandon + "about").c_str(), nullptr, buf), 0);
}

}  // namespace
