// Timings of the BLS12-381 operations scripts use most.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "crypto/pair.h"

using namespace quillon::crypto;

namespace {

// A fixed 255-bit scalar below r (as scripts draw them) and a 64-byte hash.
const uint8_t kScalar[32] = {0x5d, 0x05, 0xe6, 0x6b, 0x0b, 0x5c, 0xd8, 0xd1, 0xe6, 0xc4, 0xd8,
                             0xd6, 0xbd, 0x8b, 0x3c, 0xc1, 0xa0, 0xa8, 0xb7, 0xd1, 0xb4, 0xc0,
                             0xb2, 0xd2, 0xe1, 0xf3, 0xa4, 0xc5, 0xd6, 0xe7, 0xf8, 0x09};

// Fills 64 bytes with a repeatable pattern modulo 256, standing in for a hash; the seed shifts the
// start so that benchmarks get different points. Seed 1 gives 131, 160, 189, 218, 247 and then 276
// - 256 = 20.
std::vector<uint8_t> hash_input(uint8_t seed) {
    std::vector<uint8_t> h(64);
    for (size_t i = 0; i < h.size(); i++) h[i] = uint8_t(seed * 131 + i * 29);
    return h;
}

void BM_FpMul(benchmark::State& state) {
    // The generator's coordinates serve as two full-size field elements. Writing the product back
    // to a makes each multiplication wait for the last, so the loop measures latency.
    Fp a = ecp_generator().x, b = ecp_generator().y;
    for (auto _ : state) {
        a = fp_mul(a, b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_FpMul);

void BM_Fp12Mul(benchmark::State& state) {
    // A pairing value fills the twelve coefficients with realistic data, which a small constant
    // would not. With b = a^2, the loop walks through a^3, a^5, a^7 and so on.
    Fp12 a = pair(ecp2_generator(), ecp_generator());
    Fp12 b = fp12_sqr(a);
    for (auto _ : state) {
        a = fp12_mul(a, b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Fp12Mul);

void BM_Fp12Sqr(benchmark::State& state) {
    Fp12 a = pair(ecp2_generator(), ecp_generator());
    for (auto _ : state) {
        // Squares its own result, so the passes form a dependent chain as in BM_FpMul.
        a = fp12_sqr(a);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Fp12Sqr);

void BM_G1Mul(benchmark::State& state) {
    Ecp g = ecp_generator();
    for (auto _ : state) benchmark::DoNotOptimize(ecp_mul(g, kScalar, sizeof kScalar));
}
BENCHMARK(BM_G1Mul)->Unit(benchmark::kMicrosecond);

// The same scalar as a 48-byte big-endian number (how a 384-bit integer arrives).
void BM_G1Mul48Bytes(benchmark::State& state) {
    uint8_t e[48] = {0};
    // Big-endian, so the padding goes in front: e[0] to e[15] stay zero, e[16] is 0x5d and e[47]
    // is 0x09. The value equals kScalar, and the gap to BM_G1Mul is the price of the longer
    // encoding.
    for (int i = 0; i < 32; i++) e[16 + i] = kScalar[i];
    Ecp g = ecp_generator();
    for (auto _ : state) benchmark::DoNotOptimize(ecp_mul(g, e, sizeof e));
}
BENCHMARK(BM_G1Mul48Bytes)->Unit(benchmark::kMicrosecond);

void BM_G2Mul(benchmark::State& state) {
    Ecp2 g = ecp2_generator();
    // The general multiplication, membership test included; BM_G2MulMember shows the cost without
    // it.
    for (auto _ : state) benchmark::DoNotOptimize(ecp2_mul(g, kScalar, sizeof kScalar));
}
BENCHMARK(BM_G2Mul)->Unit(benchmark::kMicrosecond);

// A point known to lie in G2 (a hash): without the membership test.
void BM_G2MulMember(benchmark::State& state) {
    auto h = hash_input(3);
    Ecp2 q = ecp2_mapit(h.data(), h.size());
    for (auto _ : state) benchmark::DoNotOptimize(ecp2_mul_g2(q, kScalar, sizeof kScalar));
}
BENCHMARK(BM_G2MulMember)->Unit(benchmark::kMicrosecond);

void BM_EcpMapit(benchmark::State& state) {
    auto h = hash_input(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ecp_mapit(h.data(), h.size()));
        // Gives the next pass another input. The byte wraps, so the loop cycles through 256 inputs
        // and the figure is an average, not the cost of one lucky or unlucky hash.
        h[5]++;
    }
}
BENCHMARK(BM_EcpMapit)->Unit(benchmark::kMicrosecond);

void BM_Ecp2Mapit(benchmark::State& state) {
    auto h = hash_input(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ecp2_mapit(h.data(), h.size()));
        // Matters for try-and-increment, where the number of attempts depends on the input.
        h[5]++;
    }
}
BENCHMARK(BM_Ecp2Mapit)->Unit(benchmark::kMicrosecond);

void BM_MillerLoop(benchmark::State& state) {
    Ecp2 q = ecp2_generator();
    Ecp p = ecp_generator();
    for (auto _ : state) benchmark::DoNotOptimize(miller_loop(q, p));
}
BENCHMARK(BM_MillerLoop)->Unit(benchmark::kMicrosecond);

void BM_FinalExp(benchmark::State& state) {
    // The input is a real Miller loop value, computed before timing starts. BM_MillerLoop and this
    // row together should come close to BM_Pairing.
    Fp12 f = miller_loop(ecp2_generator(), ecp_generator());
    for (auto _ : state) benchmark::DoNotOptimize(final_exp(f));
}
BENCHMARK(BM_FinalExp)->Unit(benchmark::kMicrosecond);

void BM_Pairing(benchmark::State& state) {
    Ecp2 q = ecp2_generator();
    Ecp p = ecp_generator();
    for (auto _ : state) benchmark::DoNotOptimize(pair(q, p));
}
BENCHMARK(BM_Pairing)->Unit(benchmark::kMicrosecond);

// e(P1, Q1)·e(P2, Q2): the loops side by side, one final exponentiation.
void BM_PairProduct2(benchmark::State& state) {
    auto h = hash_input(4);
    // One hashed point and one generator, paired below with a generator and a negated generator:
    // the shape of a signature check. The product is timed, not compared with one.
    const Ecp2 q[2] = {ecp2_mapit(h.data(), h.size()), ecp2_generator()};
    const Ecp p[2] = {ecp_generator(), ecp_neg(ecp_generator())};
    for (auto _ : state) benchmark::DoNotOptimize(pair_product(q, p, 2));
}
BENCHMARK(BM_PairProduct2)->Unit(benchmark::kMicrosecond);

void BM_GtPow(benchmark::State& state) {
    // The base must lie in the pairing's target group, so it is taken from a pairing and not made
    // up.
    Fp12 e = pair(ecp2_generator(), ecp_generator());
    for (auto _ : state) benchmark::DoNotOptimize(gt_pow(e, kScalar, sizeof kScalar));
}
BENCHMARK(BM_GtPow)->Unit(benchmark::kMicrosecond);

}  // namespace
