// Entry points and the run lifecycle: script rejection, exit-code rules, inputs, seeding,
// the Quillscript wrapper and its size limit.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "quillon_run.h"

using testrun::capture;
using testrun::has;

namespace {

// Builds 128 digits in 64 rounds of two. Round 0 takes digits 3 and 1, round 1 takes 10 and 6,
// round 2 takes 17 % 16 = 1 and 11, so the string starts "31a61b". The varied bytes would expose a
// seed that was shifted or reordered on its way in.
const std::string kSeedHex = [] {
    std::string s;
    for (int i = 0; i < 64; i++) {
        const char *d = "0123456789abcdef";
        s += d[(i * 7 + 3) % 16];
        s += d[(i * 5 + 1) % 16];
    }
    return s;
}();
// Must stay below kSeedHex: variables of one source file are initialised in the order they are
// defined, and this one reads the other.
const std::string kSeedConf = "rngseed=hex:" + kSeedHex;

// Turns each pair of digits into one byte, so "31" becomes 0x31 and the 128 digits give 64 bytes,
// the form in which the context and RNGSEED hold the seed.
std::string seed_bytes() {
    std::string b;
    for (size_t i = 0; i < kSeedHex.size(); i += 2) b += static_cast<char>(std::stoi(kSeedHex.substr(i, 2), nullptr, 16));
    return b;
}

// Drops const without copying, so the pointer lives no longer than the string. A literal passed
// straight into a call is a temporary that lasts until that full expression ends, which covers the
// run.
char *text(const std::string &s) { return const_cast<char *>(s.c_str()); }

using Entry = int (*)(const char *, const char *, const char *, const char *);
// Fits the buffer variant to the four-argument Entry type so that it can share a table with the
// plain entry points. Printed output goes to a local buffer and is dropped; no error buffer is
// given, and the log is read from what capture collects.
int tobuf_lua(const char *s, const char *c, const char *k, const char *d) {
    char out[64];
    return quillon_exec_tobuf(s, c, k, d, out, sizeof out, nullptr, 0);
}
int tobuf_qs(const char *s, const char *c, const char *k, const char *d) {
    char out[64];
    return quillscript_exec_tobuf(s, c, k, d, out, sizeof out, nullptr, 0);
}

struct Rejection {
    const char *name;
    Entry entry;
    const char *script;
    const char *message;
};

// The buffer variants are expected to report the name of the plain entry point, so their rows
// repeat the same messages.
TEST(EntryPoints, RejectNullAndEmptyScripts) {
    const Rejection cases[] = {
        {"quillscript_exec null", quillscript_exec, nullptr, "NULL string as script for quillscript_exec()"},
        {"quillscript_exec empty", quillscript_exec, "", "Empty string as script for quillscript_exec()"},
        {"quillon_exec null", quillon_exec, nullptr, "NULL string as script for quillon_exec()"},
        {"quillon_exec empty", quillon_exec, "", "Empty string as script for quillon_exec()"},
        {"quillon_exec_tobuf null", tobuf_lua, nullptr, "NULL string as script for quillon_exec()"},
        {"quillon_exec_tobuf empty", tobuf_lua, "", "Empty string as script for quillon_exec()"},
        {"quillscript_exec_tobuf null", tobuf_qs, nullptr, "NULL string as script for quillscript_exec()"},
        {"quillscript_exec_tobuf empty", tobuf_qs, "", "Empty string as script for quillscript_exec()"},
    };
    for (const auto &c : cases) {
        auto r = capture([&] { return c.entry(const_cast<char *>(c.script), nullptr, nullptr, nullptr); });
        EXPECT_EQ(r.result, 1) << c.name;
        EXPECT_TRUE(has(r.err, c.message)) << c.name << ": " << r.err;
        // Teardown logs this notice at the default verbosity, so its absence shows that the script
        // was refused before any context was set up.
        EXPECT_FALSE(has(r.err, "Quillon teardown.")) << c.name << ": no context was made";
    }
}

TEST(EntryPoints, EmptyInputsCountAsAbsent) {
    char out[64];
    auto r = capture([&] {
        return quillon_exec_tobuf(text("print(DATA, KEYS)"), text(""), text(""), text(""), out, sizeof out, nullptr, 0);
    });
    EXPECT_EQ(r.result, 0);
    EXPECT_STREQ(out, "nil\n\tnil\n");
    EXPECT_FALSE(has(r.err, "declaring global"));
}

// The higher verbosity is needed for the "declaring global" lines, which the default level leaves
// out. The expected output also shows that print puts a newline and a tab between its arguments.
TEST(EntryPoints, InputsBecomeGlobals) {
    char out[128];
    auto r = capture([&] {
        return quillon_exec_tobuf(text("print(DATA, KEYS)"), text("verbose=3"), text("{\"k\":1}"), text("{\"d\":2}"),
                                  out, sizeof out, nullptr, 0);
    });
    EXPECT_EQ(r.result, 0);
    EXPECT_STREQ(out, "{\"d\":2}\n\t{\"k\":1}\n");
    EXPECT_TRUE(has(r.err, "declaring global: DATA"));
    EXPECT_TRUE(has(r.err, "declaring global: KEYS"));
}

TEST(EntryPoints, RejectedConfigurationFailsTheRun) {
    auto r = capture([&] { return quillon_exec(text("print(1)"), text("ab"), nullptr, nullptr); });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "Fatal error"));
    EXPECT_TRUE(has(r.err, "Initialisation failed."));
    // A failed start must not leave the global pointing at a context that is gone.
    EXPECT_EQ(QUILL_CONTEXT, nullptr);
}

