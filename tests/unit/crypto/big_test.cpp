/*
 * Tests the big-number arithmetic in three ways: against stored vectors, against worked edge
 * cases, and by identities that tie one routine to another over random values. The helpers B and D
 * turn hex into values, H turns values back into full-width hex, and Must checks a status before
 * handing on the result. Random operands come from generators with fixed seeds, so the order of
 * draws inside a test decides its inputs. Several refusal checks load the output with a marker
 * value first, because a refused call has to leave it unchanged.
 */
#include "crypto/big.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/big_decimal.h"
#include "crypto/big_modular.h"
#include "crypto/big_random.h"
#include "crypto/csprng.h"
#include "curve_helpers.h"
#include "json_lite.h"

using namespace quillon::crypto;

namespace {

const std::string& kP = testcurve::kPHex;
const std::string& kR = testcurve::kRHex;
const char* kN256 = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
const char* kM300 =
    "0b1d4f0e6c2a9d3b7e5f81c4a6d2e0f93b7c5a1e8d4f2b6c9a0e3d5f7b1c8a2e4d6f0b3c5a7f";
// 2^-406 mod p, and 2^406 mod p (the Montgomery radix of the base field).
const char* kRInvModP =
    "194123587a5488b9ab7df2cd611a96bc69fd71636c66017029b05497524a0f55b8cabf7c3f43fde41fefa034ce091201";
const char* kRModP =
    "13317c30f3a0d636d56a23c34fdd80b891ecbde7c2b7d6e16b0f4b0b7e6d26cb6147acde629c4a23c57400d203a9fb84";

// Odd-length hex gets a leading zero digit. Leading zero bytes are skipped only while more than
// kBigBytes remain, since big_from_bytes refuses longer input: 50 bytes that start with 00 00 are
// passed on as 48.
Big B(const std::string& hex) {
    std::string h = hex.size() % 2 ? "0" + hex : hex;
    auto bytes = testjson::unhex(h);
    size_t skip = 0;
    while (bytes.size() - skip > kBigBytes && bytes[skip] == 0) skip++;
    Big r;
    EXPECT_EQ(big_from_bytes(r, bytes.data() + skip, bytes.size() - skip), Status::ok) << hex;
    return r;
}

DBig D(const std::string& hex) {
    auto bytes = testjson::unhex(hex.size() % 2 ? "0" + hex : hex);
    DBig r;
    EXPECT_EQ(dbig_from_bytes(r, bytes.data(), bytes.size()), Status::ok) << hex;
    return r;
}

// The output is kBigBytes wide whatever the value, so leading zeros never make equal values
// differ, and the vectors store their results in this width. Bits from 384 up are lost; use Eq
// where a value may be that wide.
std::string H(const Big& a) {
    uint8_t out[kBigBytes];
    big_to_bytes(a, out);
    return testjson::hex(out, kBigBytes);
}

std::string H(const DBig& a) {
    uint8_t out[kDBigBytes];
    dbig_to_bytes(a, out);
    return testjson::hex(out, kDBigBytes);
}

bool Eq(const Big& a, const Big& b) { return big_compare(a, b) == 0; }

Big One() { return big_from_u64(1); }

Big Pow2(unsigned n) {
    Big r;
    EXPECT_EQ(big_shl(r, One(), n), Status::ok);
    return r;
}

// v must stay a reference. In Must(big_mod(out, ...), out) the arguments may be evaluated in
// either order, and a by-value v could copy out before the call has written it. The result is
// returned as a copy, so it can be fed to a call that writes the same variable.
Big Must(Status s, const Big& v) {
    EXPECT_EQ(s, Status::ok) << status_text(s);
    return v;
}

// gcd by Euclid's remainders, independent of the inversion under test.
Big Gcd(Big a, Big b) {
    // Each step replaces (a, b) with (b, a mod b), so b shrinks until it is zero. Gcd(0, m) gives
    // m, which is why a zero operand counts as not invertible for m above 1.
    while (!big_is_zero(b)) {
        Big r;
        EXPECT_EQ(big_mod(r, a, b), Status::ok);
        a = b;
        b = r;
    }
    return a;
}

// The 64 seed bytes count up from start and wrap at 256. Equal starts give equal streams, which
// lets a test run a second generator as a reference.
Csprng Seeded(uint8_t start) {
    uint8_t seed[64];
    for (int i = 0; i < 64; i++) seed[i] = uint8_t(start + i);
    Csprng rng;
    rand_seed(rng, seed, sizeof seed);
    return rng;
}

}  // namespace

// ---- reference vectors ---------------------------------------------------------------

