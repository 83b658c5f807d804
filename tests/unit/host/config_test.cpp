// The configuration string: accepted forms, every failure row, and the process-wide
// formatter choice.
#include <string>

#include "quillon_run.h"

using testrun::capture;
using testrun::has;

namespace {

// 128 hexadecimal digits, the length a seed requires, made by repeating a 22-character run that
// has both letter cases.
const std::string kDigits = [] {
    std::string s;
    for (int i = 0; i < 128; i++) s += "abcdefABCDEF0123456789"[i % 22];
    return s;
}();

// One input with the expected return value, verbosity and log text. The message is matched as a
// substring, so a row may give just its distinctive part.
struct ConfCase {
    std::string text;
    int accepted;
    int debuglevel;       // after the parse
    std::string message;  // in the log ("" when none is expected)
};

TEST(Config, Table) {
    // The level starts at 2, so a 2 in the third column usually means no verbosity was applied.
    // Settings take effect from left to right and survive a later failure: "verbose=3;" is refused
    // yet leaves 3. A space keeps the key open, so "verbose=1 3" ends at 3, while a comma closes
    // it and "verbose=3,5" fails at the 5. Faulty seed characters are placed counting from 1, so
    // index 60 is reported as digit 61. The last two rows straddle the word limit: 511 characters
    // are read and refused as a value, 512 are a parse error.
    const ConfCase cases[] = {
        {"verbose=3", 1, 3, ""},
        {"debug=0", 1, 0, ""},
        {"Verbose=1", 1, 1, ""},
        {"VERBOSE 3", 1, 3, ""},
        {"verbose=1 3", 1, 3, ""},
        {"verbose=3,verbose=1", 1, 1, ""},
        {"verbose=1\n# verbose=3, a comment\n", 1, 1, ""},
        {"  verbose\t=\r\n0  ", 1, 0, ""},
        {"color=5", 1, 2, ""},
        {"color=1,verbose=0", 1, 0, ""},
        {"print=stb,print=SYS", 1, 2, ""},
        {"print mutt print sys", 1, 2, ""},
        {"rngseed=hex:" + kDigits, 1, 2, ""},
        {"rngseed=HEX:" + kDigits + ",verbose=1", 1, 1, ""},
        {"= verbose=1", 1, 1, "Undefined config variable"},
        {"ab", 0, 2, ""},
        {"verbose=-1", 0, 2, "quill_conf_parse: Invalid string in configuration: - (verbose expects a number from 0 to 3)"},
        {"verbose=3;", 0, 3, "quill_conf_parse: Invalid string in configuration: ;"},
        {"verbose=\"3\"", 0, 2, "quill_conf_parse: Invalid string in configuration: \""},
        {"foo=1", 0, 2, "Invalid configuration: foo (not a key: the keys are verbose, debug, rngseed, print, color, maxmem or maxsteps)"},
        {"verbose=high", 0, 2, "Invalid configuration: high (verbose expects a number from 0 to 3)"},
        {"debug=high", 0, 2, "Invalid configuration: high (debug expects a number from 0 to 3)"},
        {"color=red", 0, 2, "Invalid configuration: red (color expects a number)"},
        {"verbose=3,5", 0, 3, "Invalid integer configuration: found 5 (not after a key: the keys are verbose, debug, rngseed, print, color, maxmem or maxsteps)"},
        {"print=1", 0, 2, "Invalid integer configuration: found 1 (print expects stb, sys or mutt)"},
        {"rngseed=7", 0, 2, "Invalid integer configuration: found 1 digit without hex: (rngseed expects hex: followed by 128 hexadecimal digits)"},
        {"rngseed=" + std::string(128, '7'), 0, 2, "Invalid integer configuration: found 128 digits without hex: (rngseed expects hex: followed by 128 hexadecimal digits)"},
        {"print=musl", 0, 2, "Invalid print function: musl (print expects stb, sys or mutt)"},
        // The digits are counted as digits, without the prefix.
        {"rngseed=hex:" + kDigits.substr(0, 126), 0, 2, "Invalid length of random seed: found 126 digits after hex: (rngseed expects hex: followed by 128 hexadecimal digits)"},
        {"rngseed=hex:" + kDigits + "0", 0, 2, "Invalid length of random seed: found 129 digits after hex:"},
        {"rngseed=" + kDigits, 0, 2, "Invalid rngseed data prefix (must be hex:), found 128 characters without it (rngseed expects hex: followed by 128 hexadecimal digits)"},
        {"rngseed=abc:" + kDigits, 0, 2, "Invalid rngseed data prefix (must be hex:), found abc: (rngseed expects"},
        {"rngseed=hex:" + kDigits.substr(0, 127) + "g", 0, 2, "Invalid rngseed data (must be 128 hexadecimal digits): found 'g' at digit 128"},
        {"rngseed=hex:" + kDigits.substr(0, 60) + "_" + kDigits.substr(61), 0, 2, "Invalid rngseed data (must be 128 hexadecimal digits): found '_' at digit 61"},
        {"maxmem=4096,maxsteps=1000000", 1, 2, ""},
        {"MAXSTEPS 5 maxmem=99999999999999999999", 1, 2, ""},
        {"maxmem=0", 0, 2, "Invalid maxmem: 0 (maxmem expects a positive number of KiB)"},
        {"maxsteps=0", 0, 2, "Invalid maxsteps: 0 (maxsteps expects a positive number of steps)"},
        {"maxsteps=-5", 0, 2, "quill_conf_parse: Invalid string in configuration: - (maxsteps expects a positive number of steps)"},
        {"maxmem=lots", 0, 2, "Invalid configuration: lots (maxmem expects a positive number of KiB)"},
        {"maxsteps=1.5", 0, 2, "quill_conf_parse: Invalid string in configuration: ."},
        {"verbose=" + std::string(511, 'x'), 0, 2, "Invalid configuration: xxx"},
        {"verbose=" + std::string(512, 'x'), 0, 2, "quill_conf_parse: error parsing configuration: verbose=xxx"},
    };
    for (const auto &c : cases) {
        // A fresh context for each row keeps one row's settings from reaching the next.
        quill_context ctx{};
        ctx.debuglevel = 2;
        QUILL_CONTEXT = &ctx;
        auto r = capture([&] { return quill_conf_parse(&ctx, c.text.c_str()); });
        // The global pointer refers to a local object, so it is cleared before ctx goes out of
        // scope.
        QUILL_CONTEXT = nullptr;
        // Some inputs run to over 500 characters; a failure label shows just the first 40.
        std::string shown = c.text.substr(0, 40);
        EXPECT_EQ(r.result, c.accepted) << shown;
        EXPECT_EQ(ctx.debuglevel, c.debuglevel) << shown;
        if (c.message.empty()) {
            // With no message listed, the log must be completely empty, so an unexpected warning
            // fails the row as well.
            EXPECT_EQ(r.err, "") << shown;
        } else {
            EXPECT_TRUE(has(r.err, c.message)) << shown << ": " << r.err;
        }
    }
}

TEST(Config, VerbositySetEarlyFiltersLaterWarnings) {
    quill_context ctx{};
    ctx.debuglevel = 2;
    QUILL_CONTEXT = &ctx;
    // The lone "=" provokes a warning that does not fail the parse. Since verbose=0 is applied
    // before it is reached, the warning is already filtered.
    auto quiet = capture([&] { return quill_conf_parse(&ctx, "verbose=0, ="); });
    // The context still holds level 0 from the first parse, so the warning can appear only because
    // this string raises the level to 1 first.
    auto loud = capture([&] { return quill_conf_parse(&ctx, "verbose=1, ="); });
    QUILL_CONTEXT = nullptr;
    EXPECT_EQ(quiet.result, 1);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(loud.result, 1);
    EXPECT_TRUE(has(loud.err, "Undefined config variable"));
}

TEST(Config, LogNeverShowsTheSeedDigits) {
    // The 600-character word is beyond the length limit, which forces the parse error that quotes
    // the configuration, seed included. The quoted text must have the digits replaced by dots.
    std::string conf = "rngseed=hex:" + kDigits + ",verbose=" + std::string(600, 'x');
    auto r = capture([&] { return quillon_exec(const_cast<char *>("print(1)"), conf.data(), nullptr, nullptr); });
    // Here 1 means failure, the opposite of quill_conf_parse, where 1 means accepted.
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "error parsing configuration: rngseed=hex:...,verbose="));
    EXPECT_FALSE(has(r.err, kDigits.substr(0, 16)));
}