// The two results differ on purpose: quill_exec_script hands back the script's own code, while
// quillon_exec reduces a failure to 1. For "exitcode(3) error('x')" they are 3 and 1.
struct ExitCase {
    const char *script;
    int exec_result;   // quill_exec_script
    int entry_result;  // quillon_exec
    const char *log;
};

// A code set by exitcode counts only if the script then fails, and a code of 0 becomes 1 in that
// case. Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2; values that are not
// numbers give -1.
TEST(ExitCodes, LuaScripts) {
    const ExitCase cases[] = {
        {"local x = 1", 0, 0, "Script successfully executed"},
        {"exitcode(3)", 0, 0, "Script successfully executed"},
        {"exitcode(3) error('x')", 3, 1, "Execution aborted"},
        {"exitcode(0) error('x')", 1, 1, "Execution aborted"},
        {"error('x')", 1, 1, "Execution aborted"},
        {"exitcode('5') error('x')", 5, 1, "ERROR:"},
        {"exitcode(2.9) error('x')", 2, 1, "ERROR:"},
        {"exitcode(-2.9) error('x')", -2, 1, "ERROR:"},
        {"exitcode('abc') error('x')", -1, 1, "ERROR:"},
        {"exitcode({}) error('x')", -1, 1, "ERROR:"},
        {"exitcode(0) quill_fatal('stop')", 1, 1, "stop"},
        {"this is not lua", 1, 1, "ERROR:"},
    };
    for (const auto &c : cases) {
        // A fresh context for each script keeps the exit code of one case from reaching the next.
        quill_context *ctx = testrun::start();
        ASSERT_NE(ctx, nullptr);
        auto r = capture([&] { return quill_exec_script(ctx, c.script); });
        EXPECT_EQ(r.result, c.exec_result) << c.script;
        EXPECT_TRUE(has(r.err, c.log)) << c.script << ": " << r.err;
        if (c.exec_result) {
            EXPECT_FALSE(has(r.err, "Script successfully executed")) << c.script << ": " << r.err;
        }
        testrun::finish(ctx);
        auto e = capture([&] { return quillon_exec(text(c.script), nullptr, nullptr, nullptr); });
        EXPECT_EQ(e.result, c.entry_result) << c.script;
        if (c.entry_result) {
            EXPECT_TRUE(has(e.err, "Error detected. Execution aborted.")) << c.script;
        }
    }
}

// The first run sets code 0 in the same process. The second must still report 1, so no result may
// carry over between contexts.
TEST(ExitCodes, AFailureAfterASuccessStillFails) {
    auto ok = capture([&] { return quillon_exec(text("exitcode(0)"), nullptr, nullptr, nullptr); });
    EXPECT_EQ(ok.result, 0);
    quill_context *ctx = testrun::start();
    auto r = capture([&] { return quill_exec_script(ctx, "error('late')"); });
    EXPECT_EQ(r.result, 1);
    testrun::finish(ctx);
}