TEST(BigVectors, EveryCaseOfTheReferenceFile) {
    auto v = testjson::load_vectors("big.json");
    int checked = 0;
    for (const auto& c : v["cases"].items) {
        const std::string op = c["op"].str();
        SCOPED_TRACE(op + " " + (c.has("modulus") ? c["modulus"].str() : std::string()));
        Big r;
        if (op == "nbits") {
            EXPECT_EQ(big_nbits(B(c["a"].str())), c["result"].integer());
        } else if (op == "jacobi") {
            const Big a = B(c["a"].str());
            const Big p = B(c["p"].str());
            int sym = 99;
            const Status s = big_jacobi(sym, a, p);
            // Project decisions override the reference here: (a/1) = 1, even or zero
            // moduli are refused.
            if (big_is_zero(p)) {
                EXPECT_EQ(s, Status::zero_modulus);
            } else if (!big_parity(p)) {
                EXPECT_EQ(s, Status::even_modulus);
            } else if (Eq(p, One())) {
                EXPECT_EQ(s, Status::ok);
                EXPECT_EQ(sym, 1);
            } else {
                EXPECT_EQ(s, Status::ok);
                EXPECT_EQ(sym, c["result"].integer());
            }
        } else if (op == "monty") {
            // big_monty returns no status. Its raw output is compared, with no reduction on either
            // side, because the result is not always below the modulus.
            big_monty(r, D(c["a"].str()), B(c["m"].str()));
            EXPECT_EQ(H(r), c["result"].str());
        } else {
            const Big a = B(c["a"].str());
            const Big m = B(c["m"].str());
            Status s;
            if (op == "modmul") s = big_modmul(r, a, B(c["b"].str()), m);
            else if (op == "modsqr") s = big_modsqr(r, a, m);
            else if (op == "modneg") s = big_modneg(r, a, m);
            else if (op == "invmodp") s = big_invmodp(r, a, m);
            else if (op == "moddiv") s = big_moddiv(r, a, B(c["b"].str()), m);
            else {
                ADD_FAILURE() << "unknown op " << op;
                continue;
            }
            // Project decisions: inverses need an odd modulus and an invertible operand.
            const bool inverting = op == "invmodp" || op == "moddiv";
            // moddiv inverts its divisor b, while invmodp inverts a. The gcd check needs the right
            // one: 3 / 5 mod 9 exists although 3 has no inverse mod 9.
            const Big inverted = op == "moddiv" ? B(c["b"].str()) : a;
            // Parity is tested first because the routines report even_modulus even when the
            // operand also shares a factor with m, as for 2 mod 4.
            if (inverting && !big_parity(m)) {
                EXPECT_EQ(s, Status::even_modulus);
            } else if (inverting && !Eq(Gcd(inverted, m), One())) {
                EXPECT_EQ(s, Status::not_invertible);
            } else {
                ASSERT_EQ(s, Status::ok) << status_text(s);
                EXPECT_EQ(H(r), c["result"].str());
            }
        }
        checked++;
    }
    // The lower bound keeps a short or empty vector file from passing unnoticed.
    EXPECT_GE(checked, 37);
}

// Replays recorded sequences, each from its own seed. A draw starts where the previous one
// stopped, so a wrong byte count in one of them shifts the values that follow.
TEST(BigVectors, RandomDrawSequences) {
    auto v = testjson::load_vectors("csprng.json");
    int sequences = 0;
    for (const auto& c : v["cases"].items) {
        if (c["op"].str() != "draw_sequence") continue;
        auto seed = testjson::unhex(c["seed"].str());
        Csprng rng;
        rand_seed(rng, seed.data(), seed.size());
        long long drawn = 0;
        for (const auto& d : c["draws"].items) {
            const long long bytes = d["bytes_drawn"].integer();
            drawn += bytes;
            if (d["kind"].str() != "randomnum") {
                // Key-pair draws belong to the ECDH tests; step over their bytes.
                for (long long i = 0; i < bytes; i++) rand_byte(rng);
                continue;
            }
            const std::string bound = d["bound"].str();
            const Big q = bound == "r_bls12_381" ? B(kR) : bound == "n_secp256k1" ? B(kN256) : B(bound);
            Big r;
            ASSERT_EQ(big_randomnum(r, q, rng), Status::ok);
            EXPECT_EQ(H(r), H(B(d["value"].str()))) << bound;
            // A draw takes twice the bits of the bound, rounded up to bytes: 255 bits give 510,
            // which need (510 + 7) / 8 = 64 bytes.
            EXPECT_EQ(bytes, (2 * big_nbits(q) + 7) / 8);
        }
        EXPECT_EQ(drawn, c["total_bytes_drawn"].integer());
        // The 16 bytes after the last draw show that the generator stopped at the right place,
        // which the drawn values alone can't show for the final draw.
        uint8_t next[16];
        rand_bytes(rng, next, sizeof next);
        EXPECT_EQ(testjson::hex(next, 16), c["next_16_bytes"].str());
        sequences++;
    }
    EXPECT_GT(sequences, 0);
}

