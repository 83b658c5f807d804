// Constant-time check of the comparison of an AES-GCM tag: the tag computed on decryption and
// the one received are both secret until they are found equal, so comparing them must not
// branch on a byte or stop at the first difference. Scripts compare tags as OCTETs, whose
// equality is ct_equal. The marks of ctime.h bite when CTest runs the program under valgrind.
#include <gtest/gtest.h>

#include <cstring>

#include "crypto/gcm.h"
#include "crypto/secret_bytes.h"
#include "ctime.h"

using namespace quillon::crypto;

TEST(GcmConstantTime, TagComparison) {
    uint8_t key[16], iv[12], text[40], cipher[40], plain[40], sent[16], computed[16];
    for (int i = 0; i < 16; i++) key[i] = uint8_t(0x10 + i);
    for (int i = 0; i < 12; i++) iv[i] = uint8_t(0xc0 + i);
    for (int i = 0; i < 40; i++) text[i] = uint8_t('a' + i % 26);
    ASSERT_EQ(aes_gcm_encrypt(key, 16, iv, 12, nullptr, 0, text, 40, cipher, sent), Status::ok);
    ASSERT_EQ(aes_gcm_decrypt(key, 16, iv, 12, nullptr, 0, cipher, 40, plain, computed), Status::ok);
    // Equal tags, and tags that differ in their first or in their last byte only.
    for (int flip : {-1, 0, 15}) {
        uint8_t received[16];
        std::memcpy(received, sent, 16);
        if (flip >= 0) received[flip] ^= 1;
        uint8_t mine[16];
        std::memcpy(mine, computed, 16);
        SECRET(received, sizeof received);
        SECRET(mine, sizeof mine);
        bool equal = ct_equal(mine, received, 16);
        PUBLIC(&equal, sizeof equal);
        EXPECT_EQ(equal, flip < 0) << flip;
    }
}