TEST(Lifecycle, UnusableContexts) {
    auto r = capture([&] { return quill_exec_script(nullptr, "x=1"); });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "quill_exec_script: Quillon context is NULL."));
    r = capture([&] { return quill_exec_quillscript(nullptr, "x"); });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "quill_exec_quillscript: Quillon context is NULL."));
    // The braces value-initialise the struct instead of leaving its fields indeterminate. This is
    // a context that exists but has not been through quill_init, and it gets a different message
    // from a null one.
    quill_context bare{};
    r = capture([&] { return quill_exec_script(&bare, "x=1"); });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "quill_exec_script: Quillon context not initialised."));
    r = capture([&] { return quill_exec_quillscript(&bare, "x"); });
    EXPECT_TRUE(has(r.err, "quill_exec_quillscript: Quillon context not initialised."));
}

TEST(Lifecycle, StartAndTeardownLogAndClearTheContext) {
    auto r = capture([&] {
        quill_context *ctx = quill_init("verbose=3", nullptr, nullptr);
        // The checks return a code because the ASSERT macros need a function returning void, while
        // capture takes its result from this lambda.
        if (!ctx || QUILL_CONTEXT != ctx || !ctx->lua) return 1;
        quill_teardown(ctx);
        return QUILL_CONTEXT == nullptr ? 0 : 1;
    });
    EXPECT_EQ(r.result, 0);
    for (const char *line : {"LIBC print functions in use", "RNG seed not found in configuration",
                             "Release version: 2.0.0", "Build commit hash: ", "loading lua initialisation",
                             "loaded init", "Memory in use: ", "Quillon teardown.", "Memory used: ",
                             "lua gc and close...", "finally free Quill context"})
        EXPECT_TRUE(has(r.err, line)) << line;
}

// Each flag stands for one log level, sampled by a line known to belong to it. Notices appear from
// verbose=1, debug lines at 3, and a run without configuration shows notices and actions but no
// debug lines.
struct VerbosityCase {
    const char *conf;
    bool action_line;  // "Memory in use" (act)
    bool debug_line;   // "declaring global: DATA" (func)
    bool notice_line;  // "Quillon teardown." (notice)
};

TEST(Lifecycle, VerbosityFiltersTheLog) {
    const VerbosityCase cases[] = {
        {"verbose=0", false, false, false},
        {"verbose=1", false, false, true},
        {nullptr, true, false, true},
        {"verbose=3", true, true, true},
    };
    for (const auto &c : cases) {
        // The script fails so that an error line exists even at verbose=0, and DATA is not empty
        // because an empty input would not be declared at any level.
        auto r = capture([&] { return quillon_exec(text("error('x')"), const_cast<char *>(c.conf), nullptr, text("{}")); });
        std::string conf = c.conf ? c.conf : "(none)";
        EXPECT_TRUE(has(r.err, "QUILL[E] Error detected. Execution aborted.")) << conf;
        EXPECT_EQ(has(r.err, "Memory in use: "), c.action_line) << conf;
        EXPECT_EQ(has(r.err, "declaring global: DATA"), c.debug_line) << conf;
        EXPECT_EQ(has(r.err, "Quillon teardown."), c.notice_line) << conf;
    }
}

TEST(Seeding, ConfiguredSeedIsPublishedAndRepeatsTheRun) {
    quill_context *ctx = testrun::start(kSeedConf.c_str());
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->random_external, 1);
    // The length is given explicitly because the seed is raw bytes and may contain a zero, which
    // would end a C string early.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(ctx->random_seed), 64), seed_bytes());
    EXPECT_EQ(testrun::global_bytes(ctx, "RNGSEED"), seed_bytes());
    testrun::finish(ctx);

    // Table traversal order follows the generator through the string-hash seed.
    const char *order = "local t = {} for i = 1, 64 do t['k' .. i] = i end "
                        "local s = {} for k in pairs(t) do s[#s + 1] = k end print(table.concat(s, ','))";
    // Each call is a complete run with its own context. The 64 keys take 18 + 165 characters and
    // 63 commas, 247 with the newline, so the buffer holds the whole order and the comparison sees
    // no cut output.
    auto once = [&](const std::string &conf) {
        char out[1024];
        capture([&] { return quillon_exec_tobuf(text(order), text(conf), nullptr, nullptr, out, sizeof out, nullptr, 0); });
        return std::string(out);
    };
    std::string first = once(kSeedConf);
    EXPECT_EQ(first, once(kSeedConf));
    std::string other = "rngseed=hex:" + std::string(128, '7');
    EXPECT_NE(first, once(other));
}

