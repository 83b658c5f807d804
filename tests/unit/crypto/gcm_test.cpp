/*
 * Checks AES-GCM encryption and decryption against stored vectors, published cases and a second
 * implementation put together from EVP calls. seal and open wrap the two library calls and return
 * output and tag as hex, ready to compare with text. Decryption hands back the tag it computed and
 * leaves comparing to the caller, so open takes no expected tag. For long IVs, reference_gcm gets
 * the first counter block from ghash, encrypts a run of counters with evp_ecb and hashes the
 * resulting ciphertext with ghash once more for the tag.
 */
#include "crypto/gcm.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>

#include "json_lite.h"

using namespace quillon::crypto;
using testjson::hex;
using testjson::unhex;

namespace {

struct Sealed {
    std::string cipher, tag;
};

Sealed seal(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv, const std::vector<uint8_t>& aad,
            const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> c(plain.size());
    uint8_t tag[16];
    EXPECT_EQ(aes_gcm_encrypt(key.data(), key.size(), iv.data(), iv.size(), aad.data(), aad.size(), plain.data(),
                              plain.size(), c.data(), tag),
              Status::ok);
    return {hex(c), hex(tag, 16)};
}

// Expects Status::ok whatever the data, because a wrong ciphertext or header shows only in the
// returned tag; the caller has to compare it. The cipher field of the result carries the recovered
// plaintext here.
Sealed open(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv, const std::vector<uint8_t>& aad,
            const std::vector<uint8_t>& cipher) {
    std::vector<uint8_t> p(cipher.size());
    uint8_t tag[16];
    EXPECT_EQ(aes_gcm_decrypt(key.data(), key.size(), iv.data(), iv.size(), aad.data(), aad.size(), cipher.data(),
                              cipher.size(), p.data(), tag),
              Status::ok);
    return {hex(p), hex(tag, 16)};
}

// ---- An independent AES-GCM for any IV length, built from OpenSSL's EVP pieces ----
// EVP caps GCM IVs at 128 bytes, so the reference derives a long IV's counter
// block with EVP's own GHASH: GCM with a 12-byte nonce N, no header and the
// ciphertext C has the tag AES(N||1) ^ GHASH(C || 0^64 || [len C]), and that GHASH
// over C = IV is exactly the initial counter block J0 of the long IV.

using Bytes = std::vector<uint8_t>;

// Encrypts each 16-byte block by itself, which gives reference_gcm raw AES to build counter mode
// on. A key that is neither 16 nor 24 bytes long selects AES-256, so it must then hold 32 bytes.
Bytes evp_ecb(const Bytes& key, const Bytes& blocks) {
    const EVP_CIPHER* c = key.size() == 16 ? EVP_aes_128_ecb() : key.size() == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(blocks.size());
    int n = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, c, nullptr, key.data(), nullptr), 1);
    // The input must be whole blocks: with padding off and no final call, a partial last block
    // would stay in the context and its place in out would remain zero.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_EncryptUpdate(ctx, out.data(), &n, blocks.data(), static_cast<int>(blocks.size())), 1);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// EVP's GCM with a 12-byte nonce: ciphertext, then the 16-byte tag.
std::pair<Bytes, Bytes> evp_gcm12(const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& plain) {
    const EVP_CIPHER* c = key.size() == 16 ? EVP_aes_128_gcm() : key.size() == 24 ? EVP_aes_192_gcm() : EVP_aes_256_gcm();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(plain.size()), tag(16);
    int n = 0;
    // No IV length is set, so EVP reads its default of 12 bytes from nonce.
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, c, nullptr, key.data(), nonce.data()), 1);
    if (!aad.empty()) EVP_EncryptUpdate(ctx, nullptr, &n, aad.data(), static_cast<int>(aad.size()));
    if (!plain.empty()) EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
    // The tag can be fetched only after the final call, which puts out no bytes in GCM; tag serves
    // here merely as a valid pointer.
    EVP_EncryptFinal_ex(ctx, tag.data(), &n);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(ctx);
    return {out, tag};
}

Bytes xor_bytes(Bytes a, const Bytes& b) {
    for (size_t i = 0; i < a.size(); i++) a[i] ^= b[i];
    return a;
}

// GHASH_H(pad(A) || pad(C) || [len A]64 || [len C]64), read off EVP's tag for a
// plaintext chosen so that the ciphertext is C.
Bytes ghash(const Bytes& key, const Bytes& aad, const Bytes& cipher) {
    const Bytes nonce(12, 0x5a);
    // Encrypting zeros yields the bare keystream. XORed with the wanted ciphertext, it gives the
    // plaintext that encrypts to it under the same nonce; the header has no effect on the
    // keystream.
    const Bytes keystream = evp_gcm12(key, nonce, {}, Bytes(cipher.size(), 0)).first;
    const Bytes tag = evp_gcm12(key, nonce, aad, xor_bytes(keystream, cipher)).second;
    Bytes j = nonce;
    j.insert(j.end(), {0, 0, 0, 1});
    // Removing AES(N||1), the mask GCM adds to the tag, leaves the plain GHASH value.
    return xor_bytes(tag, evp_ecb(key, j));
}

