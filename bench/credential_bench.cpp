// Whole runs of the six steps of the credential example (start-up, parse, run, print,
// teardown), each step with the example's inputs, and the curve work each makes: scalar
// multiplications in G1 and G2 and pairings (counters, from one counted run through
// bench/lua/credential_counts.lua). Run from the top folder, as `make bench` does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

struct Step {
    const char *contract, *keys, *data;
};

struct Inputs {
    std::string contract, keys, data;
    char *k() { return keys.empty() ? nullptr : keys.data(); }
    char *d() { return data.empty() ? nullptr : data.data(); }
};

bool load(const Step &step, Inputs &in) {
    const std::string dir = "examples/";
    return read_file(dir + step.contract, in.contract) &&
           (!step.keys || read_file(dir + step.keys, in.keys)) &&
           (!step.data || read_file(dir + step.data, in.data));
}

// One run of the contract under the counting script; false when it fails.
bool count_work(Inputs &in, benchmark::State &state) {
    std::string counter;
    if (!read_file("bench/lua/credential_counts.lua", counter)) return false;
    std::string script = "local CONTRACT = [==[\n" + in.contract + "]==]\n" + counter;
    std::string conf = kSeed;
    std::vector<char> out(1 << 16), err(1 << 12);
    if (quillon_exec_tobuf(script.data(), conf.data(), in.k(), in.d(), out.data(), out.size(),
                           err.data(), err.size()) != 0)
        return false;
    std::string text(out.data());
    size_t at = text.rfind("counts ");
    if (at == std::string::npos) return false;
    std::istringstream s(text.substr(at + 7));
    double g1 = 0, g2 = 0, pairings = 0;
    s >> g1 >> g2 >> pairings;
    state.counters["G1_mul"] = g1;
    state.counters["G2_mul"] = g2;
    state.counters["pairings"] = pairings;
    return true;
}

void run_step(benchmark::State &state, Step step) {
    Inputs in;
    Quiet quiet;
    if (!load(step, in)) {
        state.SkipWithError("examples/ not found: run from the top folder");
        return;
    }
    if (!count_work(in, state)) {
        state.SkipWithError("counted run failed");
        return;
    }
    std::string conf = kSeed;
    std::vector<char> out(1 << 16), err(1 << 12);
    for (auto _ : state) {
        if (quillscript_exec_tobuf(in.contract.data(), conf.data(), in.k(), in.d(), out.data(),
                                   out.size(), err.data(), err.size()) != 0) {
            state.SkipWithError("run failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}

#define CREDENTIAL_STEP(name, ...)                                                       \
    BENCHMARK_CAPTURE(run_step, name, Step{__VA_ARGS__})->Unit(benchmark::kMillisecond) \
        ->Repetitions(5)->ReportAggregatesOnly(true)

CREDENTIAL_STEP(issuer_keys, "credential_issuer_keys.qs", nullptr, nullptr);
CREDENTIAL_STEP(request, "credential_request.qs", "credential_alice_keys.json", nullptr);
CREDENTIAL_STEP(blind_sign, "credential_sign.qs", "credential_issuer.json", "credential_request.json");
CREDENTIAL_STEP(credentials, "credential_unblind.qs", "credential_alice_keys.json", "credential_signature.json");
CREDENTIAL_STEP(proof, "credential_prove.qs", "credential_alice_keys.json", "credential_alice.json");
CREDENTIAL_STEP(verify, "credential_verify.qs", nullptr, "credential_proof.json");

}  // namespace
