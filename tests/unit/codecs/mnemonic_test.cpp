/*
 * Checks the conversion between entropy and BIP 39 phrases in both directions, the word list
 * behind it, and the refusal of bad input. phrase_of and entropy_of fold the return codes into
 * marker strings, so a test can compare a success or a failure with one expected string. Each word
 * stands for 11 bits, its index in the list, and the last word ends with the checksum bits. The
 * writer accepts more lengths than the reader, so a written phrase need not read back.
 */
#include "codecs/mnemonic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "json_lite.h"

namespace {

std::string phrase_of(const std::string &entropy_hex) {
    const auto entropy = testjson::unhex(entropy_hex);
    // The longest phrase has 24 words of at most 8 letters, which with spaces and terminator takes
    // 216 bytes.
    char out[240];
    // A non-zero fill keeps a missing terminator from being hidden by zeros already in the buffer.
    std::memset(out, 0x5a, sizeof out);
    if (!mnemonic_from_data(out, entropy.data(), static_cast<int>(entropy.size()))) return "<refused>";
    return out;
}

// The entropy a phrase reads back to, "<refused>" when it does not read, "<checksum>" when
// its checksum fails.
std::string entropy_of(const std::string &phrase) {
    uint8_t buf[32];
    size_t len = 0;
    const int ok = mnemonic_to_entropy(phrase.c_str(), buf, &len);
    // The length tells the two failures apart: it keeps its initial 0 when the phrase cannot be
    // read, and is set when the entropy was stored but the checksum did not match.
    if (!ok) return len ? "<checksum>" : "<refused>";
    return testjson::hex(buf, len);
}

// Gives n + 1 words, as the last one is added after the n copies: n = 11 makes a phrase of 12.
std::string repeat(const std::string &word, int n, const std::string &last) {
    std::string s;
    for (int i = 0; i < n; i++) s += word + " ";
    return s + last;
}

struct Bip39Case {
    std::string entropy, phrase;
};

// BIP 39 English test vectors for 16, 24 and 32 bytes.
TEST(Mnemonic, Bip39Vectors) {
    const std::vector<Bip39Case> cases = {
        {std::string(32, '0'), repeat("abandon", 11, "about")},
        {"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
         "legal winner thank year wave sausage worth useful legal winner thank yellow"},
        {"80808080808080808080808080808080",
         "letter advice cage absurd amount doctor acoustic avoid letter advice cage above"},
        {std::string(32, 'f'), repeat("zoo", 11, "wrong")},
        {std::string(48, '0'), repeat("abandon", 17, "agent")},
        {"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
         "legal winner thank year wave sausage worth useful legal winner thank year wave sausage worth useful "
         "legal will"},
        {std::string(48, 'f'), repeat("zoo", 17, "when")},
        {std::string(64, '0'), repeat("abandon", 23, "art")},
        {"8080808080808080808080808080808080808080808080808080808080808080",
         "letter advice cage absurd amount doctor acoustic avoid letter advice cage absurd amount doctor "
         "acoustic avoid letter advice cage absurd amount doctor acoustic bless"},
        {std::string(64, 'f'), repeat("zoo", 23, "vote")},
        {"9e885d952ad362caeb4efe34a8e91bd2",
         "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic"},
        {"6610b25967cdcca9d59875f5cb50b0ea75433311869e930b",
         "gravity machine north sort system female filter attitude volume fold club stay feature office ecology "
         "stable narrow fog"},
        {"68a79eaca2324873eacc50cb9c6eca8cc68ea5d936f98787c60c7ebc74e6ce7c",
         "hamster diagram private dutch cause delay private meat slide toddler razor book happy fancy gospel "
         "tennis maple dilemma loan word shrug inflict delay length"},
        {"f585c11aec520db57dd353c69554b21a89b20fb0650966fa0a9d6f74fd989d8f",
         "void come effort suffer camp survey warrior heavy shoot primary clutch crush open amazing screen "
         "patrol group space point ten exist slush involve unfold"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(phrase_of(c.entropy), c.phrase);
        EXPECT_EQ(entropy_of(c.phrase), c.entropy) << c.phrase;
    }
}

// Phrases from the word-list package's own generator, 12 to 24 words.
TEST(Mnemonic, ReferenceVectors) {
    const auto v = testjson::load_vectors("codecs.json");
    for (const auto &c : v["bip39"].items) {
        EXPECT_EQ(phrase_of(c["entropy"].str()), c["mnemonic"].str());
        // The vectors mark phrases that the writer produces but the reader does not take; those
        // must come back as refused.
        EXPECT_EQ(entropy_of(c["mnemonic"].str()), c["readable"].boolean ? c["entropy"].str() : "<refused>");
    }
}

TEST(Mnemonic, WordList) {
    const char *const *list = mnemonic_wordlist();
    EXPECT_STREQ(list[0], "abandon");
    EXPECT_STREQ(list[1], "ability");
    EXPECT_STREQ(list[2047], "zoo");
    EXPECT_EQ(list[2048], nullptr);
    // Strictly rising order also rules out duplicates, so each word has one index.
    for (int i = 1; i < 2048; i++) EXPECT_LT(std::strcmp(list[i - 1], list[i]), 0) << list[i];
}

TEST(Mnemonic, WriterRefusesOtherLengths) {
    const std::vector<uint8_t> bytes(40, 1);
    char out[240];
    // Accepted lengths are multiples of 4 from 16 to 32 bytes; these values lie outside the range
    // or between the steps.
    for (int len : {0, 12, 15, 17, 33, 36}) EXPECT_EQ(mnemonic_from_data(out, bytes.data(), len), 0) << len;
    // 15 and 21 words are written but not read.
    for (int len : {20, 28}) {
        ASSERT_EQ(mnemonic_from_data(out, bytes.data(), len), 1);
        // Each 4 bytes make 3 words: 20 bytes are 160 bits plus 5 checksum bits, 165 / 11 = 15
        // words with 14 spaces between them.
        EXPECT_EQ(std::count(out, out + std::strlen(out), ' '), len * 3 / 4 - 1);
        EXPECT_EQ(entropy_of(out), "<refused>");
    }
}

TEST(Mnemonic, ReaderRefusesMalformedPhrases) {
    const std::string good = repeat("abandon", 11, "about");
    const std::vector<std::string> cases = {
        repeat("abandon", 10, "about"),                      // 11 words
        repeat("abandon", 12, "about"),                      // 13 words
        "abandon  " + repeat("abandon", 9, "about"),         // two spaces in a row
        " " + repeat("abandon", 10, "about"),                // leading space
        repeat("abandon", 10, "about") + " ",                // trailing space
        repeat("abandon", 11, "About"),                      // capitals
        repeat("abandon", 11, "abouts"),                     // not in the list
        repeat("abandon", 11, "abandonabandon"),             // too long
        repeat("abandon", 11, "abou"),                       // a prefix is not a word
        "",
    };
    for (const auto &p : cases) EXPECT_EQ(entropy_of(p), "<refused>") << p;
    EXPECT_EQ(entropy_of(good), std::string(32, '0'));
    // Holds the 24 * 11 = 264 bits of the longest phrase, checksum included.
    uint8_t bits[33];
    EXPECT_EQ(mnemonic_to_bits(nullptr, bits), 0);
    // The count includes the checksum: 12 words * 11 bits.
    EXPECT_EQ(mnemonic_to_bits(good.c_str(), bits), 132);
}

// The last of twelve words carries 7 entropy bits and the 4 checksum bits: of the 16 words
// that share those entropy bits, only one passes. The entropy is stored either way.
TEST(Mnemonic, ChecksumCatchesAReplacedWord) {
    const char *const *list = mnemonic_wordlist();
    int failed = 0;
    // Indexes 0 to 15 have their upper 7 bits clear, so the entropy stays zero and just the 4
    // checksum bits vary. The match is "about", index 3.
    for (int i = 0; i < 16; i++) {
        const std::string e = entropy_of(repeat("abandon", 11, list[i]));
        if (e == "<checksum>") failed++;
        else EXPECT_STREQ(list[i], "about");
    }
    EXPECT_EQ(failed, 15);

    uint8_t buf[32];
    size_t len = 0;
    std::memset(buf, 0x5a, sizeof buf);
    EXPECT_EQ(mnemonic_to_entropy(repeat("abandon", 11, "zoo").c_str(), buf, &len), 0);
    ASSERT_EQ(len, 16u);
    // "zoo" is index 2047, all ones. Its upper 7 bits end the entropy after 121 zero bits, which
    // makes 15 zero bytes and then 7f.
    EXPECT_EQ(testjson::hex(buf, 16), std::string(30, '0') + "7f");
}

}  // namespace
