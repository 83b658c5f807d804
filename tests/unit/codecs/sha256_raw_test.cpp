/*
 * Hashes known messages with sha256_raw and compares each 32-byte result, printed as hex, with its
 * published digest.
 */
#include "codecs/sha256_raw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_lite.h"

namespace {

TEST(Sha256Raw, PublishedDigests) {
    // The 56-byte message leaves no room for the 8-byte length in its 64-byte block, so the
    // padding has to add a second block.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto &[message, digest] : cases) {
        uint8_t out[32];
        sha256_raw(reinterpret_cast<const uint8_t *>(message.data()), message.size(), out);
        EXPECT_EQ(testjson::hex(out, 32), digest) << message;
    }
}

}  // namespace