TEST(BigRandom, TwoDrawsBelowTheGroupOrder) {
    Csprng rng = Seeded(0);
    Big a, b;
    ASSERT_EQ(big_randomnum(a, B(kR), rng), Status::ok);
    ASSERT_EQ(big_randomnum(b, B(kR), rng), Status::ok);
    EXPECT_EQ(H(a), H(B("2bcb49058ec4044d9c3064c1943c48ab1dd3b818cf892ed36745b3aff09463a6")));
    EXPECT_EQ(H(b), H(B("327bc418e32b6230a92be7d119f8931d1feb124263925e9a942a781190dc8177")));
}

TEST(BigRandom, DegenerateBounds) {
    // rng and ref start in the same state. ref is moved by hand over the bytes a draw should read,
    // and equal next bytes then show that the count was right. Each comparison takes one byte from
    // both, which keeps them in step.
    Csprng rng = Seeded(0), ref = Seeded(0);
    Big r = big_from_u64(77);
    EXPECT_EQ(big_randomnum(r, big_zero(), rng), Status::zero_modulus);
    EXPECT_TRUE(Eq(r, big_from_u64(77)));
    EXPECT_EQ(rand_byte(rng), rand_byte(ref));  // nothing was read
    // The bound 1 has one bit, so two bits are needed and (2 + 7) / 8 = 1 byte is read.
    ASSERT_EQ(big_randomnum(r, One(), rng), Status::ok);  // one byte, value 0
    EXPECT_TRUE(big_is_zero(r));
    rand_byte(ref);
    EXPECT_EQ(rand_byte(rng), rand_byte(ref));
    // The widest bound reads 102 bytes and stays below it.
    const Big q = Must(big_sub(r, Pow2(405), One()), r);
    Big x;
    ASSERT_EQ(big_randomnum(x, q, rng), Status::ok);
    EXPECT_LT(big_compare(x, q), 0);
    // 2 * 405 = 810 bits, rounded up to 102 bytes.
    for (int i = 0; i < 102; i++) rand_byte(ref);
    EXPECT_EQ(rand_byte(rng), rand_byte(ref));
}

// ---- representation: bytes, room, unreduced sums ------------------------------------------

TEST(BigRepresentation, UnreducedSumKeepsItsTopBitButBytesDropIt) {
    // max is 2^384 - 1, so the sum is 2^385 - 2, a 385-bit value. The byte form keeps the low 384
    // bits, 2^384 - 2, whose last byte is fe. big_mod and big_to_decimal have to use the full
    // value, top bit included.
    const Big max = B(std::string(96, 'f'));
    Big sum;
    ASSERT_EQ(big_add(sum, max, max), Status::ok);
    EXPECT_EQ(big_nbits(sum), 385);
    EXPECT_EQ(H(sum), std::string(94, 'f') + "fe");
    Big red;
    ASSERT_EQ(big_mod(red, sum, B(kR)), Status::ok);
    EXPECT_EQ(H(red), H(B("5b7d5e3fa9087596f577cad0e6d2a21524efdf715814c01b9e556437f03ee258")));
    EXPECT_EQ(big_to_decimal(sum),
              "788040123927889584245580802002872276101594785409308933358965"
              "86808491443542994421222828532509769831281613255980613630");
}

