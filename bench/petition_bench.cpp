// Whole runs of the petition: a holder's signature checked and added to a petition (sign,
// verify, not-a-duplicate, one more, add), one after another for 100 holders; the same
// single signature on petitions already holding 0, 100, 500 and 1,000 signatures, beside a
// run that only reads and prints such a petition (what the list costs by itself); and the
// owner's tally and count of 100 signatures. Inputs come from bench/lua/petition_setup.lua.
// Run from the top folder, as `make bench` does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

constexpr int kHolders = 100;
const std::vector<int> kSizes = {0, 100, 500, 1000};

const char kHead[] = R"(rule check version 2.0.0
Scenario 'petition': bench
)";

const std::string kSign = std::string(kHead) + R"(Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'petition'
When I create the petition signature 'bench'
and I verify the signature proof is correct
and the petition signature is not a duplicate
and the petition signature is just one more
and I add the signature to the petition
Then print the 'petition'
)";

const std::string kReadOnly = std::string(kHead) + R"(Given I have a 'petition'
Then print the 'petition'
)";

const std::string kTally = std::string(kHead) + R"(Given I have the 'keys'
and I have a 'petition'
When I create a petition tally
and I count the petition results
Then print the 'petition results'
)";

struct Inputs {
    std::string owner;
    std::vector<std::string> holders;
    std::map<int, std::string> petitions;
};

// Runs one contract (or, with lua, a Lua script); the output, or "" when the run failed.
std::string run(const std::string &script, const std::string &keys, const std::string &data,
                bool lua = false) {
    std::string s = script, conf = kSeed, k = keys, d = data;
    std::vector<char> out(1 << 22), err(1 << 12);
    char *kp = k.empty() ? nullptr : k.data();
    char *dp = d.empty() ? nullptr : d.data();
    int rc = lua ? quillon_exec_tobuf(s.data(), conf.data(), kp, dp, out.data(), out.size(),
                                      err.data(), err.size())
                 : quillscript_exec_tobuf(s.data(), conf.data(), kp, dp, out.data(), out.size(),
                                          err.data(), err.size());
    return rc == 0 ? std::string(out.data()) : std::string();
}

// The setup script's lines, sorted by their first word.
const Inputs *inputs() {
    static Inputs in;
    static bool ready = false;
    if (ready) return &in;
    std::string setup;
    if (!read_file("bench/lua/petition_setup.lua", setup)) return nullptr;
    std::string sizes;
    for (int n : kSizes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(n);
    std::string script = "local HOLDERS, TAGS = " + std::to_string(kHolders) + ", {" + sizes + "}\n" + setup;
    std::istringstream lines(run(script, "", "", true));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "owner") in.owner = line.substr(6);
        if (kind == "holder") in.holders.push_back(line.substr(7));
        if (kind == "petition") {
            int n = 0;
            words >> n;
            in.petitions[n] = line.substr(line.find('{'));
        }
    }
    ready = in.holders.size() == kHolders && in.petitions.size() == kSizes.size();
    return ready ? &in : nullptr;
}

// 100 holders sign in turn, each run's petition the next one's DATA.
void hundred_signatures(benchmark::State &state) {
    Quiet quiet;
    const Inputs *in = inputs();
    if (!in) {
        state.SkipWithError("setup failed: run from the top folder");
        return;
    }
    for (auto _ : state) {
        std::string petition = in->petitions.at(0);
        for (const std::string &holder : in->holders) {
            petition = run(kSign, holder, petition);
            if (petition.empty()) {
                state.SkipWithError("signature run failed");
                return;
            }
        }
        benchmark::DoNotOptimize(petition.data());
    }
    // Seconds per signature (shown with an SI prefix: 26m is 26 ms).
    state.counters["s_per_signature"] = benchmark::Counter(
        kHolders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One more signature on a petition already holding state.range(0) of them.
void signature_on(benchmark::State &state) {
    Quiet quiet;
    const Inputs *in = inputs();
    if (!in) {
        state.SkipWithError("setup failed: run from the top folder");
        return;
    }
    const std::string &petition = in->petitions.at(int(state.range(0)));
    for (auto _ : state) {
        if (run(kSign, in->holders[0], petition).empty()) {
            state.SkipWithError("signature run failed");
            return;
        }
    }
}

// Only reading and printing that petition: the list's own cost in a run.
void read_only(benchmark::State &state) {
    Quiet quiet;
    const Inputs *in = inputs();
    if (!in) {
        state.SkipWithError("setup failed: run from the top folder");
        return;
    }
    const std::string &petition = in->petitions.at(int(state.range(0)));
    for (auto _ : state) {
        if (run(kReadOnly, "", petition).empty()) {
            state.SkipWithError("read run failed");
            return;
        }
    }
}

// The owner's tally and count of a petition of 100 signatures.
void tally_and_count(benchmark::State &state) {
    Quiet quiet;
    const Inputs *in = inputs();
    if (!in) {
        state.SkipWithError("setup failed: run from the top folder");
        return;
    }
    const std::string &petition = in->petitions.at(100);
    for (auto _ : state) {
        std::string out = run(kTally, in->owner, petition);
        if (out.find("\"petition_results\":100") == std::string::npos) {
            state.SkipWithError("tally run failed or miscounted");
            return;
        }
    }
}

BENCHMARK(hundred_signatures)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(signature_on)->Arg(0)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(read_only)->Arg(0)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(tally_and_count)->Unit(benchmark::kMillisecond);

}  // namespace
