// Execution limits of one run: a heap bound enforced by the interpreter's allocator, and a
// step bound counted by a count hook, by the pattern matcher and by native work that a
// script can make long. Both are opt-in: a run whose configuration names neither gets the
// run's heap without counting, and no hook; a step bound alone adds the hook only.
//
// A limit, once exceeded, stays exceeded: the hook then fires at every instruction and raises
// again, so neither pcall nor an If branch can catch the error and carry on.
#include <cinttypes>
#include <cstdio>

#include "host/host.h"
#include "types/binding.h"

namespace quillon::host {

namespace {

constexpr int kHookEvery = 1000;  // instructions between two looks at the budget

// Under AddressSanitizer every block of the interpreter comes from the system heap, which
// gives each its own guard zones; the run's heap would hide an overrun into a neighbour.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRunHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRunHeap = false;
#else
constexpr bool kRunHeap = true;
#endif
#else
constexpr bool kRunHeap = true;
#endif

void *heap_resize(Run &run, void *block, size_t old_size, size_t new_size) {
    if (!kRunHeap) return quill_memory_manager(&run, block, old_size, new_size);
    return run.heap.resize(block, old_size, new_size);
}

void *run_alloc(void *ud, void *block, size_t old_size, size_t new_size) {
    return heap_resize(*static_cast<Run *>(ud), block, old_size, new_size);
}

void count_hook(lua_State *L, lua_Debug *);

// Sets the hook on every instruction of this coroutine: the next one raises again.
void stop_at_every_instruction(lua_State *L) { lua_sethook(L, count_hook, LUA_MASKCOUNT, 1); }

void limit_message(const Run &run, char *out, size_t size) {
    if (run.exceeded == Limit::Memory)
        std::snprintf(out, size, "Memory limit of %" PRIu64 " KiB exceeded", run.limits.max_kib);
    else
        std::snprintf(out, size, "Execution limit of %" PRIu64 " steps exceeded", run.limits.max_steps);
}

[[noreturn]] void raise_exceeded(lua_State *L, const Run &run) {
    stop_at_every_instruction(L);
    char text[96];
    limit_message(run, text, sizeof text);
    lua_pushstring(L, text);
    lua_error(L);
    __builtin_unreachable();
}

// Counts steps; a spent budget, or a limit exceeded elsewhere, raises.
void take_steps(lua_State *L, Run &run, uint64_t steps) {
    if (run.exceeded == Limit::None) {
        run.steps += steps;
        if (!run.limits.max_steps || run.steps <= run.limits.max_steps) return;
        run.exceeded = Limit::Steps;
    }
    raise_exceeded(L, run);
}


uint64_t max_bytes(const Run &run) {
    constexpr uint64_t kMaxKib = UINT64_MAX / 1024;
    return run.limits.max_kib > kMaxKib ? UINT64_MAX : run.limits.max_kib * 1024;
}

void mark_memory_exceeded(Run &run) {
    if (run.exceeded != Limit::None) return;
    run.exceeded = Limit::Memory;
    if (run.ctx.lua) stop_at_every_instruction(run.ctx.lua);
}

// Refuses growth past the limit. The interpreter answers most refusals with an emergency
// collection, which only frees, and then asks once more for the same block; other callers
// (the auxiliary library's buffers) fail at once. So a refusal is final when the next request
// is not that same one, or when that one is refused too.
bool refuse(Run &run, const void *block, size_t grow, size_t new_size) {
    const bool retry = run.refused_size == new_size && run.refused_block == block;
    if (run.refused_size && !retry) mark_memory_exceeded(run);
    run.refused_block = nullptr;
    run.refused_size = 0;
    if (!run.limits.max_kib || run.heap_bytes + grow <= max_bytes(run)) return false;
    if (retry || run.exceeded != Limit::None) {
        mark_memory_exceeded(run);
    } else {
        run.refused_block = block;
        run.refused_size = new_size;
    }
    return true;
}

// A refusal still waiting for its retry when the script runs on is final.
void settle_refusal(Run &run) {
    if (!run.refused_size) return;
    run.refused_block = nullptr;
    run.refused_size = 0;
    mark_memory_exceeded(run);
}

void *limited_alloc(void *ud, void *block, size_t old_size, size_t new_size) {
    auto *run = static_cast<Run *>(ud);
    const size_t before = block ? old_size : 0;
    if (new_size > before && refuse(*run, block, new_size - before, new_size)) return nullptr;
    void *result = heap_resize(*run, block, old_size, new_size);
    if (result || new_size == 0) run->heap_bytes = run->heap_bytes - before + new_size;
    return result;
}

void count_hook(lua_State *L, lua_Debug *) {
    Run *run = limited_run(L);
    if (!run) return;
    settle_refusal(*run);
    take_steps(L, *run, kHookEvery);
}

}  // namespace

Run *limited_run(lua_State *L) {
    if (!L) return nullptr;
    void *ud = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &ud);
    if (alloc != limited_alloc && alloc != run_alloc) return nullptr;
    auto *run = static_cast<Run *>(ud);
    return run->limits.max_kib || run->limits.max_steps ? run : nullptr;
}

lua_State *new_interpreter(Run &run) {
    if (!run.limits.max_kib && !run.limits.max_steps) return lua_newstate(run_alloc, &run);
    // Only a memory limit needs the heap counted.
    lua_State *L = lua_newstate(run.limits.max_kib ? limited_alloc : run_alloc, &run);
    // Coroutines take the hook of the thread that creates them.
    if (L) lua_sethook(L, count_hook, LUA_MASKCOUNT, kHookEvery);
    return L;
}

void charge_steps(lua_State *L, uint64_t steps) {
    Run *run = limited_run(L);
    if (run && (run->limits.max_steps || run->exceeded != Limit::None)) take_steps(L, *run, steps);
}

bool report_exceeded(Run &run) {
    settle_refusal(run);
    if (run.exceeded == Limit::None) return false;
    if (!run.reported) {
        char text[96];
        limit_message(run, text, sizeof text);
        error(nullptr, "ERROR:");
        error(nullptr, "%s", text);
        run.reported = true;
    }
    return true;
}

}  // namespace quillon::host

// Called by the pattern matcher every QUILL_MATCH_STEPS calls of its match(); returns the
// number of calls until the next report.
extern "C" int quill_lua_matchsteps(lua_State *L) {
    constexpr int kMatchSteps = 1000;  // QUILL_MATCH_STEPS in the patched lstrlib.c
    quillon::host::charge_steps(L, kMatchSteps);
    return kMatchSteps;
}
