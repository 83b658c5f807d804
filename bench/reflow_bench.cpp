// Reflow seals for 2, 10 and 100 participants, as whole runs of the examples' contracts: the
// seal over the participants' added public keys (seal), that run followed by every
// participant's signature in turn (sealing), and the check of the signed seal (verify), with
// the curve work the check makes (counters from one counted run through
// bench/lua/credential_counts.lua). The inputs (participants with credentials of one issuer)
// come from bench/lua/reflow_participants.lua. Run from the top folder, as `make bench` does.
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

using Entry = int (*)(const char *, const char *, const char *, const char *, char *, size_t, char *, size_t);

// One run through the C API; false when it fails. Empty inputs are passed as none.
bool exec(Entry entry, std::string script, std::string keys, std::string data, std::string &out) {
    std::string conf = kSeed;
    std::vector<char> buf(1 << 20), err(1 << 16);
    int rc = entry(script.data(), conf.data(), keys.empty() ? nullptr : keys.data(),
                   data.empty() ? nullptr : data.data(), buf.data(), buf.size(), err.data(), err.size());
    out = buf.data();
    return rc == 0;
}

struct Contracts {
    std::string seal, sign, verify;
};

struct Participants {
    std::string document;           // DATA of the seal
    std::vector<std::string> keys;  // KEYS of each participant
};

bool load(Contracts &c) {
    return read_file("examples/reflow_seal.qs", c.seal) && read_file("examples/reflow_sign.qs", c.sign) &&
           read_file("examples/reflow_verify.qs", c.verify);
}

bool make_participants(int n, Participants &p) {
    std::string script, out;
    if (!read_file("bench/lua/reflow_participants.lua", script)) return false;
    if (!exec(quillon_exec_tobuf, "local N = " + std::to_string(n) + "\n" + script, "", "", out)) return false;
    std::istringstream lines(out);
    std::string line;
    if (!std::getline(lines, p.document)) return false;
    while (std::getline(lines, line))
        if (!line.empty()) p.keys.push_back(line);
    return static_cast<int>(p.keys.size()) == n;
}

// The seal, then each participant's signature added to it in turn; the signed seal.
bool seal_and_sign(const Contracts &c, const Participants &p, std::string &sealed) {
    if (!exec(quillscript_exec_tobuf, c.seal, "", p.document, sealed)) return false;
    for (const std::string &keys : p.keys)
        if (!exec(quillscript_exec_tobuf, c.sign, keys, sealed, sealed)) return false;
    return true;
}

bool setup(benchmark::State &state, Contracts &c, Participants &p) {
    if (!load(c)) {
        state.SkipWithError("examples/ not found: run from the top folder");
        return false;
    }
    if (!make_participants(static_cast<int>(state.range(0)), p)) {
        state.SkipWithError("participants could not be made");
        return false;
    }
    return true;
}

void seal(benchmark::State &state) {
    Quiet quiet;
    Contracts c;
    Participants p;
    if (!setup(state, c, p)) return;
    std::string out;
    for (auto _ : state) {
        if (!exec(quillscript_exec_tobuf, c.seal, "", p.document, out)) {
            state.SkipWithError("seal failed");
            break;
        }
    }
}

void sealing(benchmark::State &state) {
    Quiet quiet;
    Contracts c;
    Participants p;
    if (!setup(state, c, p)) return;
    std::string sealed;
    for (auto _ : state) {
        if (!seal_and_sign(c, p, sealed)) {
            state.SkipWithError("sealing failed");
            break;
        }
    }
    state.counters["signatures"] = static_cast<double>(p.keys.size());
}

// The curve work of one check of the signed seal.
bool count_work(const Contracts &c, const std::string &sealed, benchmark::State &state) {
    std::string counter, out;
    if (!read_file("bench/lua/credential_counts.lua", counter)) return false;
    if (!exec(quillon_exec_tobuf, "local CONTRACT = [==[\n" + c.verify + "]==]\n" + counter, "", sealed, out))
        return false;
    size_t at = out.rfind("counts ");
    if (at == std::string::npos || out.find("valid") == std::string::npos) return false;
    std::istringstream s(out.substr(at + 7));
    double g1 = 0, g2 = 0, pairings = 0;
    s >> g1 >> g2 >> pairings;
    state.counters["G1_mul"] = g1;
    state.counters["G2_mul"] = g2;
    state.counters["pairings"] = pairings;
    return true;
}

void verify(benchmark::State &state) {
    Quiet quiet;
    Contracts c;
    Participants p;
    if (!setup(state, c, p)) return;
    std::string sealed, out;
    if (!seal_and_sign(c, p, sealed) || !count_work(c, sealed, state)) {
        state.SkipWithError("the signed seal could not be made or checked");
        return;
    }
    for (auto _ : state) {
        if (!exec(quillscript_exec_tobuf, c.verify, "", sealed, out) || out.find("valid") == std::string::npos) {
            state.SkipWithError("verify failed");
            break;
        }
    }
}

BENCHMARK(seal)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(sealing)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(verify)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
