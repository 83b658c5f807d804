// Whole Lua runs of arbitrary scripts: start, run, teardown, with everything a script can reach
// (debug, load, string.dump, metatables, the value types). Whatever the text, the run ends in
// success or a clean failure, never a crash, a sanitizer report or a leak. The input up to its
// first zero byte is the script, as a C host would pass it.
//
// Endless loops and unbounded memory are the business of the run limits, not of this target:
// the harness alone gives every run an instruction and time budget (a count hook) and a memory
// budget (an allocator over the library's), each raising an ordinary script error when spent.
// The time bound catches loops whose every few instructions cost much (an error raised and
// caught each turn). Finalisers keep the hook, so a script looping in one is stopped too.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHookEvery = 1000;           // instructions between two looks at the budget
constexpr long kInstructionBudget = 5000;  // looks: 5 million instructions
constexpr auto kTimeBudget = std::chrono::seconds(2);
constexpr int64_t kMemoryBudget = 256 << 20;

// The budgets of one run, reached from the hook through the allocator's user data.
struct Budget {
    lua_Alloc alloc;
    void *alloc_ud;
    int64_t in_use;
    long looks;
    Clock::time_point deadline;
};

void *budgeted_alloc(void *ud, void *block, size_t old_size, size_t new_size) {
    auto *b = static_cast<Budget *>(ud);
    size_t before = block ? old_size : 0;
    if (new_size > before && b->in_use + static_cast<int64_t>(new_size - before) > kMemoryBudget) return nullptr;
    void *result = b->alloc(b->alloc_ud, block, old_size, new_size);
    if (result || new_size == 0) b->in_use += static_cast<int64_t>(new_size) - static_cast<int64_t>(before);
    return result;
}

void stop_long_run(lua_State *L, lua_Debug *) {
    void *ud = nullptr;
    lua_getallocf(L, &ud);
    auto *b = static_cast<Budget *>(ud);
    if (++b->looks <= kInstructionBudget && Clock::now() < b->deadline) return;
    // From now on at every instruction, so that a pcall in a loop cannot keep the run going.
    lua_sethook(L, stop_long_run, LUA_MASKCOUNT, 1);
    luaL_error(L, "fuzz: instruction or time budget spent");
}

void limit(lua_State *L, Budget &b) {
    b.alloc = lua_getallocf(L, &b.alloc_ud);
    b.in_use = static_cast<int64_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    b.looks = 0;
    b.deadline = Clock::now() + kTimeBudget;
    lua_setallocf(L, budgeted_alloc, &b);
    lua_sethook(L, stop_long_run, LUA_MASKCOUNT, kHookEvery);
}

// The run's printed result goes to standard output; keep it out of the fuzzer's.
void silence_stdout() {
    static bool done = false;
    if (done) return;
    done = true;
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    silence_stdout();
    const char *bytes = size ? reinterpret_cast<const char *>(data) : "";
    const char *nul = size ? static_cast<const char *>(std::memchr(bytes, 0, size)) : nullptr;
    std::string script(bytes, nul ? static_cast<size_t>(nul - bytes) : size);
    char conf[] = "verbose=0,rngseed=hex:"
                  "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
                  "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    quill_context *ctx = quill_init(conf, nullptr, nullptr);
    if (!ctx) __builtin_trap();
    Budget budget{};
    limit(ctx->lua, budget);
    quill_exec_script(ctx, script.c_str());
    quill_teardown(ctx);  // the budget outlives the interpreter: its allocator is the last call
    return 0;
}
