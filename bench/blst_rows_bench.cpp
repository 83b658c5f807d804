// Our side of the rows that bench/blst/compare.mjs times against blst: the operations a
// BLS signature (public keys in G1, signatures in G2) is made of, through the same curve
// functions the bindings call. Each benchmark is one row; the script runs them one by one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "crypto/pair.h"
#include "crypto/sha2.h"

using namespace quillon::crypto;

namespace {

// A secret key below r and a 32-byte message (the same bytes the script gives blst).
const uint8_t kSecret[32] = {0x5d, 0x05, 0xe6, 0x6b, 0x0b, 0x5c, 0xd8, 0xd1, 0xe6, 0xc4, 0xd8,
                             0xd6, 0xbd, 0x8b, 0x3c, 0xc1, 0xa0, 0xa8, 0xb7, 0xd1, 0xb4, 0xc0,
                             0xb2, 0xd2, 0xe1, 0xf3, 0xa4, 0xc5, 0xd6, 0xe7, 0xf8, 0x09};
const uint8_t kMessage[32] = "the message signed in the rows.";

// The hash to G2 of the BLS scenarios: SHA-512, then try-and-increment with cofactor clearing.
Ecp2 hash_to_g2(const uint8_t* m, size_t len) {
    uint8_t h[64];
    sha512(m, len, h);
    return ecp2_mapit(h, sizeof h);
}

// A hash lies in G2, so the binding multiplies it without the membership test.
Ecp2 sign(const uint8_t* m, size_t len) {
    return ecp2_mul_g2(hash_to_g2(m, len), kSecret, sizeof kSecret);
}

// e(H(m), pk) = e(sig, G) as e(H(m), pk)·e(sig, -G) = 1: both Miller loops side by side,
// one final exponentiation (what the scenarios' pairing checks call).
bool verify(const Ecp& pk, const uint8_t* m, size_t len, const Ecp2& sig) {
    const Ecp2 q[2] = {hash_to_g2(m, len), sig};
    const Ecp p[2] = {pk, ecp_neg(ecp_generator())};
    return fp12_is_one(pair_product(q, p, 2));
}

Ecp public_key() { return ecp_mul(ecp_generator(), kSecret, sizeof kSecret); }

void BM_Verify(benchmark::State& state) {
    Ecp pk = public_key();
    Ecp2 sig = sign(kMessage, sizeof kMessage);
    if (!verify(pk, kMessage, sizeof kMessage, sig)) state.SkipWithError("the signature does not verify");
    for (auto _ : state) benchmark::DoNotOptimize(verify(pk, kMessage, sizeof kMessage, sig));
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMicrosecond);

void BM_Sign(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sign(kMessage, sizeof kMessage));
}
BENCHMARK(BM_Sign)->Unit(benchmark::kMicrosecond);

void BM_G1Mul(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(public_key());
}
BENCHMARK(BM_G1Mul)->Unit(benchmark::kMicrosecond);

void validate(benchmark::State& state, bool compress) {
    uint8_t encoding[kEcpMaxBytes];
    size_t n = ecp_to_bytes(encoding, public_key(), compress);
    if (ecp_validate(encoding, n) != Status::ok) state.SkipWithError("the public key does not validate");
    for (auto _ : state) benchmark::DoNotOptimize(ecp_validate(encoding, n));
}

void BM_G1Validate97(benchmark::State& state) { validate(state, false); }
BENCHMARK(BM_G1Validate97)->Unit(benchmark::kMicrosecond);

void BM_G1Validate49(benchmark::State& state) { validate(state, true); }
BENCHMARK(BM_G1Validate49)->Unit(benchmark::kMicrosecond);

}  // namespace