// SP 800-38D for an IV that is not 12 bytes long.
Sealed reference_gcm(const Bytes& key, const Bytes& iv, const Bytes& aad, const Bytes& plain) {
    // With an empty header and the IV in the ciphertext's place, the hash input is the padded IV,
    // 64 zero bits and the IV's length in bits, as the standard asks. A 12-byte IV would need N||1
    // instead.
    const Bytes j0 = ghash(key, {}, iv);
    Bytes counters;
    // Only the last four bytes count up, big-endian, and uint32_t lets them wrap without a carry
    // into the first 12: ff ff ff ff is followed by 00 00 00 00.
    uint32_t c = uint32_t(j0[12]) << 24 | uint32_t(j0[13]) << 16 | uint32_t(j0[14]) << 8 | j0[15];
    for (size_t at = 0; at < plain.size(); at += 16) {
        // Counting up first keeps J0 itself for the tag; the data begins at J0 + 1.
        ++c;
        counters.insert(counters.end(), j0.begin(), j0.begin() + 12);
        counters.insert(counters.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    Bytes stream = evp_ecb(key, counters);
    // 33 bytes of plaintext take three counters and so 48 bytes of stream, of which the last 15
    // are dropped.
    stream.resize(plain.size());
    const Bytes cipher = xor_bytes(plain, stream);
    return {hex(cipher), hex(xor_bytes(evp_ecb(key, j0), ghash(key, aad, cipher)))};
}

}  // namespace

TEST(Gcm, ReferenceCases) {
    auto v = testjson::load_vectors("symmetric.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        const std::string& op = c["op"].str();
        if (op != "aes_gcm" && op != "aes_gcm_decrypt_only") continue;
        auto key = unhex(c["key"].str()), iv = unhex(c["iv"].str()), aad = unhex(c["header"].str());
        if (op == "aes_gcm") {
            Sealed s = seal(key, iv, aad, unhex(c["plaintext"].str()));
            EXPECT_EQ(s.cipher, c["ciphertext"].str()) << c["iv"].str();
            EXPECT_EQ(s.tag, c["tag"].str()) << c["iv"].str();
        }
        Sealed o = open(key, iv, aad, unhex(c["ciphertext"].str()));
        EXPECT_EQ(o.cipher, c["decrypt_plaintext"].str());
        EXPECT_EQ(o.tag, c["decrypt_tag"].str());
        seen++;
    }
    // Without a lower bound the test would pass on a file whose op names no longer match.
    EXPECT_GE(seen, 39);
}

TEST(Gcm, PublishedTestCases) {
    // McGrew and Viega's published GCM test cases 1, 2, 4, 5 (8-byte IV) and 6 (60-byte IV).
    const auto zero16 = std::vector<uint8_t>(16, 0), zero12 = std::vector<uint8_t>(12, 0);
    // With no header and no data GHASH is zero, so this tag is just the encrypted first counter
    // block.
    Sealed t1 = seal(zero16, zero12, {}, {});
    EXPECT_EQ(t1.tag, "58e2fccefa7e3061367f1d57a4e7455a");
    Sealed t2 = seal(zero16, zero12, {}, zero16);
    EXPECT_EQ(t2.cipher, "0388dace60b6a392f328c2b971b2fe78");
    EXPECT_EQ(t2.tag, "ab6e47d42cec13bdf53a67b21257bddf");

    const auto key = unhex("feffe9928665731c6d6a8f9467308308");
    const auto aad = unhex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    const auto plain = unhex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
        "b16aedf5aa0de657ba637b39");
    struct Case {
        const char *iv, *cipher, *tag;
    };
    const Case cases[] = {
        {"cafebabefacedbaddecaf888",
         "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b396a0aac973d58e091",
         "5bc94fbc3221a5db94fae95ae7121a47"},
        {"cafebabefacedbad",
         "61353b4c2806934a777ff51fa22a4755699b2a714fcdc6f83766e5f97b6c742373806900e49f24b22b097544d4896b424989b5e1ebac0f07c23f4598",
         "3612d2e79e3b0785561be14aaca2fccb"},
        {"9313225df88406e555909c5aff5269aa6a7a9538534f7da1e4c303d2a318a728c3c0c95156809539fcf0e2429a6b525416aedbf5a0de6a57a637b39b",
         "8ce24998625615b603a033aca13fb894be9112a5c3a211a8ba262a3cca7e2ca701e4a9a4fba43c90ccdcb281d48c7c6fd62875d2aca417034c34aee5",
         "619cc5aefffe0bfa462af43c1699d050"},
    };
    for (const auto& c : cases) {
        Sealed s = seal(key, unhex(c.iv), aad, plain);
        EXPECT_EQ(s.cipher, c.cipher) << c.iv;
        EXPECT_EQ(s.tag, c.tag) << c.iv;
        Sealed o = open(key, unhex(c.iv), aad, unhex(c.cipher));
        EXPECT_EQ(o.cipher, hex(plain));
        EXPECT_EQ(o.tag, c.tag);
    }
}

