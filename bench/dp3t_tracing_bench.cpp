// Proximity tracing as a whole run: N published day keys of infected people checked against M
// identifiers a phone has heard (15-minute epochs: 97 identifiers per key). The heard list
// holds every identifier of one infected key, so 97 matches are found. The import-only runs
// read the same inputs without tracing, to show what the statement itself costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

const char kConf[] = "verbose=0";
// Shared by identifiers_of and tracing_data: the planted identifiers match only if both runs use
// the same broadcast key and the same epoch, 15.
const char kBroadcast[] = "Decentralized Privacy-Preserving Proximity Tracing";

// The hex output rule matters to identifiers_of, which picks the identifiers out of the printed
// text as hex strings.
const char kIdsContract[] = R"(rule check version 2.0.0
rule input encoding hex
rule output encoding hex
Scenario 'dp3t': identifiers
Given I have a 'hex' named 'secret day key'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
When I create the ephemeral ids for today
Then print the 'ephemeral ids'
)";

// Stops after the Given part; run() appends kTrace or kImportOnly, so both variants read exactly
// the same inputs.
const char kGiven[] = R"(rule check version 2.0.0
rule input encoding hex
rule output encoding hex
Scenario 'dp3t': tracing
Given I have a 'hex array' named 'list of infected'
and I have a 'hex array' named 'ephemeral ids'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
)";

const char kTrace[] = R"(When I create the proximity tracing of infected ids
Then print the 'proximity tracing'
)";

// Prints one small number, which keeps the cost of output out of the baseline.
const char kImportOnly[] = R"(Then print the 'epoch'
)";

// Returns two digits per byte, high half first: 0xa7 becomes "a7". One draw of the generator is
// spent on each byte.
std::string random_hex(std::mt19937_64 &gen, int bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        unsigned b = gen() & 0xff;
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Quotes the items as they are, with no escaping, which suits the hex strings passed here. An
// empty list gives [], two items give ["a","b"].
std::string json_list(const std::vector<std::string> &items) {
    std::string s = "[";
    for (size_t i = 0; i < items.size(); ++i) s += (i ? ",\"" : "\"") + items[i] + "\"";
    return s + "]";
}

// The identifiers of one day key, from a run of the identifiers contract.
std::vector<std::string> identifiers_of(const std::string &day_key) {
    std::string data = "{\"secret_day_key\":\"" + day_key + "\",\"broadcast_key\":\"" +
                       kBroadcast + "\",\"epoch\":15}";
    std::string script = kIdsContract, conf = kConf;
    std::vector<char> out(1 << 16), err(1 << 12);
    std::vector<std::string> ids;
    // A failed run returns an empty list; tracing_data then plants nothing and the matches counter
    // shows it.
    if (quillscript_exec_tobuf(script.data(), conf.data(), nullptr, data.data(), out.data(),
                               out.size(), err.data(), err.size()) != 0)
        return ids;
    std::string text(out.data());
    // 32 digits are one 16-byte identifier. The quotes in the pattern keep it from matching inside
    // a longer hex string, and group 1 leaves them out of the result.
    std::regex hex("\"([0-9a-f]{32})\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), hex); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1]);
    return ids;
}

// DATA of N infected keys and M heard identifiers, 97 of them (spread over the list) the
// first key's.
std::string tracing_data(int infected, int heard) {
    // A fixed seed, so the traced and the import-only run of one size get identical data.
    std::mt19937_64 gen(2026);
    std::vector<std::string> keys, ids;
    for (int i = 0; i < infected; ++i) keys.push_back(random_hex(gen, 32));
    for (int i = 0; i < heard; ++i) ids.push_back(random_hex(gen, 16));
    // Takes the first key, so at least one infected key is required.
    std::vector<std::string> matching = identifiers_of(keys[0]);
    // Spaces the matches evenly: 10000 heard and 97 matching give 10000 / 98 = 102, so they land
    // at 102, 204 and so on up to 9894. With fewer heard identifiers than 98 the step is 0 and the
    // loop below plants none.
    size_t step = ids.size() / (matching.size() + 1);
    for (size_t j = 0; j < matching.size() && step > 0; ++j) ids[(j + 1) * step] = matching[j];
    return "{\"list_of_infected\":" + json_list(keys) + ",\"ephemeral_ids\":" + json_list(ids) +
           ",\"broadcast_key\":\"" + kBroadcast + "\",\"epoch\":15}";
}

void run(benchmark::State &state, bool trace) {
    int infected = static_cast<int>(state.range(0)), heard = static_cast<int>(state.range(1));
    Quiet quiet;
    // Built before the loop, because it makes a contract run of its own through identifiers_of.
    std::string data = tracing_data(infected, heard);
    std::string script = std::string(kGiven) + (trace ? kTrace : kImportOnly), conf = kConf;
    std::vector<char> out(1 << 20), err(1 << 12);
    for (auto _ : state) {
        if (quillscript_exec_tobuf(script.data(), conf.data(), nullptr, data.data(), out.data(),
                                   out.size(), err.data(), err.size()) != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
    // Counts in the output of the last pass. The separators "," between items are one fewer than
    // the items, so 96 of them mean 97 matches; without an opening [" the list is empty and the
    // count is 0.
    if (trace) {
        std::string text(out.data());
        size_t matches = 0;
        for (size_t at = text.find("\",\""); at != std::string::npos; at = text.find("\",\"", at + 1)) ++matches;
        state.counters["matches"] = text.find("[\"") == std::string::npos ? 0 : matches + 1;
    }
    state.counters["infected"] = infected;
    state.counters["heard"] = heard;
}

void BM_Tracing(benchmark::State &state) { run(state, true); }
void BM_ImportOnly(benchmark::State &state) { run(state, false); }

// Two sweeps that meet at 1000 keys and 10000 identifiers: keys from 250 to 2000 with the heard
// list fixed, then the list from 2500 to 20000 with the keys fixed. Growth in either can be read
// separately.
const std::vector<std::pair<int64_t, int64_t>> kSizes = {
    {250, 10000}, {500, 10000}, {1000, 10000}, {2000, 10000}, {1000, 2500}, {1000, 5000}, {1000, 20000},
};

// Applied to both benchmarks, so each tracing row has an import-only row of the same size to
// subtract.
void sizes(benchmark::internal::Benchmark *b) {
    for (auto [infected, heard] : kSizes) b->Args({infected, heard});
    b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Tracing)->Apply(sizes);
BENCHMARK(BM_ImportOnly)->Apply(sizes);

}  // namespace