TEST(Seeding, WithoutASeedTheSystemAndTheClockSeed) {
    // A seeded run goes first so that a seed left behind in the process would be caught by the
    // comparison with seed_bytes() below.
    quill_context *seeded = testrun::start(kSeedConf.c_str());
    testrun::finish(seeded);
    quill_context *ctx = testrun::start();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->random_external, 0);
    std::string seed = testrun::global_bytes(ctx, "RNGSEED");
    ASSERT_EQ(seed.size(), 64u);
    EXPECT_NE(seed, seed_bytes());
    // The step through uint8_t matters where char is signed: a byte such as 0xF0 would otherwise
    // widen to 0xFFFFFFF0 and spoil the stamp.
    auto b = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(seed[i])); };
    // The last four of the 64 bytes carry the clock in seconds, highest byte first.
    uint32_t stamp = b(60) << 24 | b(61) << 16 | b(62) << 8 | b(63);
    auto now = static_cast<uint32_t>(std::time(nullptr));
    // The subtraction is unsigned, so a stamp later than now wraps to a huge number and fails,
    // while up to five seconds of delay pass.
    EXPECT_LE(now - stamp, 5u);
    testrun::finish(ctx);
}

// The engine arrives with the runtime library; these tests stand in a small QUILL.
const char kFakeEngine[] =
    "QUILL = { OK = true }\n"
    "function QUILL:begin() STEPS = 'begin' end\n"
    "function QUILL:parse(text) STEPS = STEPS .. ',parse' PARSED = text"
    "  if text:find('FAILPARSE', 1, true) then error('bad line') end"
    "  if text:find('Given', 1, true) then exitcode(0) end end\n"
    "function QUILL:run() STEPS = STEPS .. ',run' print('{}') end\n";

struct Contract {
    int result;
    std::string out, err, steps, parsed, code, injected;
};

Contract run_contract(const std::string &contract) {
    Contract c;
    quill_context *ctx = testrun::start();
    EXPECT_EQ(testrun::lua(ctx, kFakeEngine), "");
    char out[256] = "";
    // Set after the engine is loaded, so the buffer receives what the contract run prints.
    ctx->stdout_buf = out;
    ctx->stdout_len = sizeof out;
    auto r = capture([&] { return quill_exec_quillscript(ctx, contract.c_str()); });
    c.result = r.result;
    c.err = r.err;
    c.steps = testrun::global(ctx, "STEPS");
    c.parsed = testrun::global(ctx, "PARSED");
    c.code = testrun::global(ctx, "CODE");
    c.injected = testrun::global(ctx, "INJECTED");
    testrun::finish(ctx);
    c.out = out;
    return c;
}

TEST(Quillscript, WrapperRunsTheThreeSteps) {
    Contract c = run_contract("Given nothing");
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.steps, "begin,parse,run");
    EXPECT_EQ(c.parsed, "Given nothing\n");
    EXPECT_EQ(c.out, "{}\n");
    // Lua drops a newline that directly follows the opening brackets but keeps the one before the
    // closing pair. That is why parse receives the contract with one newline added at its end.
    EXPECT_TRUE(has(c.code, "QUILL:parse([[\nGiven nothing\n]])")) << c.code;
    EXPECT_TRUE(has(c.err, "Script successfully executed"));
}

TEST(Quillscript, NoStatementLinesFails) {
    Contract c = run_contract("just text");
    EXPECT_EQ(c.result, 1);
    EXPECT_TRUE(has(c.err, "Execution aborted"));
}

TEST(Quillscript, StepErrorsCarryTheirPrefix) {
    Contract c = run_contract("Given FAILPARSE");
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.steps, "begin,parse");
    EXPECT_TRUE(has(c.err, "ERROR:"));
    EXPECT_TRUE(has(c.err, "PARSE: ")) << c.err;
    EXPECT_TRUE(has(c.err, "bad line"));
}

// The contract is placed inside a Lua long string, which closing brackets in its text could end.
// The samples try the plain form, a form with two equals signs and an expression spliced into the
// argument; all must remain text.
TEST(Quillscript, ContractCannotInjectCode) {
    const std::string attacks[] = {
        "Given x\n]]) end) INJECTED = 'yes' --",
        "Given x\n]==]) INJECTED = 'yes' --[[",
        "Given x ]] .. (function() INJECTED = 'yes' end)() .. [[",
    };
    for (const auto &a : attacks) {
        Contract c = run_contract(a);
        EXPECT_EQ(c.injected, "nil") << a;
        // The text must also arrive unchanged, so removing or rewriting the brackets would not
        // satisfy the test.
        EXPECT_EQ(c.parsed, a + "\n") << a;
        EXPECT_EQ(c.result, 0) << a;
    }
}

