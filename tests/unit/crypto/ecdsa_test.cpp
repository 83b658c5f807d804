/*
 * Checks secp256k1 signing and verification against reference vectors, fixed hex and round trips.
 * A secret, a nonce (supplied or drawn from a seeded generator) and a message or digest give r and
 * s, which go back through verification with the public key derived from the same secret. Where a
 * generator is used, its position in the stream is part of the result: one extra or missing draw
 * changes what follows. Scalars and digests are big-endian, public keys are 65 bytes (04, X, Y) or
 * 33 bytes compressed, and Status::error is kept apart from Status::invalid_signature.
 */
#include "crypto/ecdsa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/csprng.h"
#include "crypto/kdf.h"
#include "crypto/secp256k1_keys.h"
#include "crypto/secp256k1_scalar.h"
#include "json_lite.h"

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;
using testjson::hex;
using testjson::unhex;

namespace {

// The group order n, big-endian. Valid r, s and nonces lie in 1 to n - 1, so n itself is the
// smallest value that is too large.
const std::string kOrder = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> counting_seed() {
    std::vector<uint8_t> seed(64);
    for (int i = 0; i < 64; i++) seed[i] = uint8_t(i);
    return seed;
}

Status verify_hex(const std::string& pk, const std::vector<uint8_t>& digest, const std::string& r, const std::string& s) {
    auto k = unhex(pk), rb = unhex(r), sb = unhex(s);
    return verify_digest(k.data(), k.size(), digest.data(), digest.size(), rb.data(), rb.size(), sb.data(), sb.size());
}

}  // namespace

TEST(Ecdsa, ReferenceSignaturesWithNonce) {
    auto v = testjson::load_vectors("secp256k1.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "sp_dsa_sha512_with_k") continue;
        auto msg = unhex(c["message"].str()), sk = unhex(c["secret"].str()), k = unhex(c["k"].str());
        Signature sig;
        ASSERT_EQ(sign_message_with_nonce(Sha2Kind::Sha512, k.data(), k.size(), sk.data(), sk.size(), msg.data(),
                                          msg.size(), sig),
                  Status(c["rc"].integer()));
        EXPECT_EQ(hex(sig.r, 32), c["r"].str());
        EXPECT_EQ(hex(sig.s, 32), c["s"].str());
        uint8_t reduced[32], pk[65];
        ASSERT_EQ(public_from_secret(sk.data(), 32, reduced, pk), Status::ok);
        EXPECT_EQ(verify_message(Sha2Kind::Sha512, pk, 65, msg.data(), msg.size(), sig.r, 32, sig.s, 32), Status::ok);
        seen++;
    }
    EXPECT_EQ(seen, 3);
}

TEST(Ecdsa, ReferenceSignaturesWithGenerator) {
    auto v = testjson::load_vectors("secp256k1.json");
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "sp_dsa_sha512_with_rng") continue;
        auto seed = unhex(c["seed"].str()), sk = unhex(c["secret"].str());
        // One generator serves all signatures of a case in order, so the second signature matches
        // only if the first took exactly as many bytes as the reference.
        Csprng rng;
        rand_seed(rng, seed.data(), seed.size());
        for (const auto& s : c["signatures"].items) {
            auto msg = unhex(s["message"].str());
            Signature sig;
            ASSERT_EQ(sign_message(Sha2Kind::Sha512, rng, sk.data(), sk.size(), msg.data(), msg.size(), sig), Status::ok);
            EXPECT_EQ(hex(sig.r, 32), s["r"].str());
            EXPECT_EQ(hex(sig.s, 32), s["s"].str());
        }
        // Reading on after the last signature shows that signing left the generator at the
        // reference position, which r and s of that signature alone cannot show.
        uint8_t next[16];
        rand_bytes(rng, next, 16);
        EXPECT_EQ(hex(next, 16), c["next_16_bytes"].str());

        // The draws themselves: the nonce u first, then the blinding w.
        Csprng again;
        // Replays the case from the same seed with bare scalar draws. Two draws per signature must
        // keep pace with the recorded values, so swapping u and w, or drawing once more between
        // signatures, would fail here.
        rand_seed(again, seed.data(), seed.size());
        for (const auto& s : c["signatures"].items) {
            Scalar u, w;
            uint8_t ub[32], wb[32];
            scalar_random(u, again);
            scalar_random(w, again);
            scalar_to_bytes(u, ub);
            scalar_to_bytes(w, wb);
            EXPECT_EQ(hex(ub, 32), s["nonce_u_first_draw"].str());
            EXPECT_EQ(hex(wb, 32), s["blinding_w_second_draw"].str());
        }
    }
}

