// Run limits: hostile scripts each stopped by the right limit with its message, errors that
// no pcall or branch can swallow, and a seeded run that stops at the same step every time.
#include <string>

#include "quillon_run.h"

using testrun::capture;
using testrun::has;

namespace {

constexpr const char *kSeed =
    "rngseed=hex:00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

struct Hostile {
    const char *what;
    bool lua;
    const char *conf;
    const char *script;
    const char *message;
};

const char kSteps[] = "Execution limit of 200000 steps exceeded";
const char kMemory[] = "Memory limit of 16384 KiB exceeded";

// A contract whose statements do much work: 200 shares of a secret, quorum 150.
const char kSharesContract[] =
    "Scenario 'secshare': split\n"
    "Given nothing\n"
    "When I create the random object of '256' bits\n"
    "and I rename the 'random object' to 'secret'\n"
    "When I create the secret shares of 'secret' with '200' quorum '150'\n"
    "Then print the 'secret shares'\n";

TEST(Limits, HostileScriptsAreStoppedByTheRightLimit) {
    const Hostile cases[] = {
        {"endless loop", true, "maxsteps=200000", "while true do end", kSteps},
        {"loop around a caught limit", true, "maxsteps=200000",
         "while true do pcall(function() while true do end end) end", kSteps},
        {"loop in a finaliser", true, "maxsteps=200000",
         "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()", kSteps},
        {"loop in a finaliser at teardown", true, "maxsteps=200000",
         "setmetatable({}, {__gc = function() while true do end end})", kSteps},
        {"backtracking pattern", true, "maxsteps=200000",
         "string.find(string.rep('a', 5000), string.rep('.-', 100) .. 'x')", kSteps},
        {"native work charged first", true, "maxsteps=200000",
         "HASH.new('sha256'):pbkdf2(O.from_string('pw'), O.from_string('salt'), 2000000000, 32)", kSteps},
        {"contract through its statements", false, "maxsteps=200000", kSharesContract, kSteps},
        {"table growth", true, "maxmem=16384", "local t = {} local i = 0 while true do i = i + 1 t[i] = i end", kMemory},
        {"string doubling", true, "maxmem=16384", "local s = 'x' while true do s = s .. s end", kMemory},
        {"one huge string", true, "maxmem=16384", "local s = string.rep('x', 2e9)", kMemory},
        {"ten million coroutines", true, "maxmem=16384",
         "local t = {} for i = 1, 1e7 do t[i] = coroutine.create(function() end) end", kMemory},
        {"a caught memory error", true, "maxmem=16384", "pcall(string.rep, 'x', 1e8) print('carried on')", kMemory},
        {"native value past the limit", true, "maxmem=16384",
         "local t = {} for i = 1, 10 do t[i] = O.zero(4000000) end", kMemory},
        {"contract building a large array in a branch", false, "maxmem=2048",
         "Given nothing\nWhen I create the random object of '256' bits\n"
         "If I verify 'random object' is equal to 'random object'\n"
         "When I create the array of '1000000' random objects\nEndIf\n"
         "Then print the 'random object'\n",
         "Memory limit of 2048 KiB exceeded"},
        {"limit below the start-up", true, "maxmem=8", "print(1)", "Memory limit of 8 KiB exceeded"},
    };
    for (const Hostile &c : cases) {
        std::string conf = std::string("verbose=0,") + c.conf;
        auto r = capture([&] {
            char *script = const_cast<char *>(c.script);
            char *k = const_cast<char *>(conf.c_str());
            return c.lua ? quillon_exec(script, k, nullptr, nullptr) : quillscript_exec(script, k, nullptr, nullptr);
        });
        EXPECT_EQ(r.result, 1) << c.what;
        EXPECT_TRUE(has(r.err, c.message)) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.what;
    }
}

TEST(Limits, RunsWithinTheirLimitsAreUnchanged) {
    const char script[] = "local t = {} for i = 1, 1000 do t[i] = O.random(32):hex() end print(#t, t[1000])";
    auto plain = capture([&] {
        std::string conf = std::string("verbose=0,") + kSeed;
        return quillon_exec(const_cast<char *>(script), conf.data(), nullptr, nullptr);
    });
    auto limited = capture([&] {
        std::string conf = std::string("verbose=0,maxmem=65536,maxsteps=10000000,") + kSeed;
        return quillon_exec(const_cast<char *>(script), conf.data(), nullptr, nullptr);
    });
    EXPECT_EQ(plain.result, 0);
    EXPECT_EQ(limited.result, 0);
    EXPECT_EQ(limited.out, plain.out);
}

// The loop counts its turns in a global, read once the run has been stopped.
std::string turns_when_stopped() {
    std::string conf = std::string("verbose=0,maxsteps=300000,") + kSeed;
    quill_context *ctx = testrun::start(conf.c_str());
    auto r = capture([&] {
        return quill_exec_script(ctx, "n = 0 local t = {} while true do n = n + 1 "
                                      "if math.random(1, 4) == 1 then t[#t + 1] = O.random(8):hex() end end");
    });
    std::string n = testrun::global(ctx, "n");
    testrun::finish(ctx);
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "Execution limit of 300000 steps exceeded"));
    return n;
}