TEST(Quillscript, WrappedSizeLimit) {
    // The wrapped text may hold 16,382 characters: the wrapper's own and the contract's.
    const size_t wrapper = run_contract("Given").code.size() - 5;
    // "Given " accounts for the 6, so the total is wrapper + 6 + (16382 - wrapper - 6) = 16382,
    // exactly the limit.
    std::string fits = "Given " + std::string(16382 - wrapper - 6, 'a');
    Contract ok = run_contract(fits);
    EXPECT_EQ(ok.result, 0);
    EXPECT_EQ(ok.code.size(), 16382u);
    Contract too_long = run_contract(fits + "a");
    EXPECT_EQ(too_long.result, 1);
    // The begin step sets STEPS first, so "nil" means that an oversized contract is refused before
    // any of the wrapped code runs.
    EXPECT_EQ(too_long.steps, "nil");
    EXPECT_TRUE(has(too_long.err, "ERROR:"));
    EXPECT_TRUE(has(too_long.err, "Quillscript too long")) << too_long.err;
    EXPECT_TRUE(has(too_long.err, "Execution aborted"));
    auto r = capture([&] { return quillscript_exec(text(fits + std::string(100000, 'b')), nullptr, nullptr, nullptr); });
    EXPECT_EQ(r.result, 1);
}

int raise_with_lerror(lua_State *L) { return lerror(L, "NULL variable in %s", "probe"); }

TEST(Errors, LerrorCarriesTheScriptPosition) {
    quill_context *ctx = testrun::start();
    quill_add_function(ctx->lua, raise_with_lerror, "f");
    std::string script = "local a\n\n\n\n\n\nx = f()\n";
    auto r = capture([&] { return quill_exec_script(ctx, script.c_str()); });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "QUILL[E] NULL variable in probe\n"));
    EXPECT_TRUE(has(r.err, "QUILL[E] [string \"local a...\"]:7: NULL variable in probe")) << r.err;
    testrun::finish(ctx);
}

TEST(Errors, TracebackForHosts) {
    quill_context *ctx = testrun::start();
    // The doubled backslash passes \n on to Lua, which turns it into the newline. An empty or
    // missing traceback prints nothing, not even the [!] mark.
    const std::pair<const char *, const char *> cases[] = {
        {"QUILL_traceback = 'line one\\nline two'", "[!] line one\nline two"},
        {"QUILL_traceback = ''", ""},
        {"QUILL_traceback = nil", ""},
    };
    for (const auto &[setup, expected] : cases) {
        ASSERT_EQ(testrun::lua(ctx, setup), "");
        auto r = capture([&] { return quillscript_traceback(ctx->lua); });
        EXPECT_EQ(r.err, expected) << setup;
        // The function must take off the stack whatever it pushed, since a host may call it
        // repeatedly on one state.
        EXPECT_EQ(lua_gettop(ctx->lua), 0);
    }
    testrun::finish(ctx);
}

}  // namespace

namespace {

// Death tests need a process to fork; wasm has none.
#if GTEST_HAS_DEATH_TEST
TEST(PanicHandler, ReportsAnUnprotectedError) {
    // This style starts the test program afresh for the child process instead of continuing from a
    // bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            quill_context *ctx = quill_init("verbose=0", nullptr, nullptr);
            lua_pushstring(ctx->lua, "boom");
            lua_error(ctx->lua);
        },
        "PANIC: unprotected error in call to Lua API \\(boom\\)");
}
#endif

}  // namespace

namespace {

TEST(Lifecycle, EmptyInputsGivenToInitAreNotDeclared) {
    // The log is captured by hand here because the context must outlive the capture: its globals
    // are read afterwards.
    testing::internal::CaptureStderr();
    quill_context *ctx = quill_init("verbose=3", "", "");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(testrun::global(ctx, "DATA"), "nil");
    EXPECT_EQ(testrun::global(ctx, "KEYS"), "nil");
    EXPECT_TRUE(has(err, "setenv: empty value for key: DATA"));
    testrun::finish(ctx);
}

}  // namespace
