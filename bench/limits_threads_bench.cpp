// Concurrent runs and the cost of the run limits.
// - BM_ContractRuns: a seeded 3-statement contract through the buffered entry point on 1, 2,
//   4 and 8 threads; items_per_second is the runs per second of all threads together.
// - BM_LuaLoop: a CPU-bound Lua loop without and with a step limit (far above what it uses):
//   the difference is the count hook's overhead.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "quillon.h"

namespace {

// The runs' log goes to standard error; keep it out of the figures.
struct QuietStderr {
    QuietStderr() : saved(dup(2)) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        dup2(saved, 2);
        close(saved);
    }
    int saved;
};

const std::string kSeeded = "verbose=0,rngseed=hex:"
                            "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
                            "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

const char kContract[] =
    "rule check version 2.0.0\n"
    "Scenario 'ecdh': keys\n"
    "Given I am 'Alice'\n"
    "When I create the ecdh key\n"
    "Then print my 'keys'\n";

void BM_ContractRuns(benchmark::State &state) {
    static QuietStderr quiet;  // for the whole program: the threads start at different times
    std::string script = kContract, conf = kSeeded;
    char out[4096], err[16];
    for (auto _ : state) {
        int rc = quillscript_exec_tobuf(script.data(), conf.data(), nullptr, nullptr, out, sizeof out, err, sizeof err);
        if (rc != 0) state.SkipWithError("the contract failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContractRuns)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LuaLoop(benchmark::State &state) {
    static QuietStderr quiet;
    std::string conf = state.range(0) ? kSeeded + ",maxsteps=1000000000000" : kSeeded;
    std::string script = "local x = 0 for i = 1, 20000000 do x = (x + i) % 7 end";
    for (auto _ : state) {
        int rc = quillon_exec(script.data(), conf.data(), nullptr, nullptr);
        if (rc != 0) state.SkipWithError("the script failed");
    }
}
BENCHMARK(BM_LuaLoop)->Arg(0)->Arg(1)->ArgNames({"maxsteps"})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