// Whatever is wrong with a seed, its messages count and place the digits, never show them.
TEST(Config, SeedMessagesNeverShowTheDigits) {
    // Starts with ten decimal digits followed by letters, whereas kDigits starts with letters, so
    // a bare seed begins like a number instead of a word.
    const std::string digits = "0123456789" + kDigits.substr(0, 118);
    // In order: no prefix, a wrong prefix, too few digits, a bad last character, and the digits
    // standing alone after another setting.
    const std::string faulty[] = {"rngseed=" + digits, "rngseed=x" + digits, "rngseed=hex:" + digits.substr(0, 100),
                                  "rngseed=hex:" + digits.substr(0, 127) + "_", "verbose=0," + digits};
    for (const auto &conf : faulty) {
        quill_context ctx{};
        ctx.debuglevel = 2;
        QUILL_CONTEXT = &ctx;
        auto r = capture([&] { return quill_conf_parse(&ctx, conf.c_str()); });
        QUILL_CONTEXT = nullptr;
        EXPECT_EQ(r.result, 0) << conf.substr(0, 20);
        EXPECT_FALSE(has(r.err, digits.substr(0, 12))) << r.err;
        // The check above looks for the start of the seed, this one for twelve digits from its
        // middle, so a message that quotes a later part is caught too. Even the shortest input,
        // with 100 digits, contains both stretches.
        EXPECT_FALSE(has(r.err, digits.substr(40, 12))) << r.err;
    }
}

