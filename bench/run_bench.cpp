// One complete in-process run of an empty Lua script: start, run, teardown. This is the
// fixed cost every call of the library pays; it grows with the start-up script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <fcntl.h>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

void BM_EmptyLuaRun(benchmark::State &state) {
    Quiet quiet;
    for (auto _ : state) {
        quill_context *ctx = quill_init("verbose=0", nullptr, nullptr);
        int rc = quill_exec_script(ctx, "");
        quill_teardown(ctx);
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_EmptyLuaRun)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_EmptyLuaRunSeeded(benchmark::State &state) {
    Quiet quiet;
    char conf[] = "verbose=0,rngseed=hex:"
                  "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
                  "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    for (auto _ : state) {
        quill_context *ctx = quill_init(conf, nullptr, nullptr);
        int rc = quill_exec_script(ctx, "");
        quill_teardown(ctx);
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_EmptyLuaRunSeeded)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
