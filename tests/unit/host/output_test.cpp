// Output channels: the caller's buffer with its exact truncation rules, the unbuffered
// fallback on descriptors 1 and 2, and the three printf families.
#include <cstring>
#include <string>
#include <utility>

#include "quillon_run.h"

using testrun::capture;
using testrun::has;

namespace {

// Runs scripts and direct writes under capture and checks which channel each byte ends up in: the
// caller's output buffer, the caller's log buffer, or descriptors 1 and 2. run_buffered takes a
// script through quillon_exec_tobuf and surrounds the result with checks, while the tables supply
// scripts and expected texts. Other tests start a context, point stdout_buf and stdout_len at a
// local array and call quill_write_out themselves. That shows the partly filled buffer, which a
// complete run replaces with an empty text on failure. Such a context has to be finished before
// the test ends.
char *text(const std::string &s) { return const_cast<char *>(s.c_str()); }

struct Buffered {
    int result;
    std::string buffer, out, err;
};

Buffered run_buffered(const std::string &script, size_t size, const char *conf = nullptr) {
    // The eight '#' behind size are guards against writes past the buffer. The log starts full of
    // 'z', so reading it back as a C string gives the right text only if the run terminated it.
    std::string area(size + 8, '#');
    std::string log(8192, 'z');
    auto r = capture([&] {
        return quillon_exec_tobuf(text(script), const_cast<char *>(conf), nullptr, nullptr, area.data(), size,
                                  log.data(), log.size());
    });
    EXPECT_EQ(r.err, "") << "the log goes to the error buffer, not to descriptor 2";
    EXPECT_EQ(area.substr(size), std::string(8, '#')) << "nothing written past the buffer";
    // A buffer of size zero has no room even for the NUL. For the others strnlen returns size when
    // it finds no NUL, so a smaller value proves that one lies inside.
    if (size) {
        EXPECT_LT(strnlen(area.data(), size), size) << script << ": the buffer holds a NUL-terminated text";
    }
    return {r.result, std::string(area.data(), strnlen(area.data(), size)), r.out, log.c_str()};
}

struct BufferCase {
    const char *script;
    size_t size;
    const char *buffer;  // what the caller finds after the run
    bool truncated;      // a truncated run fails and leaves an empty text
};

TEST(OutputBuffer, Table) {
    // The size has to cover text, newline and NUL: 14 characters + 1 + 1 = 16 just fits, and one
    // character more fails the run. Into a buffer, print separates its values with a newline and a
    // tab, and an empty print adds nothing. With size zero even an empty write counts as
    // truncated, while a script that writes nothing succeeds.
    const BufferCase cases[] = {
        {"print('0123456789ABCDEFGH')", 16, "", true},
        {"print('0123456789ABCDEFGH') print('x')", 16, "", true},
        {"print('0123456789ABCD')", 16, "0123456789ABCD\n", false},
        {"print('0123456789ABCDE')", 16, "", true},
        {"print()", 16, "", false},
        {"print('a', 1)", 16, "a\n\t1\n", false},
        {"print('a') print('b')", 16, "a\nb\n", false},
        {"write('a') write('b', 'c')", 16, "a b \tc ", false},
        {"print('0123456789', 'ABCDEFGHIJ', 'x')", 16, "", true},
        {"print(nil, true, 1.5)", 32, "nil\n\ttrue\n\t1.5\n", false},
        {"print('1234567') write('x')", 8, "", true},
        {"print('x')", 0, "", true},
        {"write('')", 0, "", true},
        {"local silent = 1", 0, "", false},
    };
    for (const auto &c : cases) {
        Buffered b = run_buffered(c.script, c.size);
        EXPECT_EQ(b.result, c.truncated ? 1 : 0) << c.script;
        EXPECT_EQ(b.buffer, c.buffer) << c.script;
        EXPECT_EQ(b.out, "") << c.script << ": nothing reaches descriptor 1";
        EXPECT_EQ(has(b.err, "Output truncated, run failed: "), c.truncated) << c.script << b.err;
    }
    Buffered b = run_buffered("print('0123456789ABCDEFGH')", 16);
    // The 19 bytes are the 18 characters and the newline. The NUL is not counted, though it needs
    // room too.
    EXPECT_TRUE(has(b.err, "Output buffer too small, data truncated: 19 bytes (max 16)")) << b.err;
    EXPECT_TRUE(has(b.err, "the result does not fit in the output buffer of 16 bytes")) << b.err;
}

TEST(OutputBuffer, EveryFamilyCutsAlike) {
    for (const char *conf : {"print=sys", "print=stb", "print=mutt"}) {
        quill_context *ctx = testrun::start(conf);
        char area[17];
        std::memset(area, '#', sizeof area);
        ctx->stdout_buf = area;
        // One byte less than the array, which leaves area[16] as a guard.
        ctx->stdout_len = 16;
        auto cut = capture([&] { return quill_write_out("%s\n", "0123456789ABCDEFGH"); });
        // The return value is the length the text needed, not what was stored: 19 against the 15
        // characters that fit before the NUL.
        EXPECT_EQ(cut.result, 19) << conf;
        EXPECT_STREQ(area, "0123456789ABCDE") << conf;
        EXPECT_EQ(area[16], '#') << conf;
        EXPECT_TRUE(has(cut.err, "19 bytes (max 16)")) << conf;
        testrun::finish(ctx);
        // The context above is finished first, since run_buffered brings up a run of its own. The
        // script's text is full of conversions and must come out unchanged, which it would not if
        // it were passed as the format.
        Buffered fit = run_buffered("print('%d %s %%', 1)", 32, conf);
        EXPECT_EQ(fit.buffer, "%d %s %%\n\t1\n") << conf << ": texts are never formats";
    }
}

// Follows the buffer state over three writes: one that fits, one that is cut, and one that arrives
// when the buffer is already full.
TEST(OutputBuffer, DirectWritesAfterTruncation) {
    quill_context *ctx = testrun::start();
    char area[8];
    ctx->stdout_buf = area;
    ctx->stdout_len = sizeof area;
    auto first = capture([&] { return quill_write_out("%s", "abc"); });
    EXPECT_EQ(first.result, 3);
    auto cut = capture([&] { return quill_write_out("%d", 123456789); });
    EXPECT_EQ(cut.result, 9);
    // After "abc" five of the eight bytes are left, so four of the nine digits and the NUL fit.
    EXPECT_STREQ(area, "abc1234");
    // A cut write moves the position to the full size, past the NUL, and sets the full flag. The
    // next write then stores nothing, returns 0 and logs the loss.
    EXPECT_EQ(ctx->stdout_pos, sizeof area);
    EXPECT_EQ(ctx->stdout_full, 1);
    auto lost = capture([&] { return quill_write_out("%s", "more"); });
    EXPECT_EQ(lost.result, 0);
    EXPECT_TRUE(has(lost.err, "Output buffer full, result data lost"));
    EXPECT_STREQ(area, "abc1234");
    testrun::finish(ctx);
}

TEST(OutputBuffer, WithoutAContextWritesGoToStandardOutput) {
    // The fallback applies only without a context, so one left behind by an earlier test has to
    // stop this test here.
    ASSERT_EQ(QUILL_CONTEXT, nullptr);
    auto r = capture([&] { return quill_write_out("%s-%d", "x", 5); });
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(r.out, "x-5");
}

struct UnbufferedCase {
    const char *script;
    std::string out;  // a string: one output holds a zero byte
    const char *err;  // the log lines of the error side, at the default verbosity
};

// The log lines of the error side: those of the start and the end of the run dropped.
std::string script_lines(const std::string &err) {
    std::string kept;
    size_t at = 0;
    while (at < err.size()) {
        size_t end = err.find('\n', at);
        // The newline stays with its line. A last line without one ends at the end of the text,
        // which also ends the loop.
        end = end == std::string::npos ? err.size() : end + 1;
        std::string line = err.substr(at, end - at);
        // rfind at position 0 tests for a prefix. Memory figures are recognised by their level and
        // the closing " KB", the other run lines by fixed phrases, so a script's own act lines are
        // kept as long as they contain none of these.
        bool run_line = line.rfind("QUILL[A] ", 0) == 0 && line.find(" KB\n") != std::string::npos;
        for (const char *fixed : {"Release version", "Build commit", "curve is", "Script successfully", "teardown"})
            if (line.find(fixed) != std::string::npos) run_line = true;
        if (!run_line) kept += line;
        at = end;
    }
    return kept;
}

TEST(Unbuffered, Table) {
    // Without a buffer the layout differs: print puts a plain tab between values and ends an empty
    // call with a newline, and write puts out its first argument alone. The explicit length of 4
    // keeps the zero byte in the expected string, which would otherwise stop at "a". A message of
    // two lines gets the level prefix on each of them.
    const UnbufferedCase cases[] = {
        {"print()", "\n", ""},
        {"print('a', 1)", "a\t1\n", ""},
        {"print('a\\0b')", std::string("a\0b\n", 4), ""},
        {"write('hi')", "hi", ""},
        {"write('hi', 'ignored')", "hi", ""},
        {"write()", "", ""},
        {"write(12)", "12", ""},
        {"printerr('x', 2)", "", "QUILL[D] x\t2\n"},
        {"warn('x', 2)", "", "QUILL[W] x\t2\n"},
        {"warn()", "", "QUILL[W] \n"},
        {"act('x')", "", "QUILL[A] x\n"},
        {"notice('x')", "", "QUILL[N] x\n"},
        {"warn('two\\nlines')", "", "QUILL[W] two\nQUILL[W] lines\n"},
    };
    for (const auto &c : cases) {
        auto r = capture([&] { return quillon_exec(text(c.script), nullptr, nullptr, nullptr); });
        EXPECT_EQ(r.result, 0) << c.script;
        EXPECT_EQ(r.out, c.out) << c.script;
        EXPECT_EQ(script_lines(r.err), c.err) << c.script;
    }
    // A table has no text that write could put out, so the run fails instead of writing nothing.
    auto bad = capture([&] { return quillon_exec(text("write({})"), nullptr, nullptr, nullptr); });
    EXPECT_EQ(bad.result, 1);
    EXPECT_TRUE(has(bad.err, "NULL variable in quill_write")) << bad.err;
}

// warn, notice and act follow the verbosity like the log functions of their level; printerr
// is the script's own error output and always written.
TEST(Unbuffered, ErrorSideFollowsTheVerbosity) {
    const char *script = "warn('w') notice('n') act('a') printerr('p')";
    // Level 0 leaves only printerr, level 1 adds warnings and notices, and level 2 adds act. The
    // order of the lines is that of the calls.
    const std::pair<const char *, const char *> cases[] = {
        {"verbose=0", "QUILL[D] p\n"},
        {"verbose=1", "QUILL[W] w\nQUILL[N] n\nQUILL[D] p\n"},
        {"verbose=2", "QUILL[W] w\nQUILL[N] n\nQUILL[A] a\nQUILL[D] p\n"},
    };
    for (const auto &c : cases) {
        const char *conf = c.first, *want = c.second;
        auto r = capture([&] { return quillon_exec(text(script), text(conf), nullptr, nullptr); });
        EXPECT_EQ(r.result, 0) << conf;
        EXPECT_EQ(script_lines(r.err), want) << conf << ":\n" << r.err;
    }
}

TEST(ErrorChannel, BufferSelectsTheLog) {
    std::string area(32, '\0');
    // The initial text shows that the log starts at the front of the buffer and replaces what was
    // there. At verbose=0 only the printerr line is left of the three calls.
    char errbuf[64] = "untouched";
    auto r = capture([&] {
        return quillon_exec_tobuf(text("warn('x', 2) act('y') printerr('z')"), text("verbose=0"), nullptr, nullptr,
                                  area.data(), area.size(), errbuf, sizeof errbuf);
    });
    EXPECT_EQ(r.result, 0);
    EXPECT_STREQ(errbuf, "QUILL[D] z\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace

namespace {

TEST(OutputBuffer, FormattingErrorSetsMinusOne) {
    quill_context *ctx = testrun::start();
    char area[32];
    ctx->stdout_buf = area;
    ctx->stdout_len = sizeof area;
    const wchar_t bad[] = {static_cast<wchar_t>(0xD800), 0};  // no multibyte form
    // Converting the wide string fails inside the formatter, so there is no length to return. The
    // failure shows up as -1 in both the result and the exit code, although the buffer has plenty
    // of room.
    auto r = capture([&] { return quill_write_out("%ls", bad); });
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(EXITCODE, -1);
    EXPECT_TRUE(has(r.err, "Fatal error writing output buffer: ")) << r.err;
    testrun::finish(ctx);
}

}  // namespace