TEST(Ecdsa, ReferenceVerification) {
    auto v = testjson::load_vectors("secp256k1.json");
    int seen = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "vp_dsa_sha512") continue;
        auto pk = unhex(c["public"].str()), msg = unhex(c["message"].str());
        auto r = unhex(c["r"].str()), s = unhex(c["s"].str());
        EXPECT_EQ(verify_message(Sha2Kind::Sha512, pk.data(), pk.size(), msg.data(), msg.size(), r.data(), r.size(),
                                 s.data(), s.size()),
                  Status(c["result"].integer()))
            << c["name"].str();
        seen++;
    }
    EXPECT_EQ(seen, 5);
}

TEST(Ecdsa, OneRunOfTheReferenceLibrary) {
    // Key pair, signature of "abc" with the generator, a second key pair, the
    // shared secret and its session key, all from one generator seeded 00..3f.
    auto seed = counting_seed();
    Csprng rng;
    rand_seed(rng, seed.data(), seed.size());
    uint8_t sk1[32], pk1[65], sk2[32], pk2[65], z[32], session[32];
    // The order of the calls that take rng is fixed: each takes its bytes from where the one
    // before stopped, so moving one changes every later value that rests on the generator.
    ASSERT_EQ(key_pair_generate(rng, sk1, pk1), Status::ok);
    EXPECT_EQ(hex(sk1, 32), "990d765b4d55d39a3f465397995f79620fb9f5921d82680aecfefab02f609f25");
    EXPECT_EQ(hex(pk1, 65),
              "046d5df4812eb4c7cd45bfd3cba27fa700a1fbbfa0c02c682f4d53b4b7e78ce199ab8bea06ca61caf75f94651e81f0446e91407e142173fe19692dae0bb50be621");
    Signature sig;
    const auto abc = bytes("abc");
    ASSERT_EQ(sign_message(Sha2Kind::Sha512, rng, sk1, 32, abc.data(), 3, sig), Status::ok);
    EXPECT_EQ(hex(sig.r, 32), "c46fe01fe3da4e89a3041e46d7f8bd8f6e1da740efba6b98c5e08c49f1cf0b45");
    EXPECT_EQ(hex(sig.s, 32), "54a6ce4a7ea16b0396a647b0fc1226b0d9396fe510a62514de9fd80a65fb387c");
    ASSERT_EQ(key_pair_generate(rng, sk2, pk2), Status::ok);
    EXPECT_EQ(hex(sk2, 32), "ea7e61b9c08aec58c340d66d74ea8851162dcbd2973e19e718d35b29e2e93bd2");
    // shared_secret and kdf2 are not given the generator, so they do not move it. The KDF gets no
    // extra input: null with length 0.
    ASSERT_EQ(shared_secret(sk1, 32, pk2, 65, z), Status::ok);
    EXPECT_EQ(hex(z, 32), "5a0c1f95f0cae5a7bcb4eed0fe7835ec9594bfd14acd7f0eb87f62f60adbd777");
    ASSERT_EQ(kdf2(Sha2Kind::Sha256, z, 32, nullptr, 0, session, 32), Status::ok);
    EXPECT_EQ(hex(session, 32), "6a8c2169911faba1df3aaaa6d34d60529053c3c27de70fb676bd5951fcf8c06d");
    EXPECT_EQ(rand_byte(rng), 0x34);
}