TEST(BigRepresentation, RoomLimits) {
    // A Big holds values below 2^406. 2^405 fits, its double does not, and neither does 1 shifted
    // by 406; the refused calls leave r at 5.
    const Big top = Pow2(405);
    Big r = big_from_u64(5);
    EXPECT_EQ(big_add(r, top, top), Status::overflow);
    EXPECT_TRUE(Eq(r, big_from_u64(5)));
    EXPECT_EQ(big_shl(r, One(), 406), Status::overflow);
    EXPECT_EQ(big_sub(r, One(), big_from_u64(2)), Status::negative);
    EXPECT_TRUE(Eq(r, big_from_u64(5)));

    std::vector<uint8_t> long49(49, 1);
    EXPECT_EQ(big_from_bytes(r, long49.data(), long49.size()), Status::too_long);
    EXPECT_EQ(big_from_bytes(r, nullptr, 0), Status::ok);
    EXPECT_TRUE(big_is_zero(r));

    // A product of two full-room values still fits a DBig; its bytes are the low 768 bits.
    const Big full = Must(big_sub(r, Pow2(405), One()), r);
    Big full2;
    ASSERT_EQ(big_add(full2, full, Pow2(405)), Status::ok);  // 2^406 - 1
    DBig sq;
    // (2^406 - 1)^2 = 2^812 - 2^407 + 1. Within the low 768 bits, bits 407 to 767 are set: 90
    // digits f and the top bit of the next digit, then zeros down to the final 1.
    big_sqr(sq, full2);
    EXPECT_EQ(dbig_nbits(sq), 812);
    EXPECT_EQ(H(sq), std::string(90, 'f') + "8" + std::string(100, '0') + "1");  // low 768 bits of 2^812 - 2^407 + 1
    Big back;
    EXPECT_EQ(big_from_dbig(back, sq), Status::overflow);
    ASSERT_EQ(big_from_dbig(back, dbig_from_big(full2)), Status::ok);
    EXPECT_TRUE(Eq(back, full2));
}

TEST(BigRepresentation, ShiftsParityAndComparison) {
    // x has 121 bits, so the shift by 131 gives 252 bits and loses nothing. 131 = 2 * 64 + 3 moves
    // by whole limbs and by single bits at once.
    const Big x = B("0123456789abcdef0011223344556677");
    Big y, z;
    ASSERT_EQ(big_shl(y, x, 131), Status::ok);
    big_shr(z, y, 131);
    EXPECT_TRUE(Eq(z, x));
    big_shr(z, x, 500);
    EXPECT_TRUE(big_is_zero(z));
    EXPECT_TRUE(big_parity(x));
    EXPECT_FALSE(big_parity(y));
    EXPECT_EQ(big_compare(x, y), -1);
    EXPECT_EQ(big_compare(y, x), 1);
    EXPECT_EQ(big_compare(x, x), 0);
    DBig d;
    big_mul(d, x, x);
    DBig e;
    dbig_shr(e, d, 1);
    EXPECT_EQ(dbig_compare(e, d), -1);
    EXPECT_TRUE(dbig_parity(d));
}

// ---- division ----------------------------------------------------------------------

TEST(BigDivision, ExactQuotientsAndRemainders) {
    const Big a = big_from_u64(5);
    DBig sq;
    big_sqr(sq, a);
    EXPECT_EQ(H(sq), std::string(190, '0') + "19");
    Big r, q;
    ASSERT_EQ(dbig_mod(r, sq, big_from_u64(7)), Status::ok);
    EXPECT_TRUE(Eq(r, big_from_u64(4)));
    ASSERT_EQ(dbig_div(q, sq, big_from_u64(7)), Status::ok);
    EXPECT_TRUE(Eq(q, big_from_u64(3)));

    // n = q * b + r with r < b, for products n of two 384-bit values and divisors of many
    // sizes; a quotient too large for a Big (n >= b * 2^406) is refused.
    Csprng rng = Seeded(9);
    const Big max384 = B(std::string(96, 'f'));
    // The sizes surround limb boundaries and the point where a quotient stops fitting: a 768-bit
    // product divided by about 2^362 leaves about 406 bits.
    for (unsigned bits : {1u, 63u, 64u, 65u, 128u, 200u, 255u, 361u, 362u, 381u, 384u, 405u}) {
        SCOPED_TRACE(bits);
        Big b, x, y;
        ASSERT_EQ(big_randomnum(b, Pow2(bits), rng), Status::ok);
        ASSERT_EQ(big_add(b, b, One()), Status::ok);  // in [1, 2^bits]
        ASSERT_EQ(big_randomnum(x, max384, rng), Status::ok);
        ASSERT_EQ(big_randomnum(y, max384, rng), Status::ok);
        DBig n;
        big_mul(n, x, y);
        ASSERT_EQ(dbig_mod(r, n, b), Status::ok);
        EXPECT_LT(big_compare(r, b), 0);
        Big qq;
        const Status s = dbig_div(qq, n, b);
        DBig limit;  // b * 2^406
        // 2^406 does not fit a Big, so b is multiplied by 2^405 and the product doubled. With b at
        // most 2^405 the limit is at most 2^811, which a DBig can hold.
        big_mul(limit, b, Pow2(405));
        ASSERT_EQ(dbig_add(limit, limit, limit), Status::ok);
        if (dbig_compare(n, limit) >= 0) {
            EXPECT_EQ(s, Status::overflow);
            continue;
        }
        ASSERT_EQ(s, Status::ok);
        DBig back;
        // Nothing is reduced on the way back, so equality with n, together with r < b, confirms
        // both the quotient and the remainder.
        big_mul(back, qq, b);
        ASSERT_EQ(dbig_add(back, back, dbig_from_big(r)), Status::ok);
        EXPECT_EQ(dbig_compare(back, n), 0);
    }
}

