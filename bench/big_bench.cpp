// Cost of the big-number routines behind the scripts' BIG operations, for reference
// against the binding overhead measured later.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "crypto/big.h"
#include "crypto/big_modular.h"
#include "crypto/big_random.h"
#include "crypto/csprng.h"

using namespace quillon::crypto;

namespace {

// Takes two hex digits per byte, the first pair into bytes[0]: 64 digits give 32 bytes, 96 give
// 48. The width in %2x stops sscanf from reading the rest of the text as one number. An odd last
// digit is dropped by the division, and the text may hold at most 2 * kBigBytes digits.
Big from_hex(const char* hex) {
    uint8_t bytes[kBigBytes] = {};
    const size_t n = std::strlen(hex) / 2;
    for (size_t i = 0; i < n; i++) {
        unsigned v;
        std::sscanf(hex + 2 * i, "%2x", &v);
        bytes[i] = uint8_t(v);
    }
    Big r;
    (void)big_from_bytes(r, bytes, n);
    return r;
}

// Built before main runs, so decoding stays out of the timings; 255 bits here, 381 bits for kP.
const Big kR = from_hex("73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001");
const Big kP = from_hex(
    "1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaab");

// The seed is the bytes 0 to 63, so the operands repeat from run to run and figures can be
// compared.
Csprng seeded() {
    uint8_t seed[64];
    for (int i = 0; i < 64; i++) seed[i] = uint8_t(i);
    Csprng rng;
    rand_seed(rng, seed, sizeof seed);
    return rng;
}

void BM_ModmulR(benchmark::State& state) {
    Csprng rng = seeded();
    Big a, b, r;
    (void)big_randomnum(a, kR, rng);
    (void)big_randomnum(b, kR, rng);
    for (auto _ : state) {
        (void)big_modmul(r, a, b, kR);
        benchmark::DoNotOptimize(r);
        a.w[0] ^= r.w[0] & 1;  // keep the inputs moving
    }
}
BENCHMARK(BM_ModmulR);

void BM_ModmulP(benchmark::State& state) {
    Csprng rng = seeded();
    Big a, b, r;
    (void)big_randomnum(a, kP, rng);
    (void)big_randomnum(b, kP, rng);
    for (auto _ : state) {
        (void)big_modmul(r, a, b, kP);
        benchmark::DoNotOptimize(r);
        // Flipping at most the lowest bit ties a product to the one before it, so successive calls
        // cannot simply overlap in the processor.
        a.w[0] ^= r.w[0] & 1;
    }
}
BENCHMARK(BM_ModmulP);

void BM_InvmodpR(benchmark::State& state) {
    Csprng rng = seeded();
    Big a, r;
    (void)big_randomnum(a, kR, rng);
    for (auto _ : state) {
        (void)big_invmodp(r, a, kR);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_InvmodpR);

void BM_InvmodpP(benchmark::State& state) {
    Csprng rng = seeded();
    Big a, r;
    (void)big_randomnum(a, kP, rng);
    for (auto _ : state) {
        (void)big_invmodp(r, a, kP);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_InvmodpP);

void BM_RandomnumR(benchmark::State& state) {
    Csprng rng = seeded();
    Big r;
    // One generator serves the whole loop: the figure averages over successive draws and includes
    // the cost of the random bytes.
    for (auto _ : state) {
        (void)big_randomnum(r, kR, rng);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RandomnumR);

void BM_MontyP(benchmark::State& state) {
    Csprng rng = seeded();
    Big a, b, r;
    (void)big_randomnum(a, kP, rng);
    (void)big_randomnum(b, kP, rng);
    DBig d;
    // Multiplied once ahead of the loop, so the figure covers big_monty alone; BM_ModmulP gives a
    // whole modular product.
    big_mul(d, a, b);
    for (auto _ : state) {
        big_monty(r, d, kP);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MontyP);

}  // namespace