TEST(Ecdsa, HighSIsKeptAndAccepted) {
    auto seed = counting_seed();
    Csprng rng;
    rand_seed(rng, seed.data(), seed.size());
    uint8_t sk[32], pk[65];
    ASSERT_EQ(key_pair_generate(rng, sk, pk), Status::ok);
    // The nonce is the bytes 01 to 20 hex, well below n, so it needs no reduction. r depends on
    // the nonce and not on the hash, so it is the same for both hash kinds below.
    uint8_t k[32];
    for (int i = 0; i < 32; i++) k[i] = uint8_t(i + 1);
    const auto abc = bytes("abc");
    Signature sig;
    ASSERT_EQ(sign_message_with_nonce(Sha2Kind::Sha512, k, 32, sk, 32, abc.data(), 3, sig), Status::ok);
    EXPECT_EQ(hex(sig.r, 32), "84bf7562262bbd6940085748f3be6afa52ae317155181ece31b66351ccffa4b0");
    // The leading byte aa is above 7f, so s is greater than n / 2. Signing does not replace it by
    // n - s.
    EXPECT_EQ(hex(sig.s, 32), "aaf0dc367edc1541681d776f60bf92e11f8a20b98daed6da940514f2dc1cada8");
    EXPECT_EQ(verify_message(Sha2Kind::Sha512, pk, 65, abc.data(), 3, sig.r, 32, sig.s, 32), Status::ok);
    // This is n - s: the last byte is 41 - a8 = 99 with a borrow. If (r, s) verifies, (r, n - s)
    // does too, since negating s only negates the point whose x gives r. Code that compares
    // signatures for identity must not count on one s per message.
    const auto low = unhex("550f23c98123eabe97e288909f406d1d9b24bc2d2199c9612bcd4999f4199399");
    EXPECT_EQ(verify_message(Sha2Kind::Sha512, pk, 65, abc.data(), 3, sig.r, 32, low.data(), 32), Status::ok);
    ASSERT_EQ(sign_message_with_nonce(Sha2Kind::Sha256, k, 32, sk, 32, abc.data(), 3, sig), Status::ok);
    EXPECT_EQ(hex(sig.r, 32), "84bf7562262bbd6940085748f3be6afa52ae317155181ece31b66351ccffa4b0");
    EXPECT_EQ(hex(sig.s, 32), "ee703d5f86b530095dcbd3c6efd9a935935820eda7bfe747b645f2eac5561e2c");
}

TEST(Ecdsa, DigestSigningRoundTripsAndTampering) {
    auto seed = counting_seed();
    Csprng rng;
    rand_seed(rng, seed.data(), seed.size());
    uint8_t sk[32], pk[65];
    ASSERT_EQ(key_pair_generate(rng, sk, pk), Status::ok);
    std::vector<uint8_t> digest(32);
    for (int i = 0; i < 32; i++) digest[i] = uint8_t(0xa0 + i);
    uint8_t compressed[33];
    // Compresses the key by hand: pk[64] is the last byte of Y, and its low bit selects prefix 02
    // for even or 03 for odd, followed by the 32 bytes of X.
    compressed[0] = uint8_t(0x02 | (pk[64] & 1));
    std::memcpy(compressed + 1, pk + 1, 32);
    for (int round = 0; round < 8; round++) {
        Signature sig;
        uint8_t y[32];
        ASSERT_EQ(sign_digest(rng, sk, 32, digest.data(), 32, sig, y), Status::ok);
        EXPECT_EQ(verify_digest(pk, 65, digest.data(), 32, sig.r, 32, sig.s, 32), Status::ok);
        EXPECT_EQ(verify_digest(compressed, 33, digest.data(), 32, sig.r, 32, sig.s, 32), Status::ok);
        // One bit is flipped in the first, a middle and the last byte, as all 32 digest bytes
        // count for a 256-bit order.
        for (int i : {0, 17, 31}) {
            auto bad = digest;
            bad[i] ^= 0x01;
            EXPECT_EQ(verify_digest(pk, 65, bad.data(), 32, sig.r, 32, sig.s, 32), Status::invalid_signature);
        }
        Signature t = sig;
        t.r[31] ^= 1;
        EXPECT_EQ(verify_digest(pk, 65, digest.data(), 32, t.r, 32, t.s, 32), Status::invalid_signature);
        // Starts again from the good signature, so that s is the only value changed; otherwise the
        // altered r would cause the refusal by itself.
        t = sig;
        t.s[0] ^= 0x10;
        EXPECT_EQ(verify_digest(pk, 65, digest.data(), 32, t.r, 32, t.s, 32), Status::invalid_signature);
    }
}

