// The BIG, ECP, ECP2 and FP12 bindings against the reference vectors, through the script
// interface, and the log lines of their warnings and refusals.
#include <string>

#include "crypto/big.h"
#include "crypto/big_random.h"
#include "crypto/csprng.h"
#include "json_lite.h"
#include "quillon_run.h"

using testrun::capture;
using testrun::has;

namespace {

// Turns reference vectors into Lua expressions, evaluates them in a started interpreter and
// compares the resulting text with the expected one. Machine owns the context from construction to
// destruction and loads the modules into globals that the expressions use, along with B, which
// makes a BIG from hex. The small string helpers build the expressions, and each vector test picks
// one by the case's op, passing over ops it has no branch for. The remaining tests compare seeded
// draws with a local generator and look for log lines.
struct Machine {
    quill_context *ctx = testrun::start("verbose=3");
    Machine() {
        // The context is already started when this body runs, as a member initializer comes first.
        // The capture therefore takes only what loading the modules logs.
        testing::internal::CaptureStderr();
        std::string err = testrun::lua(ctx, "BIG = require'big' ECP = require'ecp' ECP2 = require'ecp2' "
                                    "FP12 = require'fp12' O = require'octet' "
                                    "function B(h) return BIG.new(O.from_hex(h)) end");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "");
    }
    ~Machine() { testrun::finish(ctx); }
    // The text of a Lua expression, or the error it raised.
    std::string eval(const std::string &expr) {
        // The value travels through the global RESULT. After an error that global still holds the
        // value of an earlier call, so the error is checked first and returned in its place.
        std::string err = testrun::lua(ctx, "RESULT = tostring(" + expr + ")");
        return err.empty() ? testrun::global(ctx, "RESULT") : "error: " + err;
    }
};

// Nothing is escaped, so this suits only texts without quotes or backslashes, such as hex.
std::string q(const std::string &s) { return "'" + s + "'"; }
std::string big(const testjson::Value &c, const char *field) { return "B(" + q(c[field].str()) + ")"; }
// 48-byte hex of a BIG expression.
std::string fixed48(const std::string &e) { return "(" + e + "):fixed(48):hex()"; }

TEST(BigVectors, ModularRoutines) {
    Machine m;
    auto cases = testjson::load_vectors("big.json")["cases"].items;
    int seen = 0;
    for (const auto &c : cases) {
        const std::string op = c["op"].str();
        std::string expr;
        // The op names exclude each other, so at most one of these lines sets the expression, and
        // an op without a line leaves it empty.
        if (op == "modmul") expr = fixed48(big(c, "a") + ":modmul(" + big(c, "b") + ", " + big(c, "m") + ")");
        if (op == "moddiv") expr = fixed48(big(c, "a") + ":moddiv(" + big(c, "b") + ", " + big(c, "m") + ")");
        if (op == "modsqr") expr = fixed48(big(c, "a") + ":modsqr(" + big(c, "m") + ")");
        if (op == "modneg") expr = fixed48(big(c, "a") + ":modneg(" + big(c, "m") + ")");
        if (op == "invmodp") expr = fixed48(big(c, "a") + ":modinv(" + big(c, "m") + ")");
        if (op == "jacobi") expr = big(c, "a") + ":jacobi(" + big(c, "p") + ")";
        if (op == "nbits") expr = big(c, "a") + ":bits()";
        if (expr.empty()) continue;
        seen++;
        // Results stored as JSON numbers are compared as decimal text, the form tostring gives an
        // integer.
        std::string want = c["result"].kind == testjson::Value::Number ? std::to_string(c["result"].integer())
                                                                       : c["result"].str();
        EXPECT_EQ(m.eval(expr), want) << op << " " << expr;
    }
    // Unknown ops are passed over silently, so without this count a vector file with none of these
    // ops would pass.
    EXPECT_GT(seen, 30);
}

