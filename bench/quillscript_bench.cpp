// The Quillscript engine: parsing a long contract inside a running machine, and whole runs
// of a small contract from text to printed JSON, start-up and teardown included.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

// Statements with arguments for the parser to match (stand-ins where the built-in sets lack
// them), and a contract of 500 statement lines cycling through them and the debug statements.
const char kSetup[] = R"(
local function stand_in(register, registry, pattern)
  if not registry[pattern] then register(pattern, function() end) end
end
stand_in(When, QUILL.when_steps, "write string '' in ''")
stand_in(When, QUILL.when_steps, "create the hash of '' using ''")
stand_in(IfWhen, QUILL.if_steps, "verify '' is equal to ''")
QUILL.then_steps["print ''"] = QUILL.then_steps["print ''"] or function() end
QUILL.given_steps["a '' named ''"] = QUILL.given_steps["a '' named ''"] or function() end
local lines = { "rule check version 2.0.0" }
for i = 1, 100 do lines[#lines + 1] = "Given I have a 'string' named 'input " .. i .. "'" end
local body = {
  "When I write string 'hello world' in 'greeting'",
  "When I create the hash of 'greeting' using 'sha256'",
  "If I verify 'greeting' is equal to 'hash'",
  "Then print the 'hash'",
  "EndIf",
  "Then print 'greeting'",
  "And trace",
  "When I write string 'x' in 'y'",
}
local i = 0
while #lines < 501 do
  i = i + 1
  lines[#lines + 1] = body[(i - 1) % #body + 1]
end
CONTRACT500 = table.concat(lines, "\n") .. "\n"
QUILL:begin()
)";

// The parse alone: the engine's reset (with its full garbage collection) is measured apart.
// The parser sets the exit code as it goes: a failure must set it back to fail the call.
const char kParse[] =
    "local ok, err = pcall(function() "
    "  QUILL.id, QUILL.AST, QUILL.machine.current = 0, {}, 'init' "
    "  assert(QUILL:parse(CONTRACT500)) assert(#QUILL.AST == 500) end) "
    "if not ok then exitcode(1) error(err) end";

void BM_Parse500Lines(benchmark::State &state) {
    Quiet quiet;
    quill_context *ctx = quill_init("verbose=0", nullptr, nullptr);
    if (!ctx || quill_exec_script(ctx, kSetup) != 0) {
        state.SkipWithError("set-up failed");
        quill_teardown(ctx);
        return;
    }
    for (auto _ : state) {
        int rc = quill_exec_script(ctx, kParse);
        if (rc != 0) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    quill_teardown(ctx);
}
BENCHMARK(BM_Parse500Lines)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_EngineReset(benchmark::State &state) {
    Quiet quiet;
    quill_context *ctx = quill_init("verbose=0", nullptr, nullptr);
    for (auto _ : state) {
        if (quill_exec_script(ctx, "QUILL:begin()") != 0) {
            state.SkipWithError("reset failed");
            break;
        }
    }
    quill_teardown(ctx);
}
BENCHMARK(BM_EngineReset)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Three statements from contract text to JSON in a caller's buffer, through one exported
// entry point: start-up, parse, run, print, teardown.
void BM_WholeRunThreeStatements(benchmark::State &state) {
    Quiet quiet;
    std::string script = "rule check version 2.0.0\nGiven trace\nWhen trace\nThen trace\n";
    std::string conf = "verbose=0";
    char out[4096], err[4096];
    for (auto _ : state) {
        int rc = quillscript_exec_tobuf(script.data(), conf.data(), nullptr, nullptr, out, sizeof out,
                                        err, sizeof err);
        if (rc != 0) {
            state.SkipWithError("run failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WholeRunThreeStatements)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// N Given statements, each reading one string from DATA, with the heap guard on or off: the
// cost per statement should not grow with the number of objects already in the heap.
void BM_GivenStatements(benchmark::State &state) {
    Quiet quiet;
    int n = static_cast<int>(state.range(0));
    std::string script = "rule check version 2.0.0\n", data = "{";
    if (state.range(1)) script += "rule set heapguard true\n";
    for (int i = 1; i <= n; ++i) {
        std::string v = "v" + std::to_string(i);
        script += "Given I have a 'string' named '" + v + "'\n";
        data += (i > 1 ? ",\"" : "\"") + v + "\":\"value number " + std::to_string(i) + "\"";
    }
    script += "Then print the 'v1'\n";
    data += "}";
    std::string conf = "verbose=0";
    std::vector<char> out(4096), err(4096);
    for (auto _ : state) {
        int rc = quillscript_exec_tobuf(script.data(), conf.data(), nullptr, data.data(), out.data(),
                                        out.size(), err.data(), err.size());
        if (rc != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
}
BENCHMARK(BM_GivenStatements)->ArgNames({"statements", "guard"})->ArgsProduct({{100, 200, 400}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