TEST(BigDivision, QuotientThatDoesNotFitIsRefused) {
    const DBig top = D(std::string(192, 'f'));  // 2^768 - 1
    Big q;
    // (2^768 - 1) / 2^362 rounds down to 2^406 - 1, the largest Big. With 2^361 the quotient would
    // need 407 bits.
    ASSERT_EQ(dbig_div(q, top, Pow2(362)), Status::ok);  // 2^406 - 1 fits
    EXPECT_EQ(big_nbits(q), 406);
    EXPECT_EQ(dbig_div(q, top, Pow2(361)), Status::overflow);
    EXPECT_EQ(dbig_div(q, top, One()), Status::overflow);
    ASSERT_EQ(big_sdiv(q, big_from_u64(100), big_from_u64(7)), Status::ok);
    EXPECT_TRUE(Eq(q, big_from_u64(14)));
}

TEST(BigDivision, ZeroModulusIsRefusedEverywhere) {
    const Big a = big_from_u64(12345), z = big_zero();
    const DBig da = dbig_from_big(a);
    Big r = big_from_u64(1);
    int sym = 7;
    Csprng rng = Seeded(0);
    // A braced list is evaluated from left to right, and all calls but big_jacobi name the same r
    // as output. It must still be 1 after the whole list, as sym must still be 7.
    const Status got[] = {
        big_mod(r, a, z),          big_sdiv(r, a, z),          dbig_mod(r, da, z),
        dbig_div(r, da, z),        big_modmul(r, a, a, z),     big_modsqr(r, a, z),
        big_modneg(r, a, z),       big_modsub(r, a, a, z),     dbig_modsub(r, da, da, z),
        big_invmodp(r, a, z),      big_moddiv(r, a, a, z),     big_jacobi(sym, a, z),
        big_modpower(r, a, a, z),  big_randomnum(r, z, rng),
    };
    for (Status s : got) EXPECT_EQ(s, Status::zero_modulus);
    EXPECT_TRUE(Eq(r, One()));
    EXPECT_EQ(sym, 7);
    EXPECT_STREQ(status_text(Status::zero_modulus), "modulus is zero");
}

// ---- modular operations: edge cases ---------------------------------------------------------

TEST(BigModular, EdgeCases) {
    // A zero residue comes back from big_modneg as m, not as 0, so code that tests a negated value
    // for zero has to reduce it first.
    const Big r = B(kR);
    Big out;
    // modneg: a multiple of m gives m itself.
    EXPECT_EQ(H(Must(big_modneg(out, big_zero(), r), out)), H(r));
    EXPECT_EQ(H(Must(big_modneg(out, r, r), out)), H(r));
    // modmul/modsqr reduce first; m = 1 gives 0.
    EXPECT_TRUE(big_is_zero(Must(big_modmul(out, r, big_from_u64(5), r), out)));
    EXPECT_TRUE(big_is_zero(Must(big_modsqr(out, big_from_u64(9), One()), out)));
    // modsub: (1 - 2) mod r is r - 1; a difference that is a negative multiple gives m.
    EXPECT_EQ(H(Must(big_modsub(out, One(), big_from_u64(2), r), out)),
              H(Must(big_sub(out, r, One()), out)));
    // The direction matters: 0 - r is negative and gives r, while r - 0 is positive and gives 0.
    EXPECT_EQ(H(Must(big_modsub(out, big_zero(), r, r), out)), H(r));
    EXPECT_TRUE(big_is_zero(Must(big_modsub(out, r, big_zero(), r), out)));
    // modpower: exponent 0 gives 1 even for m = 1; Fermat for p.
    EXPECT_TRUE(Eq(Must(big_modpower(out, big_from_u64(3), big_zero(), One()), out), One()));
    Big pm1;
    ASSERT_EQ(big_sub(pm1, B(kP), One()), Status::ok);
    EXPECT_TRUE(Eq(Must(big_modpower(out, big_from_u64(3), pm1, B(kP)), out), One()));
    // 3^5 = 243 is below 1000, so the power comes back whole. The modulus is even, which
    // big_modpower accepts although inversion refuses it.
    EXPECT_TRUE(Eq(Must(big_modpower(out, big_from_u64(3), big_from_u64(5), big_from_u64(1000)), out),
                   big_from_u64(243)));
}