TEST(EcpVectors, EncodingsMapitMultiplesAndValidation) {
    Machine m;
    auto cases = testjson::load_vectors("ecp.json")["cases"].items;
    for (const auto &c : cases) {
        const std::string op = c["op"].str();
        if (op == "generator") {
            EXPECT_EQ(m.eval("ECP.generator():octet():hex()"), c["compressed"].str());
            EXPECT_EQ(m.eval(fixed48("ECP.generator():x()")), c["x"].str());
            EXPECT_EQ(m.eval(fixed48("ECP.generator():y()")), c["y"].str());
            // Compares the points themselves with Lua's ==, so the uncompressed encoding must lead
            // to the same point as the built-in generator.
            EXPECT_EQ(m.eval("ECP.new(O.from_hex(" + q(c["uncompressed"].str()) + ")) == ECP.generator()"), "true");
        } else if (op == "constants") {
            EXPECT_EQ(m.eval(fixed48("ECP.prime()")), c["p"].str());
            EXPECT_EQ(m.eval(fixed48("ECP.order()")), c["r"].str());
        } else if (op == "setx") {
            std::string x = std::to_string(c["x"].integer());
            EXPECT_EQ(m.eval("ECP.new(BIG.new(" + x + ")):octet():hex()"), c["point"].str()) << "setx " << x;
            if (c.has("validate")) {
                // The vectors use 0 for a valid point, the binding returns true.
                EXPECT_EQ(m.eval("ECP.validate(ECP.new(BIG.new(" + x + ")))"),
                          c["validate"].integer() == 0 ? "true" : "false");
            }
        } else if (op == "mapit") {
            EXPECT_EQ(m.eval("ECP.mapit(O.from_hex(" + q(c["input"].str()) + ")):octet():hex()"), c["output"].str());
        } else if (op == "g1mul") {
            std::string e = "ECP.new(O.from_hex(" + q(c["point"].str()) + "))";
            // Both operand orders are tried, because Lua hands the operands over as written and
            // the binding has to find out which one is the point.
            EXPECT_EQ(m.eval("(" + e + " * " + big(c, "scalar") + "):octet():hex()"), c["result"].str());
            EXPECT_EQ(m.eval("(" + big(c, "scalar") + " * " + e + "):octet():hex()"), c["result"].str());
        } else if (op == "public_key_validate") {
            // Accepted only by reading past the encoding's length: refused here on purpose.
            bool past_length = c.has("bytes_after_length") || c["encoding"].str() == "7f7f";
            // Acceptance needs both a reference result of 0 and an encoding that is complete
            // within its own length.
            bool want = c["result"].integer() == 0 && !past_length;
            EXPECT_EQ(m.eval("ECP.validate(O.from_hex(" + q(c["encoding"].str()) + "))"), want ? "true" : "false")
                << c["name"].str();
        } else if (op == "add" || op == "sub") {
            std::string sign = op == "add" ? " + " : " - ";
            EXPECT_EQ(m.eval("(ECP.new(O.from_hex(" + q(c["p"].str()) + "))" + sign + "ECP.new(O.from_hex(" +
                             q(c["q"].str()) + "))):octet():hex()"),
                      c["result"].str());
        } else if (op == "double" || op == "negative") {
            // The op is also the name of the method called, double or negative.
            EXPECT_EQ(m.eval("ECP.new(O.from_hex(" + q(c["p"].str()) + ")):" + op + "():octet():hex()"),
                      c["result"].str());
        }
    }
}

TEST(Ecp2Vectors, EncodingsMapitMultiplesAndArithmetic) {
    Machine m;
    auto cases = testjson::load_vectors("ecp2.json")["cases"].items;
    for (const auto &c : cases) {
        const std::string op = c["op"].str();
        // The lambda refers to the current case, so it is made anew in each round of the loop.
        auto point = [&](const char *field) { return "ECP2.new(O.from_hex(" + q(c[field].str()) + "))"; };
        if (op == "generator") {
            EXPECT_EQ(m.eval("ECP2.generator():octet():hex()"), c["encoding"].str());
        } else if (op == "mapit") {
            EXPECT_EQ(m.eval("ECP2.mapit(O.from_hex(" + q(c["input"].str()) + ")):octet():hex()"), c["output"].str());
        } else if (op == "g2mul") {
            EXPECT_EQ(m.eval("(" + point("point") + " * " + big(c, "scalar") + "):octet():hex()"), c["result"].str());
        } else if (op == "fromoctet") {
            std::string got = m.eval(point("encoding") + ":octet():hex()");
            // An accepted encoding is compared with the form it is written back in, not with its
            // input. A refused one raises an error, which eval returns as text, so the message can
            // be looked for there.
            if (c["accepted"].boolean)
                EXPECT_EQ(got, c["reencoded"].str()) << c["name"].str();
            else
                EXPECT_TRUE(has(got, "Octet doesn't contains a valid ECP2")) << c["name"].str() << ": " << got;
        } else if (op == "add" || op == "sub") {
            std::string sign = op == "add" ? " + " : " - ";
            EXPECT_EQ(m.eval("(" + point("p") + sign + point("q") + "):octet():hex()"), c["result"].str());
        } else if (op == "double") {
            // Doubling is written as the sum of a point with itself, so that addition has to
            // handle equal operands.
            EXPECT_EQ(m.eval("(" + point("p") + " + " + point("p") + "):octet():hex()"), c["result"].str());
        }
    }
}

