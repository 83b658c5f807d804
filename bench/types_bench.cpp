// Whole runs of a Lua script doing curve work through the BIG, ECP, ECP2 and FP12 bindings,
// beside the same work done by direct calls of the curve library: the difference, less the
// fixed cost of an empty run, is what the bindings add.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "crypto/big.h"
#include "crypto/big_modular.h"
#include "crypto/ecp.h"
#include "crypto/ecp2.h"
#include "crypto/pair.h"
#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

namespace crypto = quillon::crypto;

// The fixed rngseed makes BIG.random() in kSetup draw the same scalars on every run, so the
// iterations time equal work.
constexpr char kConf[] = "verbose=0,rngseed=hex:"
                         "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
                         "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// The scalars and points are made before the loops, as in the raw benchmarks below.
constexpr char kSetup[] =
    "local BIG, ECP, ECP2 = require'big', require'ecp', require'ecp2'\n"
    "local G, Q = ECP.generator(), ECP2.generator()\n"
    "local s = {} for i = 1, 16 do s[i] = BIG.random() end\n"
    "local P, R = G * s[1], Q * s[2]\n";

// The loop counts here (100, 1000 and 1000) must stay equal to those in raw_pairings, raw_g1muls
// and raw_modmuls, or the script and raw timings no longer compare. The bodies use P, R and s, so
// they run only behind kSetup.
const std::string kPairings = "for i = 1, 100 do local e = ECP2.pair(R, P) end\n";
const std::string kG1Muls = "for i = 1, 1000 do local X = P * s[i % 16 + 1] end\n";
const std::string kModmuls = "local a = s[3] for i = 1, 1000 do a = a:modmul(s[i % 16 + 1]) end\n";

// Each iteration pays for a new context, the set-up chunk, the body and the teardown. A body's own
// cost is therefore its time less that of BM_ScriptSetupOnly, not the bare figure.
void run_script(benchmark::State &state, const std::string &body) {
    Quiet quiet;
    // Set-up and body are joined into one chunk because the names in kSetup are Lua locals, which
    // a second chunk could not see.
    std::string script = std::string(kSetup) + body;
    for (auto _ : state) {
        quill_context *ctx = quill_init(kConf, nullptr, nullptr);
        int rc = quill_exec_script(ctx, script.c_str());
        quill_teardown(ctx);
        if (rc != 0) state.SkipWithError("the script failed");
    }
}

void BM_ScriptSetupOnly(benchmark::State &state) { run_script(state, ""); }
void BM_ScriptAllWork(benchmark::State &state) { run_script(state, kPairings + kG1Muls + kModmuls); }
void BM_Script100Pairings(benchmark::State &state) { run_script(state, kPairings); }
void BM_Script1000G1Muls(benchmark::State &state) { run_script(state, kG1Muls); }
void BM_Script1000Modmuls(benchmark::State &state) { run_script(state, kModmuls); }

// The same work as direct library calls, with 32-byte scalars as the binding passes them.
struct Raw {
    // s and b hold the same sixteen numbers in two forms: bytes for the point multiplications, Big
    // for the modular products.
    uint8_t s[16][32];
    crypto::Big b[16];
    crypto::Ecp p;
    crypto::Ecp2 q;
    Raw() {
        for (int i = 0; i < 16; i++) {
            // The cast keeps the low eight bits: for i = 15, k = 31 the sum is 897, stored as 129.
            for (int k = 0; k < 32; k++) s[i][k] = static_cast<uint8_t>(37 * i + 11 * k + 1);
            // This caps the first byte at 0x3f, below the 0x73 that opens the modulus in order_r,
            // so with the most significant byte first each scalar is less than r. For i = 5 the
            // byte 186 (0xba) becomes 0x3a. It must come before the conversion, or b and s would
            // differ.
            s[i][0] &= 0x3f;
            crypto::big_from_bytes(b[i], s[i], 32);
        }
        // Scalars 0 and 1 here stand where s[1] and s[2] do in kSetup, since Lua tables count from
        // 1.
        p = crypto::ecp_mul(crypto::ecp_generator(), s[0], 32);
        q = crypto::ecp2_mul(crypto::ecp2_generator(), s[1], 32);
    }
};

void raw_pairings(const Raw &w) {
    // DoNotOptimize makes each result count as used; otherwise the compiler could drop the call
    // and the loop would time nothing.
    for (int i = 0; i < 100; i++) benchmark::DoNotOptimize(crypto::pair(w.q, w.p));
}

void raw_g1muls(const Raw &w) {
    // Starting at i = 1 picks the same positions as the script: s[1] here is s[2] in Lua, and i =
    // 16 wraps to the first scalar in both.
    for (int i = 1; i <= 1000; i++) benchmark::DoNotOptimize(crypto::ecp_mul(w.p, w.s[i % 16], 32));
}

void raw_modmuls(const Raw &w, const crypto::Big &r) {
    crypto::Big a = w.b[2];
    // Each product is the next one's operand, so the calls form a chain and only the final value
    // needs DoNotOptimize. Since a is both output and input, big_modmul has to allow that overlap.
    for (int i = 1; i <= 1000; i++) crypto::big_modmul(a, a, w.b[i % 16], r);
    benchmark::DoNotOptimize(a);
}

crypto::Big order_r() {
    static const uint8_t r[] = {0x73, 0xed, 0xa7, 0x53, 0x29, 0x9d, 0x7d, 0x48, 0x33, 0x39, 0xd8,
                                0x08, 0x09, 0xa1, 0xd8, 0x05, 0x53, 0xbd, 0xa4, 0x02, 0xff, 0xfe,
                                0x5b, 0xfe, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01};
    crypto::Big v;
    crypto::big_from_bytes(v, r, sizeof r);
    return v;
}

void BM_RawAllWork(benchmark::State &state) {
    // The points, scalars and modulus are built before the loop, so their cost stays out of the
    // raw figures, whereas the script runs include their set-up.
    Raw w;
    crypto::Big r = order_r();
    for (auto _ : state) {
        raw_pairings(w);
        raw_g1muls(w);
        raw_modmuls(w, r);
    }
}

void BM_Raw100Pairings(benchmark::State &state) {
    Raw w;
    for (auto _ : state) raw_pairings(w);
}

void BM_Raw1000G1Muls(benchmark::State &state) {
    Raw w;
    for (auto _ : state) raw_g1muls(w);
}

void BM_Raw1000Modmuls(benchmark::State &state) {
    Raw w;
    crypto::Big r = order_r();
    for (auto _ : state) raw_modmuls(w, r);
}

// Each benchmark is repeated five times and only the aggregates, such as mean and deviation, are
// printed.
#define TYPES_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
TYPES_BENCH(BM_ScriptSetupOnly);
TYPES_BENCH(BM_ScriptAllWork);
TYPES_BENCH(BM_RawAllWork);
TYPES_BENCH(BM_Script100Pairings);
TYPES_BENCH(BM_Raw100Pairings);
TYPES_BENCH(BM_Script1000G1Muls);
TYPES_BENCH(BM_Raw1000G1Muls);
TYPES_BENCH(BM_Script1000Modmuls);
TYPES_BENCH(BM_Raw1000Modmuls);

}  // namespace