TEST(Config, TheSeedBelongsToItsRun) {
    std::string seeded = "rngseed=hex:" + kDigits;
    quill_context *a = testrun::start(seeded.c_str());
    ASSERT_NE(a, nullptr);
    // The flag records that the seed came from the configuration; it must be back at 0 in the next
    // context, which is given none.
    EXPECT_EQ(a->random_external, 1);
    testrun::finish(a);
    quill_context *b = testrun::start("verbose=2");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->random_external, 0);
    testrun::finish(b);
    // A rejected configuration leaves no seed behind for the next run either.
    std::string rejected = seeded + ",bogus";
    // The seed is read before the unknown word is reached, so the start fails with a seed already
    // parsed.
    EXPECT_EQ(testrun::start(rejected.c_str()), nullptr);
    quill_context *c = testrun::start();
    EXPECT_EQ(c->random_external, 0);
    testrun::finish(c);
}

// The choice outlives the context that made it: each step starts and tears down its own context,
// yet steps without a print key still report the formatter chosen before them. The order of the
// steps is therefore part of the test, and the last one leaves sys selected for the process.
TEST(Config, FormatterChoiceLastsUntilChanged) {
    struct Step {
        const char *conf;
        const char *log;
    };
    const Step steps[] = {
        {"print=STB", "STB print functions in use"},
        {nullptr, "STB print functions in use"},
        {"print=mutt", "MUTT print functions in use"},
        {"verbose=3", "MUTT print functions in use"},
        {"verbose=3,print=sys", "LIBC print functions in use"},
    };
    for (const auto &s : steps) {
        auto r = capture([&] {
            quill_context *ctx = quill_init(s.conf, nullptr, nullptr);
            // A failed start returns no context, so there is nothing to tear down; the 1 makes the
            // step fail below.
            if (!ctx) return 1;
            quill_teardown(ctx);
            return 0;
        });
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(has(r.err, s.log)) << (s.conf ? s.conf : "(none)") << ": " << r.err;
    }
}

}  // namespace
