// Whole runs of the ECDH examples (start-up, parse, run, print, teardown), and one contract
// that signs 100 messages and verifies the 100 signatures. Run from the top folder, where
// examples/ is (as `make bench` does).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

// File names relative to examples/. A null keys or data means the example takes no such input.
struct Example {
    const char *script, *keys, *data;
};

void run_example(benchmark::State &state, Example ex) {
    std::string script, keys, data, conf = kSeed;
    std::string dir = "examples/";
    // A null name is skipped before its read is tried, so a missing optional input is not an
    // error, while a named file that cannot be read ends the benchmark before any timing.
    if (!read_file(dir + ex.script, script) || (ex.keys && !read_file(dir + ex.keys, keys)) ||
        (ex.data && !read_file(dir + ex.data, data))) {
        state.SkipWithError("examples/ not found: run from the top folder");
        return;
    }
    // The extension picks the engine: .lua scripts go to quillon_exec_tobuf, the contracts to
    // quillscript_exec_tobuf.
    bool lua = script.size() > 0 && std::string(ex.script).ends_with(".lua");
    Quiet quiet(2);
    std::vector<char> out(1 << 16), err(1 << 16);
    for (auto _ : state) {
        // Passes null where the example has no such file, not a pointer to an empty string.
        char *k = ex.keys ? keys.data() : nullptr;
        char *d = ex.data ? data.data() : nullptr;
        int rc = lua ? quillon_exec_tobuf(script.data(), conf.data(), k, d, out.data(), out.size(),
                                          err.data(), err.size())
                     : quillscript_exec_tobuf(script.data(), conf.data(), k, d, out.data(),
                                              out.size(), err.data(), err.size());
        if (rc != 0) {
            state.SkipWithError("run failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// The second argument only names the row (run_example/keypair); the Example is bound to the call.
BENCHMARK_CAPTURE(run_example, keypair, Example{"keypair.qs", nullptr, nullptr})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(run_example, sign, Example{"sign.qs", "alice_keys.json", "message.json"})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(run_example, verify, Example{"verify.qs", nullptr, "signed_by_alice.json"})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(run_example, encrypt, Example{"encrypt.qs", "alice_keys.json", "for_bob.json"})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The receiving side of the encrypt row, hence Bob's keys here and Alice's there.
BENCHMARK_CAPTURE(run_example, decrypt, Example{"decrypt.qs", "bob_keys.json", "secret_for_bob.json"})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// Takes the same keys and message as the sign row, but as the one Lua script in the set.
BENCHMARK_CAPTURE(run_example, hash_sign, Example{"hash_sign.lua", "alice_keys.json", "message.json"})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each signature is renamed to make room for the next. Where the rename statement is not
// loaded, a stand-in of the same words is registered first.
const char kRename[] = R"(
if not QUILL.when_steps["rename the '' to ''"] then
  When("rename the '' to ''", function(from, to)
    ACK[to], ACK[from] = ACK[from], nil
    QUILL.CODEC[to], QUILL.CODEC[from] = QUILL.CODEC[from], nil
  end)
end
)";

// N messages m1..mN: sign each, then verify each signature; with the heap guard on or off.
void contract_for(int n, bool guard, std::string &script, std::string &data) {
    // Writes the contract and its matching DATA together, since the names m1 to mN must agree in
    // both. For n = 1 the data is {"m1":"message number 1"}. The guard line belongs with the
    // rules, ahead of the Scenario.
    script = "rule check version 2.0.0\n";
    if (guard) script += "rule set heapguard true\n";
    script += "Scenario 'ecdh'\nGiven I am 'A'\nand I have my 'keys'\n";
    data = "{";
    for (int i = 1; i <= n; ++i) {
        std::string m = "m" + std::to_string(i);
        script += "and I have a 'string' named '" + m + "'\n";
        data += (i > 1 ? "," : "") + std::string("\"") + m + "\":\"message number " +
                std::to_string(i) + "\"";
    }
    data += "}";
    script += "When I create the ecdh public key\n";
    // For i = 3 this adds the signature of 'm3' and its renaming to 's3'. Without the renaming,
    // the next signature would meet a 'signature' already there.
    for (int i = 1; i <= n; ++i) {
        std::string s = std::to_string(i);
        script += "and create the signature of 'm" + s + "'\nand rename the 'signature' to 's" + s + "'\n";
    }
    // A second loop, so the N signatures are all held at once before the first is verified; the
    // data the engine carries grows with N.
    for (int i = 1; i <= n; ++i) {
        std::string s = std::to_string(i);
        script += "and verify the 'm" + s + "' has a signature in 's" + s + "' by 'A'\n";
    }
    // Prints just the last signature, so the output stays the same size whatever N is.
    script += "Then print the 's" + std::to_string(n) + "'\n";
}

void BM_SignVerifyMessages(benchmark::State &state) {
    int n = static_cast<int>(state.range(0));
    std::string script, data;
    contract_for(n, state.range(1) != 0, script, data);
    const char keys[] = R"({"A":{"keys":{"ecdh":"K9gGyX8OAK8aH8Myj6djqSaXI8jbj6xPk69x2xhtbpA="}}})";
    // The calls below take no output buffers, unlike the _tobuf ones, so a second Quiet is set up.
    Quiet quiet_log(2), quiet_out(1);
    for (auto _ : state) {
        // Each pass has a context of its own. The order is fixed: kRename must run before the
        // contract, which uses the rename statement.
        quill_context *ctx = quill_init(kSeed.c_str(), keys, data.c_str());
        // A null context counts as a failure and neither script is run; a failing kRename likewise
        // stops the contract from running.
        int rc = (!ctx || quill_exec_script(ctx, kRename) != 0) ? 1
                                                                : quill_exec_quillscript(ctx, script.c_str());
        // Done before rc is looked at, so a failed run also gives its context back before the loop
        // is left.
        quill_teardown(ctx);
        if (rc != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
    state.counters["messages"] = n;
}
// The two rows of 100 messages differ by the heap guard alone. Without the guard, the 100-message
// time less the 1-message time, divided by 99, estimates one message free of start-up.
BENCHMARK(BM_SignVerifyMessages)->ArgNames({"messages", "guard"})
    ->Args({1, 0})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The same work as a Lua script calling the value functions: what the contract adds beyond
// the signatures themselves (statement dispatch, heap, collection after each statement).
void BM_SignVerifyLua(benchmark::State &state) {
    // Uses the key and the message texts of the contract, so the signing work is alike. The key
    // pair is prepared once, each signature is checked straight away and then dropped, and a
    // failed check raises an error that makes the run return nonzero.
    std::string script =
        "local sk = O.from_base64('K9gGyX8OAK8aH8Myj6djqSaXI8jbj6xPk69x2xhtbpA=')\n"
        "local pk = ECDH.pubgen(sk)\n"
        "for i = 1, " + std::to_string(state.range(0)) + " do\n"
        "  local m = O.from_string('message number ' .. i)\n"
        "  assert(ECDH.verify(pk, m, ECDH.sign(sk, m)))\n"
        "end\n";
    std::string conf = kSeed;
    std::vector<char> out(4096), err(4096);
    Quiet quiet(2);
    for (auto _ : state) {
        // No keys or data are passed: the script text already holds the key and builds the
        // messages.
        if (quillon_exec_tobuf(script.data(), conf.data(), nullptr, nullptr, out.data(), out.size(),
                               err.data(), err.size()) != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
}
// The same 1 and 100 messages as the contract rows, so the figures can be set side by side.
BENCHMARK(BM_SignVerifyLua)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
