/*
 * Checks single-block AES encryption and the counter-mode helper against stored vectors, then
 * tests their rules directly. The vector tests read one shared JSON file and pick their cases by
 * the op field. The last two use fixed inputs to show which bytes counter mode changes and which
 * key lengths are refused.
 */
#include "crypto/aes.h"

#include <gtest/gtest.h>

#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;

TEST(Aes, ReferenceBlocks) {
    auto v = testjson::load_vectors("symmetric.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "aes_ecb_encrypt_block") continue;
        auto key = unhex(c["key"].str()), block = unhex(c["block"].str());
        uint8_t out[16];
        ASSERT_EQ(aes_encrypt_block(key.data(), key.size(), block.data(), out), Status::ok);
        EXPECT_EQ(hex(out, 16), c["result"].str());
        seen++;
    }
    // Without this count the test would also pass when no case matched the op name.
    EXPECT_EQ(seen, 3);
}

TEST(Aes, CounterBlock) {
    auto v = testjson::load_vectors("symmetric.json");
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "aes_ctr16_one_block") continue;
        auto key = unhex(c["key"].str()), ctr = unhex(c["counter_block"].str()), msg = unhex(c["message"].str());
        std::vector<uint8_t> out(msg.size());
        ASSERT_EQ(aes_ctr_one_block(key.data(), key.size(), ctr.data(), msg.data(), msg.size(), out.data()), Status::ok);
        EXPECT_EQ(hex(out), c["result"].str());
    }
}

TEST(Aes, CounterTouchesOnlyTheFirstBlockAndIsItsOwnInverse) {
    const auto key = unhex("000102030405060708090a0b0c0d0e0f");
    uint8_t ctr[16];
    const uint8_t iv12[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    aes_counter_block(iv12, 12, ctr);
    EXPECT_EQ(hex(ctr, 16), "0102030405060708090a0b0c00000000");
    for (size_t len : {0, 5, 16, 32}) {
        std::vector<uint8_t> msg(len, 0x5a), once(len), twice(len);
        ASSERT_EQ(aes_ctr_one_block(key.data(), 16, ctr, msg.data(), len, once.data()), Status::ok);
        // Bytes after the first 16 pass through unchanged: at length 32, bytes 16 to 31 must still
        // be 0x5a.
        for (size_t i = 16; i < len; i++) EXPECT_EQ(once[i], 0x5a);
        if (len) {
            EXPECT_NE(hex(once), hex(msg));
        }
        // In place, and back again.
        twice = once;
        // XOR with the same key stream restores the message, which works only because ctr still
        // holds the same block after the first call.
        ASSERT_EQ(aes_ctr_one_block(key.data(), 16, ctr, twice.data(), len, twice.data()), Status::ok);
        EXPECT_EQ(hex(twice), hex(msg));
    }
}

TEST(Aes, RefusesOtherKeyLengths) {
    // The key has 33 bytes so that the longest refused length still lies inside the array.
    const uint8_t key[33] = {0}, in[16] = {0};
    uint8_t out[16] = {0};
    for (size_t len : {0, 15, 17, 20, 31, 33}) EXPECT_EQ(aes_encrypt_block(key, len, in, out), Status::error) << len;
    EXPECT_EQ(aes_ctr_one_block(key, 20, in, in, 16, out), Status::error);
}
