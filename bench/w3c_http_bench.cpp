// The W3C and HTTP scenarios, whole runs from start-up to teardown: the two example
// contracts, signing and verifying credentials of 10 to 1000 members, and request URLs
// with 10 to 100 parameters (a contract holds at most 16 KB). Run from the top folder, where examples/ is (as `make bench` does).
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

const std::string kKeys = R"({"Alice": {"keys": {"ecdh": "K9gGyX8OAK8aH8Myj6djqSaXI8jbj6xPk69x2xhtbpA="}}})";

// The two things printed at the end, 'vc' and 'public key', are the inputs kVerify asks for:
// BM_VerifyCredential feeds this output straight in as DATA. Renaming either here means renaming
// it there.
const char kSign[] = R"(rule check version 2.0.0
Scenario 'w3c': sign
Given I am 'Alice'
and I have my 'keys'
and I have a 'verifiable credential' named 'vc'
When I create the ecdh public key
and I rename the 'ecdh public key' to 'public key'
and I sign the verifiable credential named 'vc'
Then print the 'vc'
and print the 'public key'
)";

const char kVerify[] = R"(rule check version 2.0.0
Scenario 'w3c': verify
Given I have a 'verifiable credential' named 'vc'
and I have a 'public key'
When I verify the verifiable credential named 'vc'
Then print the 'vc'
)";

// One whole run; false when it fails. `out` receives the result.
bool run(std::string script, std::string conf, std::string keys, std::string data, std::vector<char> &out) {
    // Error text lands here and is dropped with the buffer; callers learn only that the run
    // failed. The allocation happens on every run, so it is part of the measured time, as are the
    // copies of the string arguments.
    std::vector<char> err(1 << 16);
    // An empty KEYS or DATA string is handed over as a null pointer, which is how the verify and
    // URL benchmarks run without keys.
    return quillscript_exec_tobuf(script.data(), conf.data(), keys.empty() ? nullptr : keys.data(),
                                  data.empty() ? nullptr : data.data(), out.data(), out.size(), err.data(),
                                  err.size()) == 0;
}

void measure(benchmark::State &state, const std::string &script, const std::string &keys, const std::string &data) {
    Quiet quiet;
    // One 4 MB result buffer serves all iterations, so its allocation is not timed.
    std::vector<char> out(1 << 22);
    for (auto _ : state) {
        if (!run(script, kSeed, keys, data, out)) {
            // The first failed run marks the benchmark as an error and ends the loop, so a broken
            // contract shows no timings that look valid.
            state.SkipWithError("run failed");
            break;
        }
    }
}

void BM_ExampleSign(benchmark::State &state) {
    std::string script, keys, data;
    // The files are read before measure starts its loop, so disk access is not timed.
    if (!read_file("examples/w3c_sign.qs", script) || !read_file("examples/alice_keys.json", keys) ||
        !read_file("examples/w3c_credential.json", data)) {
        state.SkipWithError("examples/ not found: run from the top folder");
        return;
    }
    measure(state, script, keys, data);
}
BENCHMARK(BM_ExampleSign)->Unit(benchmark::kMillisecond);

// Verification, then the request URL with two parameters.
void BM_ExampleVerify(benchmark::State &state) {
    std::string script, data;
    if (!read_file("examples/w3c_verify.qs", script) || !read_file("examples/w3c_signed.json", data)) {
        state.SkipWithError("examples/ not found: run from the top folder");
        return;
    }
    measure(state, script, "", data);
}
BENCHMARK(BM_ExampleVerify)->Unit(benchmark::kMillisecond);

// For members = 2 the result is {"vc": {"member0": "text of member 0","member1": "text of member
// 1"}}. The comma goes before each member but the first, so none trails, and 0 would give an empty
// object. The outer name must stay 'vc', as both contracts ask for it.
std::string credential(int members) {
    std::string vc = R"({"vc": {)";
    for (int i = 0; i < members; ++i) {
        if (i) vc += ",";
        vc += "\"member" + std::to_string(i) + "\": \"text of member " + std::to_string(i) + "\"";
    }
    return vc + "}}";
}

void BM_SignCredential(benchmark::State &state) {
    measure(state, kSign, kKeys, credential(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SignCredential)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The signed credential (and its public key) made once, outside the measured loop.
void BM_VerifyCredential(benchmark::State &state) {
    std::vector<char> signed_vc(1 << 22);
    {
        // The inner block ends this Quiet before measure creates its own, so the two are not alive
        // together.
        Quiet quiet;
        if (!run(kSign, kSeed, kKeys, credential(static_cast<int>(state.range(0))), signed_vc)) {
            state.SkipWithError("signing failed");
            return;
        }
    }
    // The buffer becomes a string up to its first zero byte, so just the printed JSON is passed
    // on, not the whole 4 MB.
    measure(state, kVerify, "", signed_vc.data());
}
BENCHMARK(BM_VerifyCredential)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AppendParameters(benchmark::State &state) {
    int count = static_cast<int>(state.range(0));
    std::string script = "rule check version 2.0.0\nScenario 'http': request\nGiven I have a 'string' named 'address'\n";
    // The closing brace is left off until the call to measure, so that the loop can add one member
    // per parameter.
    std::string appends, data = R"({"address": "https://example.com/Search")";
    for (int i = 0; i < count; ++i) {
        // Each parameter needs three matching entries: a Given line to load it, an append line and
        // a DATA member. The append lines are gathered apart because they must follow the creation
        // of the url, which itself comes after all the Given lines.
        std::string name = "p" + std::to_string(i);
        script += "and I have a 'string' named '" + name + "'\n";
        appends += "and I append '" + name + "' as http request to 'url'\n";
        // The space, & and = in each value have meanings of their own in a query string, so the
        // values are not plain words.
        data += ",\"" + name + "\": \"value " + std::to_string(i) + " & more=1\"";
    }
    script += "When I create the url from 'address'\n" + appends + "Then print the 'url'\n";
    measure(state, script, "", data + "}");
}
// A parameter adds about 78 bytes of script, so 100 of them make roughly 8 KB, within the 16 KB
// limit; a count of 1000 would not fit.
BENCHMARK(BM_AppendParameters)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
