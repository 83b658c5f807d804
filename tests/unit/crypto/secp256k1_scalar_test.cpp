/*
 * Checks arithmetic modulo the secp256k1 order n: reduction of 32- and 64-byte input, addition,
 * multiplication, inversion and random draws. Fixed tables pass through hex helpers in both
 * directions, so results are compared as canonical bytes and not as internal words. Inversion is
 * also tested by its defining property, on thousands of values that need no recorded answer. The
 * random draws are replayed in file order from one generator per sequence, because each value
 * depends on the bytes consumed before it.
 */
#include "crypto/secp256k1_scalar.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/csprng.h"
#include "json_lite.h"

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;
using testjson::hex;
using testjson::unhex;

namespace {

// The decoded length selects the reader: 64 bytes go through the wide reduction, anything else
// through the 32-byte one. That reader is given no length, so table strings must have exactly 64
// or 128 digits.
Scalar from_hex(const std::string& h) {
    auto b = unhex(h);
    Scalar s;
    if (b.size() == 64) scalar_from_bytes64(s, b.data());
    else scalar_from_bytes(s, b.data());
    return s;
}

// Equal text means equal residues only if the scalar is fully reduced, so each comparison through
// this helper also catches a result left at n or above.
std::string to_hex(const Scalar& s) {
    uint8_t out[32];
    scalar_to_bytes(s, out);
    return hex(out, 32);
}

}  // namespace

// Expected values computed with arbitrary-precision integers.
TEST(Scalar, Reduction) {
    struct Case {
        const char *in, *reduced;
    };
    // The rows sit around the points where reduction changes its answer. For 32 bytes one
    // subtraction of n is enough, as 2^256 < 2n: 2^256 - 1 becomes 2^256 - 1 - n, which ends in
    // bebe. Among the 64-byte rows, n^2 and n·2^256 give 0, (n - 1)^2 gives 1, n^2 - 1 gives n -
    // 1, and 2^256 gives 2^256 - n, which ends in bebf.
    const Case cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000", "0000000000000000000000000000000000000000000000000000000000000000"},
        {"0000000000000000000000000000000000000000000000000000000000000001", "0000000000000000000000000000000000000000000000000000000000000001"},
        {"0000000000000000000000000000000000000000000000000000000000000002", "0000000000000000000000000000000000000000000000000000000000000002"},
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"},
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd036413f", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd036413f"},
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "000000000000000000000000000000014551231950b75fc4402da1732fc9bebe"},
        {"8000000000000000000000000000000000000000000000000000000000000000", "8000000000000000000000000000000000000000000000000000000000000000"},
        {"7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0", "7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0"},
        {"d76d4330f1446beab0c11fdecb91ce375bc8fbbcbde5c0994164d8399f767c45", "d76d4330f1446beab0c11fdecb91ce375bc8fbbcbde5c0994164d8399f767c45"},
        {"c6a5387777330bdbd7210dff076ce2ef87b0b125ec1d7da0a6eb8c9ebd69fe29", "c6a5387777330bdbd7210dff076ce2ef87b0b125ec1d7da0a6eb8c9ebd69fe29"},
        {"5f2dd97f1cfb10f62827688de6a16a3b0d464138a62332553fc1ea36f17fd374", "5f2dd97f1cfb10f62827688de6a16a3b0d464138a62332553fc1ea36f17fd374"},
        {"00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", "0000000000000000000000000000000000000000000000000000000000000000"},
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "9d671cd581c69bc5e697f5e45bcd07c6741496c20e7cf878896cf21467d7d13f"},
        {"fffffffffffffffffffffffffffffffd755db9cd5e9140777fa4bd19a06c82839d671cd581c69bc5e697f5e45bcd07c52ec373a8bdc598b4493f50a1380e1281", "0000000000000000000000000000000000000000000000000000000000000000"},
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd03641410000000000000000000000000000000000000000000000000000000000000000", "0000000000000000000000000000000000000000000000000000000000000000"},
        {"fffffffffffffffffffffffffffffffd755db9cd5e9140777fa4bd19a06c82819d671cd581c69bc5e697f5e45bcd07c7b965b9db5f34583cc99a938797a19000", "0000000000000000000000000000000000000000000000000000000000000001"},
        {"fffffffffffffffffffffffffffffffd755db9cd5e9140777fa4bd19a06c82839d671cd581c69bc5e697f5e45bcd07c52ec373a8bdc598b4493f50a1380e1280", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"},
        {"de11cc9dea959c212e9c82b1478c281d687c966c377b9aa2bb2edb20035b73993fd4235992edcf451a1afe878b33e968617959ce3f1f65a8de5271007814e8a2", "2c101aa4179ecddc7afe2e74cb588d0831746dd20fc70eabc57f50241bc2a86e"},
        {"015c33b2df1461aaf8eb18b90074513021da8978206f5c6671e0c07e9e115e4b9e30691c238642ea126a1e48cc11d357c30d8b7628dbd25e63b229f1c4069545", "7e08c5e7695bf8f6c7d10aeb325089151180724f2b5aeeff735e066eba15eadf"},
        {"00000000000000000000000000000000000000000000000000000000000000010000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000000000014551231950b75fc4402da1732fc9bebf"},
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "9d671cd581c69bc5e697f5e45bcd07c6741496c20e7cf878896cf21467d7d13f"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_hex(from_hex(c.in)), c.reduced) << c.in;
}