TEST(BigModular, InverseRefusesEveryNonInvertibleInput) {
    struct Case {
        uint64_t a, m;
        Status want;
        uint64_t inv;
    } cases[] = {
        {3, 9, Status::not_invertible, 0},  {6, 15, Status::not_invertible, 0},
        {0, 7, Status::not_invertible, 0},  {7, 7, Status::not_invertible, 0},
        {21, 7, Status::not_invertible, 0}, {2, 4, Status::even_modulus, 0},
        {3, 10, Status::even_modulus, 0},   {5, 1, Status::ok, 0},
        {1, 3, Status::ok, 1},              {2, 15, Status::ok, 8},
        {100, 7, Status::ok, 4},            {1, 1, Status::ok, 0},
    };
    for (const auto& c : cases) {
        // The marker 99 must survive each refusal. On success the inverse replaces it: 2 * 8 = 16
        // = 1 mod 15, and 100 mod 7 = 2 with 2 * 4 = 8 = 1. Modulo 1 the inverse is 0.
        Big out = big_from_u64(99);
        EXPECT_EQ(big_invmodp(out, big_from_u64(c.a), big_from_u64(c.m)), c.want) << c.a << " mod " << c.m;
        EXPECT_TRUE(Eq(out, big_from_u64(c.want == Status::ok ? c.inv : 99))) << c.a << " mod " << c.m;
        Big q;
        EXPECT_EQ(big_moddiv(q, One(), big_from_u64(c.a), big_from_u64(c.m)), c.want);
    }
    // Multiples of a big modulus, and an input with bits above 2^384.
    const Big r = B(kR);
    Big out, x;
    EXPECT_EQ(big_invmodp(out, r, r), Status::not_invertible);
    EXPECT_EQ(big_moddiv(out, big_from_u64(5), big_zero(), r), Status::not_invertible);
    // x = 2^400 + 2 is far wider than r, so the inverse can be right only if x is reduced in full
    // and not cut to its 384-bit byte form.
    ASSERT_EQ(big_add(x, Pow2(400), big_from_u64(2)), Status::ok);
    ASSERT_EQ(big_invmodp(out, x, r), Status::ok);
    Big prod;
    ASSERT_EQ(big_modmul(prod, out, x, r), Status::ok);
    EXPECT_TRUE(Eq(prod, One()));
    // moddiv of zero is zero.
    EXPECT_TRUE(big_is_zero(Must(big_moddiv(out, r, big_from_u64(3), r), out)));
}

TEST(BigModular, JacobiDecisions) {
    int sym = 9;
    ASSERT_EQ(big_jacobi(sym, big_from_u64(5), One()), Status::ok);
    EXPECT_EQ(sym, 1);
    ASSERT_EQ(big_jacobi(sym, big_zero(), One()), Status::ok);
    EXPECT_EQ(sym, 1);
    sym = 9;
    EXPECT_EQ(big_jacobi(sym, big_from_u64(3), big_from_u64(4)), Status::even_modulus);
    EXPECT_EQ(sym, 9);
    // (2/p) for p = 7 mod 8 is 1; a >= p is reduced first; (a/p) against Euler's criterion.
    ASSERT_EQ(big_jacobi(sym, big_from_u64(2 + 23 * 1000), big_from_u64(23)), Status::ok);
    // 23002 = 2 mod 23, and 5^2 = 25 = 2, so the operand is a square.
    EXPECT_EQ(sym, 1);
    const Big p = B(kP);
    Big half, e;
    ASSERT_EQ(big_sub(half, p, One()), Status::ok);
    // half becomes (p - 1) / 2. a^half is 1 for a non-zero square and p - 1 for a non-square, so
    // sym == 1 must agree with e == 1; if a is zero, both tests are false.
    big_shr(half, half, 1);
    Csprng rng = Seeded(3);
    for (int i = 0; i < 8; i++) {
        Big a;
        ASSERT_EQ(big_randomnum(a, p, rng), Status::ok);
        ASSERT_EQ(big_jacobi(sym, a, p), Status::ok);
        ASSERT_EQ(big_modpower(e, a, half, p), Status::ok);
        EXPECT_EQ(sym == 1, Eq(e, One()));
    }
}