TEST(Limits, ASeededRunStopsAtTheSameStepEveryTime) {
    std::string first = turns_when_stopped();
    EXPECT_GT(std::stoi(first), 1000);
    for (int i = 0; i < 3; i++) EXPECT_EQ(turns_when_stopped(), first);
}

// A loop whose every turn runs two units of work (200 turns of an inner loop): one in its own
// frame, just before the other runs elsewhere (f, or an inline WORK): in a callee, before an
// error, in a callback of native code, a metamethod, a finaliser or a coroutine (each coroutine
// far shorter than the hook's period). A unit costs 200 to 250 steps, so a limit of 200,000
// steps stops the loop after 800 to 1,000 units; fewer or more would mean steps counted twice
// or lost. Finalisers run late, so there only the upper bound holds.
TEST(Limits, StepsRunOutsideTheLoopAreCountedOnce) {
    const struct {
        const char *what;
        const char *turn;
        int at_least;
    } cases[] = {
        {"a Lua callee", "WORK f()", 800},
        {"an integer modulo by zero", "pcall(function() WORK WORK return 1 % zero end)", 800},
        {"an integer division by zero", "pcall(function() WORK WORK return 1 // zero end)", 800},
        {"a numeric for without a number", "pcall(function() WORK WORK for _ = 1, 'x' do end end)", 800},
        {"a call of nil", "pcall(function() WORK WORK local g g() end)", 800},
        {"a callback of native code", "WORK string.gsub('a', 'a', f)", 800},
        {"a metamethod", "local t = setmetatable({}, {__index = f}) WORK local _ = t.x", 800},
        {"a finaliser run by a collection", "setmetatable({}, {__gc = f}) WORK collectgarbage()", 800},
        {"a finaliser run as the heap grows", "WORK setmetatable({}, {__gc = f})", 0},
        {"a new coroutine", "WORK coroutine.wrap(f)()", 800},
        {"a coroutine resumed", "WORK co()", 800},
    };
    const std::string work = "units = units + 1 for _ = 1, 200 do end";
    for (const auto &c : cases) {
        std::string turn = c.turn;
        for (size_t at; (at = turn.find("WORK")) != std::string::npos;) turn.replace(at, 4, work);
        std::string script = "zero, units = 0, 0 collectgarbage('setpause', 0) local function f() " + work +
                             " end local co = coroutine.wrap(function() while true do f() coroutine.yield() end end) "
                             "while true do " + turn + " end";
        std::string conf = std::string("verbose=0,maxsteps=200000,") + kSeed;
        quill_context *ctx = testrun::start(conf.c_str());
        auto r = capture([&] { return quill_exec_script(ctx, script.c_str()); });
        int units = std::stoi(testrun::global(ctx, "units"));
        testrun::finish(ctx);
        EXPECT_EQ(r.result, 1) << c.what;
        EXPECT_TRUE(has(r.err, "Execution limit of 200000 steps exceeded")) << c.what;
        EXPECT_GE(units, c.at_least) << c.what;
        EXPECT_LE(units, 1000) << c.what;
    }
}

}  // namespace