TEST(Scalar, MulAndAdd) {
    struct Case {
        const char *a, *b, *product, *sum;
    };
    // Small operands make the wrap visible: (n - 1)·2 = 2n - 2 gives n - 2, and (n - 1) + 2 = n +
    // 1 gives 1. Adding n - 2 to the value ending in fe29 passes 2^256, so the carry out of the
    // top must be counted; the result is the value less 2, ending in fe27.
    const Case cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140", "0000000000000000000000000000000000000000000000000000000000000000", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"},
        {"0000000000000000000000000000000000000000000000000000000000000001", "5f2dd97f1cfb10f62827688de6a16a3b0d464138a62332553fc1ea36f17fd374", "5f2dd97f1cfb10f62827688de6a16a3b0d464138a62332553fc1ea36f17fd374", "5f2dd97f1cfb10f62827688de6a16a3b0d464138a62332553fc1ea36f17fd375"},
        {"0000000000000000000000000000000000000000000000000000000000000002", "8000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000000000014551231950b75fc4402da1732fc9bebf", "8000000000000000000000000000000000000000000000000000000000000002"},
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140", "0000000000000000000000000000000000000000000000000000000000000002", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd036413f", "0000000000000000000000000000000000000000000000000000000000000001"},
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd036413f", "c6a5387777330bdbd7210dff076ce2ef87b0b125ec1d7da0a6eb8c9ebd69fe29", "72b58f111199e84851bde401f1263a1e65fc57818656453631cda3dc25988630", "c6a5387777330bdbd7210dff076ce2ef87b0b125ec1d7da0a6eb8c9ebd69fe27"},
        {"000000000000000000000000000000014551231950b75fc4402da1732fc9bebe", "000000000000000000000000000000014551231950b75fc4402da1732fc9bebe", "9d671cd581c69bc5e697f5e45bcd07c3e972508f6d0e38f00911af2e084453c3", "000000000000000000000000000000028aa24632a16ebf88805b42e65f937d7c"},
        {"8000000000000000000000000000000000000000000000000000000000000000", "0000000000000000000000000000000000000000000000000000000000000001", "8000000000000000000000000000000000000000000000000000000000000000", "8000000000000000000000000000000000000000000000000000000000000001"},
        {"7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0", "d76d4330f1446beab0c11fdecb91ce375bc8fbbcbde5c0994164d8399f767c45", "14495e67875dca0aa79f70109a3718e3af72f094f8b16fd13f36c329985fe27e", "576d4330f1446beab0c11fdecb91ce37fe718d496641707b617ba8f3375b5ba4"},
        {"d76d4330f1446beab0c11fdecb91ce375bc8fbbcbde5c0994164d8399f767c45", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd036413f", "5125799e1d77282a9e7dc04268dc638ebdcbc253e2c5bf44fcdb0ca6617f89f8", "d76d4330f1446beab0c11fdecb91ce375bc8fbbcbde5c0994164d8399f767c43"},
        {"c6a5387777330bdbd7210dff076ce2ef87b0b125ec1d7da0a6eb8c9ebd69fe29", "0000000000000000000000000000000000000000000000000000000000000000", "0000000000000000000000000000000000000000000000000000000000000000", "c6a5387777330bdbd7210dff076ce2ef87b0b125ec1d7da0a6eb8c9ebd69fe29"},
        {"5f2dd97f1cfb10f62827688de6a16a3b0d464138a62332553fc1ea36f17fd374", "7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0", "d069134071827784ebec4bb90caf4ae1340bbc4a5c3707111ff1697157765787", "df2dd97f1cfb10f62827688de6a16a3a6a9dafabfdc782731fab197d599af414"},
    };
    for (const auto& c : cases) {
        Scalar a = from_hex(c.a), b = from_hex(c.b), r;
        scalar_mul(r, a, b);
        EXPECT_EQ(to_hex(r), c.product) << c.a << " * " << c.b;
        // The sum reuses r while it still holds the product, so the addition must overwrite the
        // old contents and not build on them.
        scalar_add(r, a, b);
        EXPECT_EQ(to_hex(r), c.sum) << c.a << " + " << c.b;
        // Signing code multiplies in place, so the output may be one of the operands; writing
        // result words before the inputs are fully read would break it. This step comes last
        // because it destroys a.
        scalar_mul(a, a, b);  // aliasing
        EXPECT_EQ(to_hex(a), c.product);
    }
}