TEST(Gcm, DecryptionReportsTheTagOfWhatItGot) {
    // A tampered ciphertext is decrypted all the same; its tag tells.
    const auto key = std::vector<uint8_t>(32, 7), iv = std::vector<uint8_t>(13, 9);
    const auto plain = std::vector<uint8_t>(5000, 0x33);
    Sealed s = seal(key, iv, {1, 2, 3}, plain);
    auto c = unhex(s.cipher);
    EXPECT_EQ(open(key, iv, {1, 2, 3}, c).tag, s.tag);
    // Byte 4321 is the second of block 270, counted from 0. Counter mode carries the flipped bit
    // to the same bit of the plaintext and nowhere else, while the tag depends on the whole
    // ciphertext.
    c[4321] ^= 1;
    Sealed o = open(key, iv, {1, 2, 3}, c);
    EXPECT_NE(o.tag, s.tag);
    EXPECT_NE(o.cipher, hex(plain));
    // A changed header leaves the plaintext as it was; the tag alone shows it.
    EXPECT_NE(open(key, iv, {1, 2, 4}, unhex(s.cipher)).tag, s.tag);
}

TEST(Gcm, InPlaceAndRefusals) {
    const auto key = std::vector<uint8_t>(24, 1), iv = std::vector<uint8_t>(12, 2);
    std::vector<uint8_t> buf(100, 0x44);
    const auto plain = buf;
    uint8_t tag[16], tag2[16];
    ASSERT_EQ(aes_gcm_encrypt(key.data(), 24, iv.data(), 12, nullptr, 0, buf.data(), buf.size(), buf.data(), tag), Status::ok);
    EXPECT_EQ(hex(buf), seal(key, iv, {}, plain).cipher);
    ASSERT_EQ(aes_gcm_decrypt(key.data(), 24, iv.data(), 12, nullptr, 0, buf.data(), buf.size(), buf.data(), tag2), Status::ok);
    EXPECT_EQ(hex(buf), hex(plain));
    EXPECT_EQ(hex(tag, 16), hex(tag2, 16));
    // The data pointers are null with zero lengths, so the key size is the one thing to refuse. 33
    // exceeds the 24 bytes behind the pointer and must be turned down before the key is read.
    for (size_t bad : {0, 8, 20, 33})
        EXPECT_EQ(aes_gcm_encrypt(key.data(), bad, iv.data(), 12, nullptr, 0, nullptr, 0, nullptr, tag), Status::error) << bad;
    EXPECT_EQ(aes_gcm_encrypt(key.data(), 24, iv.data(), 0, nullptr, 0, nullptr, 0, nullptr, tag), Status::error);
    EXPECT_EQ(aes_gcm_decrypt(key.data(), 17, iv.data(), 12, nullptr, 0, nullptr, 0, nullptr, tag), Status::error);
}

TEST(Gcm, IvsLongerThanEvpTakesMatchAnIndependentReference) {
    struct Case {
        size_t key, iv, aad, len;
    };
    // An IV of 129 bytes is one past EVP's limit, 4096 is a whole number of blocks and the others
    // leave a partial one. The data lengths cover nothing, a single byte, and full blocks with a
    // remainder: 33 is 2 * 16 + 1.
    const Case cases[] = {
        {32, 257, 13, 100}, {16, 257, 0, 0}, {24, 129, 1, 1}, {32, 1000, 40, 4100}, {16, 4096, 16, 33},
    };
    for (const auto& c : cases) {
        Bytes key(c.key), iv(c.iv), aad(c.aad), plain(c.len);
        for (size_t i = 0; i < iv.size(); i++) iv[i] = uint8_t(i * 7 + 1);
        for (size_t i = 0; i < key.size(); i++) key[i] = uint8_t(0xa0 + i);
        for (size_t i = 0; i < aad.size(); i++) aad[i] = uint8_t(i);
        for (size_t i = 0; i < plain.size(); i++) plain[i] = uint8_t(i * 13);
        const std::string what = "iv " + std::to_string(c.iv) + ", data " + std::to_string(c.len);
        const Sealed want = reference_gcm(key, iv, aad, plain);
        const Sealed got = seal(key, iv, aad, plain);
        EXPECT_EQ(got.cipher, want.cipher) << what;
        EXPECT_EQ(got.tag, want.tag) << what;
        const Sealed back = open(key, iv, aad, unhex(got.cipher));
        EXPECT_EQ(back.cipher, hex(plain)) << what;
        EXPECT_EQ(back.tag, want.tag) << what;
    }
    // The reference itself, where EVP takes the IV directly.
    const Bytes key(16, 3), iv(60, 4), aad(5, 6), plain(70, 7);
    // 60 bytes is within EVP's limit and yet not 12, so the counter block that reference_gcm
    // derives by GHASH is the right one to compare with.
    EXPECT_EQ(reference_gcm(key, iv, aad, plain).tag, seal(key, iv, aad, plain).tag);
}