TEST(BigModular, MontyExamples) {
    const Big p = B(kP);
    Big r;
    // For p, big_monty multiplies by 2^-406. An input of 1 gives that inverse itself, and the
    // square of 2^406 mod p gives 2^406 mod p back.
    big_monty(r, dbig_from_big(One()), p);
    EXPECT_EQ(H(r), H(B(kRInvModP)));
    DBig rr;
    big_sqr(rr, B(kRModP));
    big_monty(r, rr, p);
    EXPECT_EQ(H(r), H(B(kRModP)));
    big_monty(r, dbig_from_big(big_from_u64(100)), big_from_u64(7));
    EXPECT_TRUE(Eq(r, big_from_u64(6)));
    big_monty(r, dbig_from_big(big_from_u64(25)), B(kR));
    EXPECT_EQ(H(r), H(B("524733ef981f28054c8fac9bffd38868423a1ff0e952c35c5b06814536817059")));
    // A product of two values below p whose reduction lands on p + 1 (not reduced further).
    DBig ab;
    big_mul(ab,
            B("12767ca9822c1235273c0e93dccdba85e8ee8421448b276b99057d851d302a0614b567c4e410c21980502923cd31588f"),
            B("16b112182d867326ba408cd8c1d50b122b973861145d0a5d9e13c545da0ddcb630b96368e3fc9b4a74b6d0923ceb1552"));
    big_monty(r, ab, p);
    Big p1;
    ASSERT_EQ(big_add(p1, p, One()), Status::ok);
    // The exact value p + 1 is compared, not its residue 1: callers cannot assume a result below p
    // and must reduce where they need one.
    EXPECT_EQ(H(r), H(p1));
    // A non-zero multiple of p reduces to p itself.
    big_mul(ab, p, big_from_u64(12345));
    big_monty(r, ab, p);
    EXPECT_EQ(H(r), H(p));
}

// ---- modular identities over random values ---------------------------------------------------

TEST(BigModular, IdentityTable) {
    // Composite moduli make inverses fail for some operands: this product shares a small factor
    // with many draws, and 2^383 + 1 is divisible by 3.
    const Big odd_composite = big_from_u64(3 * 5 * 7 * 11 * 13 * 101);
    Big r2383;
    ASSERT_EQ(big_add(r2383, Pow2(383), One()), Status::ok);
    const struct {
        const char* name;
        Big m;
    } moduli[] = {
        {"r", B(kR)}, {"p", B(kP)}, {"m300", B(kM300)}, {"n256", B(kN256)},
        {"odd composite", odd_composite}, {"2^383+1", r2383}, {"7", big_from_u64(7)},
    };
    Csprng rng = Seeded(42);
    for (const auto& mod : moduli) {
        const Big& m = mod.m;
        for (int i = 0; i < 12; i++) {
            SCOPED_TRACE(std::string(mod.name) + " #" + std::to_string(i));
            Big a, b, t, u;
            ASSERT_EQ(big_randomnum(a, m, rng), Status::ok);
            ASSERT_EQ(big_randomnum(b, m, rng), Status::ok);
            // modmul agrees with the exact product reduced; modsqr with modmul.
            DBig ab;
            big_mul(ab, a, b);
            ASSERT_EQ(big_modmul(t, a, b, m), Status::ok);
            ASSERT_EQ(dbig_mod(u, ab, m), Status::ok);
            EXPECT_TRUE(Eq(t, u));
            ASSERT_EQ(big_modsqr(t, a, m), Status::ok);
            ASSERT_EQ(big_modmul(u, a, a, m), Status::ok);
            EXPECT_TRUE(Eq(t, u));
            // a + modneg(a) == 0 (mod m).
            ASSERT_EQ(big_modneg(t, a, m), Status::ok);
            ASSERT_EQ(big_add(t, t, a), Status::ok);
            EXPECT_TRUE(big_is_zero(Must(big_mod(t, t, m), t)));
            // modsub(a, b) + b == a (mod m).
            ASSERT_EQ(big_modsub(t, a, b, m), Status::ok);
            // The sum is left unreduced and stays below 2m, which fits because a Big has room up
            // to 2^406.
            ASSERT_EQ(big_add(t, t, b), Status::ok);
            EXPECT_TRUE(Eq(Must(big_mod(t, t, m), t), a));
            // The exact quotient: (a * b) / b == a when b != 0.
            if (!big_is_zero(b)) {
                ASSERT_EQ(dbig_div(t, ab, b), Status::ok);
                EXPECT_TRUE(Eq(t, a));
            }
            // Inverses: a * a^-1 == 1 and (a * b) / b == a, or both refuse alike.
            const Status inv = big_invmodp(t, b, m);
            // Must hands big_moddiv a copy of the product, so writing the quotient to u does not
            // disturb the input.
            const Status div = big_moddiv(u, Must(big_modmul(u, a, b, m), u), b, m);
            EXPECT_EQ(inv, div);
            if (inv == Status::ok) {
                EXPECT_TRUE(Eq(u, a));
                ASSERT_EQ(big_modmul(t, t, b, m), Status::ok);
                EXPECT_TRUE(Eq(t, Eq(m, One()) ? big_zero() : One()));
            } else {
                EXPECT_EQ(inv, Status::not_invertible);
            }
            // modpower agrees with repeated multiplication for a small exponent.
            Big pw = One();
            for (int k = 0; k < 5; k++) ASSERT_EQ(big_modmul(pw, pw, a, m), Status::ok);
            EXPECT_TRUE(Eq(Must(big_modpower(t, a, big_from_u64(5), m), t), pw));
        }
    }
    // monty(d) = d * 2^-406 (mod p): multiplying back by 2^406 mod p recovers d mod p.
    const Big p = B(kP);
    for (int i = 0; i < 12; i++) {
        Big a, b, t, u;
        ASSERT_EQ(big_randomnum(a, p, rng), Status::ok);
        ASSERT_EQ(big_randomnum(b, p, rng), Status::ok);
        DBig ab;
        big_mul(ab, a, b);
        big_monty(t, ab, p);
        // t may be p or slightly more after big_monty; the product still comes out right because
        // big_modmul reduces its operands.
        ASSERT_EQ(big_modmul(t, t, B(kRModP), p), Status::ok);
        ASSERT_EQ(big_modmul(u, a, b, p), Status::ok);
        EXPECT_TRUE(Eq(t, u));
    }
}