TEST(Scalar, Inverse) {
    struct Case {
        const char *a, *inverse;
    };
    // The first rows can be verified by hand: the inverse of 2 is (n + 1)/2, since twice that is n
    // + 1, which is 1 mod n, and n - 1 is -1, its own inverse.
    const Case cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000001", "0000000000000000000000000000000000000000000000000000000000000001"},
        {"0000000000000000000000000000000000000000000000000000000000000002", "7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a1"},
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140", "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"},
        {"2a9eba0cdf561d802a759159fb7ff337f5cae3bf3729c619c60a3cab359eeefb", "ae8eec0e407215b85c37fe80984a5922d6e4d5e4db2b13aa63c51bacac8edf4b"},
    };
    for (const auto& c : cases) {
        Scalar a = from_hex(c.a), r, one;
        scalar_inverse(r, a);
        EXPECT_EQ(to_hex(r), c.inverse);
        // The product with the input must be 1, which ties the table to scalar_mul and does not
        // rest on the recorded inverse alone.
        scalar_mul(one, r, a);
        EXPECT_EQ(to_hex(one), "0000000000000000000000000000000000000000000000000000000000000001");
    }
    // Random values from the generator, and values with long runs of zero bits.
    Csprng rng;
    const uint8_t seed[1] = {9};
    rand_seed(rng, seed, 1);
    // Every third value is sparse and the others are random. The seed is fixed, so a failure
    // repeats with the same values.
    for (int i = 0; i < 3000; i++) {
        Scalar a, inv, one;
        if (i % 3 == 0) {
            // The words are set directly, without reduction, so the value has to be below n
            // already. For i = 3 the first word is 1 << 3 = 8 and word (3 / 3) % 4 = 1 takes 3,
            // giving {8, 3, 0, 0}; for i = 9 the result is {512, 0, 0, 9}.
            a = Scalar{{uint64_t(1) << (i % 64), 0, 0, 0}};
            a.d[(i / 3) % 4] |= uint64_t(i);
        } else {
            scalar_random(a, rng);
        }
        // Zero has no inverse, so the product below could not be 1. The sparse values always have
        // a bit set in their first word; only a random draw could end up here.
        if (scalar_is_zero(a)) continue;
        scalar_inverse(inv, a);
        scalar_mul(one, inv, a);
        // An assertion that stops at the first bad value, and prints it, avoids thousands of
        // repeated failures.
        ASSERT_EQ(to_hex(one), "0000000000000000000000000000000000000000000000000000000000000001") << to_hex(a);
    }
    // Inverting zero gives zero and reports no error, so a caller that needs a real inverse has to
    // test for zero itself.
    Scalar zero{{0, 0, 0, 0}}, r;
    scalar_inverse(r, zero);
    EXPECT_TRUE(scalar_is_zero(r));
    // The lowest byte of 0x100 is zero, so a zero test that looked only at that byte would fail
    // here.
    EXPECT_FALSE(scalar_is_zero(from_hex("0000000000000000000000000000000000000000000000000000000000000100")));
    // The order n counts as zero because reading it already reduces it.
    EXPECT_TRUE(scalar_is_zero(from_hex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141")));
}

TEST(Scalar, RandomDrawsMatchTheReference) {
    // The draws below the secp256k1 order in the reference sequences; other
    // draws only advance the stream by their byte count.
    auto v = testjson::load_vectors("csprng.json");
    // Counts the values really compared, since the loops below pass over many entries without
    // checking anything.
    int checked = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "draw_sequence") continue;
        auto seed = unhex(c["seed"].str());
        Csprng rng;
        rand_seed(rng, seed.data(), seed.size());
        for (const auto& d : c["draws"].items) {
            // A draw is compared only when its bound is the secp256k1 order, the one bound
            // scalar_random works with.
            if (d["kind"].str() == "randomnum" && d["bound"].str() == "n_secp256k1") {
                Scalar s;
                // Besides returning the right value, this must consume as many bytes as the
                // reference did, or the later draws of the sequence come out different.
                scalar_random(s, rng);
                EXPECT_EQ(to_hex(s), d["value"].str());
                checked++;
            } else if (d["kind"].str() == "randomnum") {
                // The value of a draw with another bound is ignored; only the generator's position
                // matters for what follows.
                for (long long i = 0; i < d["bytes_drawn"].integer(); i++) rand_byte(rng);
            } else {
                // This leaves the draws of the current sequence, not the loop over cases. The
                // entry's bytes have not been consumed, so later draws would be read from the
                // wrong position.
                break;  // key generation: see the key tests
            }
        }
    }
    // Fails if changed kinds or bounds in the file, or an earlier break, leave fewer draws
    // compared than expected.
    EXPECT_EQ(checked, 15);
}