TEST(Ecdsa, SuppliedNonceIsDeterministicAndGivesTheEphemeralY) {
    const auto sk = unhex("c094ceba88fe11eda1cb2ba0a6851edd3f6fbd34a9504adb124922483f2e4bfb");
    const auto k = unhex("f3853245d8b522cdc9af8c0738eb90c848a4a3e7b3ace77159b10f0cfa34e3af");
    std::vector<uint8_t> digest(32, 0x5c);
    Signature a, b, c;
    uint8_t ya[32], yb[32], yc[32], kr[32], kg[65];
    ASSERT_EQ(sign_digest_with_nonce(k.data(), 32, sk.data(), 32, digest.data(), 32, a, ya), Status::ok);
    ASSERT_EQ(sign_digest_with_nonce(k.data(), 32, sk.data(), 32, digest.data(), 32, b, yb), Status::ok);
    EXPECT_EQ(hex(a.r, 32) + hex(a.s, 32) + hex(ya, 32), hex(b.r, 32) + hex(b.s, 32) + hex(yb, 32));
    // Treats the nonce as a secret: its public key is k·G. r is the x of that point mod n, equal
    // to x itself here because x is below n, and the y output is the point's Y at offset 33.
    ASSERT_EQ(public_from_secret(k.data(), 32, kr, kg), Status::ok);
    EXPECT_EQ(hex(a.r, 32), hex(kg + 1, 32));
    EXPECT_EQ(hex(ya, 32), hex(kg + 33, 32));
    // Only the first 32 bytes of a longer digest count.
    auto longer = digest;
    longer.insert(longer.end(), {1, 2, 3, 4});
    ASSERT_EQ(sign_digest_with_nonce(k.data(), 32, sk.data(), 32, longer.data(), longer.size(), c, yc), Status::ok);
    // The 36-byte digest gives the same s, so its last four bytes had no effect; verification
    // below must cut at the same place.
    EXPECT_EQ(hex(c.s, 32), hex(a.s, 32));
    uint8_t reduced[32], pk[65];
    ASSERT_EQ(public_from_secret(sk.data(), 32, reduced, pk), Status::ok);
    EXPECT_EQ(verify_digest(pk, 65, longer.data(), longer.size(), c.r, 32, c.s, 32), Status::ok);
    // A shorter digest is its value, as if left-padded.
    std::vector<uint8_t> short_digest = {0x12, 0x34}, padded(32, 0);
    padded[30] = 0x12;
    padded[31] = 0x34;
    // The two bytes 12 34 stand for the number 0x1234 = 4660, which is what 30 zero bytes and then
    // 12 34 give. The null last argument leaves out the y output.
    ASSERT_EQ(sign_digest_with_nonce(k.data(), 32, sk.data(), 32, short_digest.data(), 2, c, nullptr), Status::ok);
    EXPECT_EQ(verify_digest(pk, 65, padded.data(), 32, c.r, 32, c.s, 32), Status::ok);
}

TEST(Ecdsa, RefusedSigningInputs) {
    const auto sk = unhex("c094ceba88fe11eda1cb2ba0a6851edd3f6fbd34a9504adb124922483f2e4bfb");
    const auto zero = std::vector<uint8_t>(32, 0), n = unhex(kOrder), k = std::vector<uint8_t>(32, 7);
    std::vector<uint8_t> digest(32, 1);
    Signature sig;
    std::memset(&sig, 0xee, sizeof sig);
    // Each call spoils one input: nonce 0, nonce n, which is 0 mod n, a 31-byte nonce, a 31-byte
    // secret. A zero nonce has no inverse for s = k^-1 (e + r d).
    EXPECT_EQ(sign_digest_with_nonce(zero.data(), 32, sk.data(), 32, digest.data(), 32, sig, nullptr), Status::error);
    EXPECT_EQ(sign_digest_with_nonce(n.data(), 32, sk.data(), 32, digest.data(), 32, sig, nullptr), Status::error);
    EXPECT_EQ(sign_digest_with_nonce(k.data(), 31, sk.data(), 32, digest.data(), 32, sig, nullptr), Status::error);
    EXPECT_EQ(sign_digest_with_nonce(k.data(), 32, sk.data(), 31, digest.data(), 32, sig, nullptr), Status::error);
    EXPECT_EQ(hex(sig.r, 32), std::string(64, 'e'));  // nothing written on failure
    Csprng rng;
    rand_seed(rng, zero.data(), 32);
    EXPECT_EQ(sign_digest(rng, sk.data(), 0, digest.data(), 32, sig, nullptr), Status::error);
    // A zero secret signs, as in the reference: s = k^-1 e.
    EXPECT_EQ(sign_digest_with_nonce(k.data(), 32, zero.data(), 32, digest.data(), 32, sig, nullptr), Status::ok);
}

