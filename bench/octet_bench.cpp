// Whole in-process runs (start, script, teardown) that create and convert 1 MiB OCTETs. Compare
// with BM_EmptyLuaRun of run_bench for the fixed cost of a run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

void run_script(benchmark::State &state, const std::string &script) {
    Quiet quiet;
    for (auto _ : state) {
        quill_context *ctx = quill_init("verbose=0", nullptr, nullptr);
        int rc = quill_exec_script(ctx, script.c_str());
        quill_teardown(ctx);
        if (rc != 0) {
            state.SkipWithError("the script failed");
            return;
        }
    }
}

// from_base64 reserves 3 bytes per character, so its text can stand for at most 1,024,000
// bytes: the base64 reader is measured with 1,000,000 bytes.
const char kPrelude[] = "local O = require'octet' local N = 1048576 local B = 1000000\n";

void BM_Zero1MiB(benchmark::State &s) { run_script(s, std::string(kPrelude) + "assert(#O.zero(N) == N)"); }
void BM_Random1MiB(benchmark::State &s) { run_script(s, std::string(kPrelude) + "assert(#O.random(N) == N)"); }
void BM_ToHex1MiB(benchmark::State &s) {
    run_script(s, std::string(kPrelude) + "local o = O.zero(N) assert(#o:hex() == 2 * N)");
}
void BM_FromHex1MiB(benchmark::State &s) {
    run_script(s, std::string(kPrelude) + "local h = string.rep('a5', N) assert(#O.from_hex(h) == N)");
}
void BM_HexRoundTrip1MiB(benchmark::State &s) {
    run_script(s, std::string(kPrelude) + "local o = O.random(N) assert(O.from_hex(o:hex()) == o)");
}
void BM_ToBase64_1MiB(benchmark::State &s) {
    run_script(s, std::string(kPrelude) + "local o = O.zero(N) assert(#o:base64() == 1398104)");
}
void BM_FromBase64_1MB(benchmark::State &s) {
    run_script(s, std::string(kPrelude) + "local t = string.rep('QUJD', B // 3) .. 'QQ==' assert(#O.from_base64(t) == B)");
}
void BM_Base64RoundTrip1MB(benchmark::State &s) {
    run_script(s, std::string(kPrelude) + "local o = O.random(B) assert(O.from_base64(o:base64()) == o)");
}

#define OCTET_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
OCTET_BENCH(BM_Zero1MiB);
OCTET_BENCH(BM_Random1MiB);
OCTET_BENCH(BM_ToHex1MiB);
OCTET_BENCH(BM_FromHex1MiB);
OCTET_BENCH(BM_HexRoundTrip1MiB);
OCTET_BENCH(BM_ToBase64_1MiB);
OCTET_BENCH(BM_FromBase64_1MB);
OCTET_BENCH(BM_Base64RoundTrip1MB);

}  // namespace