TEST(PairVectors, PairingsPowersAndFieldOperations) {
    Machine m;
    auto cases = testjson::load_vectors("pair.json")["cases"].items;
    int seen = 0;
    for (const auto &c : cases) {
        const std::string op = c["op"].str();
        auto fp12 = [&](const char *field) { return "FP12.new(O.from_hex(" + q(c[field].str()) + "))"; };
        std::string expr;
        if (op == "pair" || op == "pair_generators")
            expr = "ECP2.pair(ECP2.new(O.from_hex(" + q(c["q"].str()) + ")), ECP.new(O.from_hex(" + q(c["p"].str()) +
                   "))):octet():hex()";
        if (op == "gtpow") expr = "(" + fp12("base") + " ^ " + big(c, "scalar") + "):octet():hex()";
        if (op == "fp12_sqr") expr = fp12("a") + ":sqr():octet():hex()";
        if (op == "fp12_inv") expr = fp12("a") + ":inv():octet():hex()";
        if (op == "fp12_mul") expr = "(" + fp12("a") + " * " + fp12("b") + "):octet():hex()";
        if (expr.empty()) continue;
        seen++;
        EXPECT_EQ(m.eval(expr), c["result"].str()) << op;
    }
    // The exact count catches a case that is missing or has an op with no line above.
    EXPECT_EQ(seen, 9);
    // A pairing with infinity on either side is the identity of the target group.
    const std::string one = std::string(94, '0') + "01" + std::string(1056, '0');
    // The expected text is 94 + 2 + 1056 = 1152 hex digits, the 576 bytes of an FP12. Its 01 is
    // byte 48, the last of the first 48-byte coefficient, which makes that coefficient one and the
    // other eleven zero.
    EXPECT_EQ(m.eval("ECP2.pair(ECP2.generator(), ECP.infinity()):octet():hex()"), one);
    EXPECT_EQ(m.eval("ECP2.pair(ECP2.infinity(), ECP.generator()):octet():hex()"), one);
    EXPECT_EQ(m.eval("ECP2.pair(ECP2.infinity(), ECP.infinity()):octet():hex()"), one);
}

// A seeded run draws its BIG values from the run's generator, after the 260 bytes the
// start-up takes (the interpreter's hash seed and runtime_random256), in call order.
TEST(BigRandom, SeededRunsRepeatTheReferenceDraws) {
    // The seed is built in two forms: hex for the configuration of the run and raw bytes for the
    // local generator.
    std::string seed_hex;
    uint8_t seed[64];
    for (int i = 0; i < 64; i++) {
        seed[i] = static_cast<uint8_t>(i);
        seed_hex += testjson::hex(&seed[i], 1);
    }
    const std::string conf = "rngseed=hex:" + seed_hex;
    quillon::crypto::Csprng rng;
    quillon::crypto::rand_seed(rng, seed, sizeof seed);
    uint8_t skipped[260];
    // Four bytes for the hash seed and 256 for runtime_random256 are drawn and dropped, which
    // brings the local generator to the position a started run has when its script begins.
    quillon::crypto::rand_bytes(rng, skipped, sizeof skipped);
    auto bytes = testjson::unhex("73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001");
    quillon::crypto::Big r, m = quillon::crypto::big_from_u64(1000003), want_r, want_m;
    quillon::crypto::big_from_bytes(r, bytes.data(), bytes.size());
    // Each draw moves the generator on, so the two must come in the order of the script below:
    // first BIG.random, whose bound is r, then BIG.modrand with 1000003. Swapping them would
    // change both values.
    quillon::crypto::big_randomnum(want_r, r, rng);
    quillon::crypto::big_randomnum(want_m, m, rng);
    uint8_t out[48];
    quillon::crypto::big_to_bytes(want_r, out);
    const std::string first = testjson::hex(out, 48);
    quillon::crypto::big_to_bytes(want_m, out);
    const std::string second = testjson::hex(out, 48);
    // The second run has to repeat the first, which shows that starting with the seed resets the
    // generator and nothing carries over between runs.
    for (int run = 0; run < 2; run++) {
        quill_context *ctx = testrun::start(conf.c_str());
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(testrun::lua(ctx, "local BIG = require'big' "
                                    "A = BIG.random():fixed(48):hex() B = BIG.modrand(BIG.new(1000003)):fixed(48):hex()"),
                  "");
        EXPECT_EQ(testrun::global(ctx, "A"), first);
        EXPECT_EQ(testrun::global(ctx, "B"), second);
        testrun::finish(ctx);
    }
}