// ---- decimal text ------------------------------------------------------------------------

TEST(BigDecimal, ParseAndPrint) {
    // bad_at is the index of the first character that is not a digit, and it is compared only for
    // not_a_number.
    struct Case {
        const char* text;
        Status want;
        const char* hex;  // value when ok
        size_t bad_at;
    } cases[] = {
        {"", Status::ok, "00", 0},
        {"0", Status::ok, "00", 0},
        {"000255", Status::ok, "ff", 0},
        {"18446744073709551616", Status::ok, "010000000000000000", 0},
        {"12a", Status::not_a_number, nullptr, 2},
        {"-1", Status::not_a_number, nullptr, 0},
        {" 1", Status::not_a_number, nullptr, 0},
        // 2^384 - 1 fits, 2^384 does not.
        {"39402006196394479212279040100143613805079739270465446667948293404245721771497210611414266254884915640806627990306815",
         Status::ok, "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", 0},
        {"39402006196394479212279040100143613805079739270465446667948293404245721771497210611414266254884915640806627990306816",
         Status::overflow, nullptr, 0},
        {"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999x",
         Status::not_a_number, nullptr, 119},
    };
    for (const auto& c : cases) {
        // A failed parse leaves r at 7. The last case has too many digits and then an x:
        // not_a_number wins over overflow, so a long number can't be refused for its size before
        // the rest of its text is examined.
        Big r = big_from_u64(7);
        size_t bad = 0;
        // The parser stops at 384 bits, fewer than the 406 a Big can hold, so 2^384 is refused
        // here although the type has room for it.
        EXPECT_EQ(big_from_decimal(r, c.text, std::strlen(c.text), &bad), c.want) << c.text;
        if (c.want == Status::ok) {
            EXPECT_EQ(H(r), H(B(c.hex))) << c.text;
        } else {
            EXPECT_TRUE(Eq(r, big_from_u64(7)));
            if (c.want == Status::not_a_number) {
                EXPECT_EQ(bad, c.bad_at) << c.text;
            }
        }
    }
    EXPECT_EQ(big_to_decimal(big_zero()), "0");
    EXPECT_EQ(big_to_decimal(big_from_u64(10000000000000000000ull)), "10000000000000000000");
    EXPECT_EQ(big_to_decimal(B(kR)),
              "52435875175126190479447740508185965837690552500527637822603658699938581184513");
    // Round trip over random values of every size.
    Csprng rng = Seeded(5);
    for (int i = 0; i < 20; i++) {
        Big a, back;
        // The bounds run from 2^1 to 2^362 in steps of 19 bits, so the values stay below the
        // parser's limit of 2^384.
        ASSERT_EQ(big_randomnum(a, Pow2(unsigned(1 + 19 * i)), rng), Status::ok);
        const std::string text = big_to_decimal(a);
        ASSERT_EQ(big_from_decimal(back, text.data(), text.size()), Status::ok);
        EXPECT_TRUE(Eq(back, a)) << text;
    }
}