// Verification rejects r and s outside 1 to n - 1 before it looks at the key. The two statuses
// make that order visible: a bad key alone gives error, a bad key with r = n gives
// invalid_signature.
TEST(Ecdsa, VerificationRangesComeBeforeTheKey) {
    const auto sk = unhex("c094ceba88fe11eda1cb2ba0a6851edd3f6fbd34a9504adb124922483f2e4bfb");
    const auto k = std::vector<uint8_t>(32, 7);
    std::vector<uint8_t> digest(32, 1);
    Signature sig;
    ASSERT_EQ(sign_digest_with_nonce(k.data(), 32, sk.data(), 32, digest.data(), 32, sig, nullptr), Status::ok);
    uint8_t reduced[32], pk[65];
    ASSERT_EQ(public_from_secret(sk.data(), 32, reduced, pk), Status::ok);
    // good.substr(2, 64) skips the two digits 04 and takes X, so bad_key has the 33 bytes of a
    // compressed key but the prefix 05, which is neither 02 nor 03.
    const std::string good = hex(pk, 65), bad_key = "05" + good.substr(2, 64);
    const std::string r = hex(sig.r, 32), s = hex(sig.s, 32), zero(64, '0');
    struct Case {
        const char* what;
        std::string key, r, s;
        Status rc;
    };
    const Case cases[] = {
        {"valid", good, r, s, Status::ok},
        {"r with leading zero bytes beyond 32", good, "0000" + r, s, Status::ok},
        {"s = n", good, r, kOrder, Status::invalid_signature},
        {"r = 0", good, zero, s, Status::invalid_signature},
        {"empty s", good, r, "", Status::invalid_signature},
        {"r = n with a bad key", bad_key, kOrder, s, Status::invalid_signature},
        {"s = 0 with a bad key", bad_key, r, zero, Status::invalid_signature},
        {"good signature, bad key", bad_key, r, s, Status::error},
        {"good signature, key with a trailing byte", good + "00", r, s, Status::error},
    };
    for (const auto& c : cases) EXPECT_EQ(verify_hex(c.key, digest, c.r, c.s), c.rc) << c.what;
}

TEST(Ecdsa, SignatureValuesHaveOneForm) {
    // Wycheproof-style forms of r and s: only leading zero bytes may widen a value; r + 2^256 (a
    // leading 01), 0, n, n + 1 and 2^256 - 1 never verify. Over a message and over its digest.
    const auto sk = unhex("c094ceba88fe11eda1cb2ba0a6851edd3f6fbd34a9504adb124922483f2e4bfb");
    const auto k = std::vector<uint8_t>(32, 7), msg = bytes("Pay Bob 10 coins");
    Signature sig;
    ASSERT_EQ(sign_message_with_nonce(Sha2Kind::Sha512, k.data(), 32, sk.data(), 32, msg.data(), msg.size(), sig), Status::ok);
    uint8_t reduced[32], pk[65];
    ASSERT_EQ(public_from_secret(sk.data(), 32, reduced, pk), Status::ok);
    // SHA-512 gives 64 bytes, but only the leftmost 32 go to verify_digest below, because n has
    // 256 bits. Both routes then work on the same number and must agree.
    std::vector<uint8_t> digest(64);
    sha2(Sha2Kind::Sha512, msg.data(), msg.size(), digest.data());
    const std::string r = hex(sig.r, 32), s = hex(sig.s, 32);
    const std::string n1 = kOrder.substr(0, 63) + "2", max(64, 'f'), zero(64, '0');
    struct Case {
        const char* what;
        std::string r, s;
        Status rc;
    };
    // Dropping the extra byte of 01 and r would leave a good r, so such input must be refused, not
    // cut to 32 bytes. Zero bytes may be skipped, but what is left is still checked: 00 01 s keeps
    // its 01, and 00 n is still n.
    const Case cases[] = {
        {"as signed", r, s, Status::ok},
        {"r with a leading zero byte", "00" + r, s, Status::ok},
        {"s with three leading zero bytes", r, "000000" + s, Status::ok},
        {"r + 2^256", "01" + r, s, Status::invalid_signature},
        {"s + 2^256", r, "01" + s, Status::invalid_signature},
        {"r with a leading ff", "ff" + r, s, Status::invalid_signature},
        {"s + 2^256 behind a zero byte", r, "0001" + s, Status::invalid_signature},
        {"r = 0", zero, s, Status::invalid_signature},
        {"s = 0", r, zero, Status::invalid_signature},
        {"r = n", kOrder, s, Status::invalid_signature},
        {"s = n", r, kOrder, Status::invalid_signature},
        {"r = n + 1", n1, s, Status::invalid_signature},
        {"s = n + 1", r, n1, Status::invalid_signature},
        {"r = 2^256 - 1", max, s, Status::invalid_signature},
        {"s = 2^256 - 1", r, max, Status::invalid_signature},
        {"r = n, widened", "00" + kOrder, s, Status::invalid_signature},
    };
    for (const auto& c : cases) {
        const auto rb = unhex(c.r), sb = unhex(c.s);
        EXPECT_EQ(verify_message(Sha2Kind::Sha512, pk, 65, msg.data(), msg.size(), rb.data(), rb.size(), sb.data(),
                                 sb.size()),
                  c.rc)
            << "message: " << c.what;
        EXPECT_EQ(verify_digest(pk, 65, digest.data(), 32, rb.data(), rb.size(), sb.data(), sb.size()), c.rc)
            << "digest: " << c.what;
    }
}