// One script with its expected outcome: fails tells whether it raises a Lua error, and line is a
// piece of text the log must contain either way.
struct LogCase {
    const char *script;
    bool fails;
    const char *line;
};

TEST(CurveTypeLogs, WarningsAndLoggedRefusals) {
    // A logged refusal does not always raise an error: BIG.new on 49 bytes logs one and returns
    // nil, which the script itself asserts. Several inputs sit right at a limit: 65536 is the
    // first number above 16 bits, five bytes are one more than the 32-bit conversion takes, and
    // 98, 63 and 575 are one off the lengths named in their messages.
    const LogCase cases[] = {
        {"BIG.new(65536)", false, "[W] Import of number to BIG limit exceeded (>16bit)"},
        {"assert(BIG.new(O.zero(49)) == nil)", false, "[E] Import of octet to BIG limit exceeded (49 > 48 bytes)"},
        {"BIG.from_decimal('12a')", true, "[E] big_from_decimal_string: string is not a number 12a"},
        {"BIG.new(O.from_hex('0102030405')):int()", false, "[W] Number conversion bigger than 32bit, BIG truncated to 4 bytes"},
        {"local _ = BIG.new(5):sqr() + BIG.new(1)", false, "ADD doublesize"},
        {"ECP.new(BIG.new(1))", false, "[W] new ECP value out of curve (points to infinity)"},
        {"ECP.new(O.zero(98))", true, "[E] Octet length 98 instead of 97 bytes"},
        {"ECP.new(O.from_hex('05' .. string.rep('00', 48)))", true, "[E] ECP point validation returns -2"},
        {"ECP.mapit(O.zero(32))", true, "[E] octet length is 32 instead of 64 (need to use sha512)"},
        {"ECP.mapit(O.zero(64))", false, "mapit on o->len 64"},
        {"ECP2.mapit(O.zero(63))", true, "[E] octet length is 63 instead of 64 (need to use sha512)"},
        {"ECP2.pair(ECP2.generator(), ECP.generator())", false, "new fp12 (724 bytes)"},
        {"FP12.new(O.zero(575))", true, "[E] Octet length 575 instead of 576 bytes"},
    };
    for (const auto &c : cases) {
        // Every case gets an interpreter of its own, so an error or a changed global cannot affect
        // the next one. It is built before the capture starts, which keeps start-up lines out of
        // the log searched below.
        Machine m;
        auto r = capture([&] { return testrun::lua(m.ctx, c.script).empty() ? 0 : 1; });
        EXPECT_EQ(r.result, c.fails ? 1 : 0) << c.script;
        EXPECT_TRUE(has(r.err, c.line)) << c.script << "\n" << r.err;
    }
}

TEST(CurveTypeLogs, EcpModuleAnnouncesItsCurve) {
    quill_context *ctx = testrun::start("verbose=2");
    // the start-up script has opened the module already: drop the cached one to open it again
    auto r = capture([&] {
        // This pushes the table of loaded modules. The nil goes on top of it, lua_setfield takes
        // the nil off again while storing it at index -2, and the final pop removes the table, so
        // the stack is as before when the script runs.
        luaL_getsubtable(ctx->lua, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
        lua_pushnil(ctx->lua);
        lua_setfield(ctx->lua, -2, "ecp");
        lua_pop(ctx->lua, 1);
        return testrun::lua(ctx, "require'ecp'").empty() ? 0 : 1;
    });
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(has(r.err, "ECP curve is BLS381")) << r.err;
    testrun::finish(ctx);
}

}  // namespace
