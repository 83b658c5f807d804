// Throughput of the text codecs: hex and base64 over 1 MiB, base58 over 1 KiB (quadratic by
// nature), and a segwit address written and read back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/base58.h"
#include "codecs/base64.h"
#include "codecs/hex.h"
#include "codecs/segwit_addr.h"

namespace {

constexpr size_t MIB = 1 << 20;
constexpr size_t KIB = 1 << 10;

// Linear congruential generator modulo 2^32 from a fixed start, so each run codes the same bytes.
// The top byte is taken because the low bits are poor: multiplier and increment are both odd, so
// the lowest bit of x just alternates.
std::vector<char> random_bytes(size_t n) {
    std::vector<char> v(n);
    uint32_t x = 0x12345678;
    for (auto &b : v) b = static_cast<char>((x = x * 1664525 + 1013904223) >> 24);
    return v;
}

void BM_HexEncode(benchmark::State &state) {
    const auto bytes = random_bytes(MIB);
    // Two digits per byte and one more place for the terminator: 2097153 characters for 1 MiB.
    std::vector<char> text(2 * MIB + 1);
    for (auto _ : state) benchmark::DoNotOptimize(buf2hex(text.data(), bytes.data(), MIB));
    // Counts the binary bytes, not the digits, so that encoding and decoding rates, in hex and in
    // base64, compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MIB));
}

void BM_HexDecode(benchmark::State &state) {
    const auto bytes = random_bytes(MIB);
    std::vector<char> text(2 * MIB + 1), out(MIB);
    buf2hex(text.data(), bytes.data(), MIB);
    // No length is passed, so the end must come from the text itself; the last element of the
    // vector starts as zero.
    for (auto _ : state) benchmark::DoNotOptimize(hex2buf(out.data(), text.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MIB));
}

void BM_Base64Encode(benchmark::State &state) {
    auto bytes = random_bytes(MIB);
    std::vector<char> text(static_cast<size_t>(B64encoded_len(static_cast<int>(MIB))));
    for (auto _ : state) {
        base64_encode(text.data(), reinterpret_cast<const uint8_t *>(bytes.data()), MIB);
        // There is no result to hand to DoNotOptimize here, so the clobber makes the compiler
        // treat the writes as seen.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MIB));
}

void BM_Base64Decode(benchmark::State &state) {
    auto bytes = random_bytes(MIB);
    std::vector<char> text(static_cast<size_t>(B64encoded_len(static_cast<int>(MIB))));
    base64_encode(text.data(), reinterpret_cast<const uint8_t *>(bytes.data()), MIB);
    // Sized from the whole text buffer, terminator place included, and passed as the capacity to
    // base64_decode.
    std::vector<uint8_t> out(static_cast<size_t>(B64decoded_len(static_cast<int>(text.size()))));
    for (auto _ : state) {
        size_t n = base64_decode(out.data(), out.size(), text.data());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MIB));
}

void BM_Base58Encode(benchmark::State &state) {
    const auto bytes = random_bytes(KIB);
    // A byte takes log 256 / log 58, about 1.37, base58 characters: 1 KiB needs at most 1399 and a
    // terminator, well within 2048.
    std::vector<char> text(2 * KIB);
    for (auto _ : state) {
        // Passed by pointer, so it is set again on each pass: a length written back by one call
        // must not become the capacity of the next.
        size_t size = text.size();
        benchmark::DoNotOptimize(b58enc(text.data(), &size, bytes.data(), KIB));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * KIB));
}

void BM_Base58Decode(benchmark::State &state) {
    const auto bytes = random_bytes(KIB);
    std::vector<char> text(2 * KIB);
    size_t size = text.size();
    b58enc(text.data(), &size, bytes.data(), KIB);
    const std::string b58(text.data());
    // One byte per character is enough room, since a base58 character carries less than six bits
    // and a leading '1' stands for one zero byte.
    std::vector<uint8_t> out(b58.size());
    for (auto _ : state) {
        size_t n = out.size();
        benchmark::DoNotOptimize(b58tobin(out.data(), &n, b58.data(), b58.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * KIB));
}

void BM_SegwitRoundTrip(benchmark::State &state) {
    const auto program = random_bytes(32);
    const auto *prog = reinterpret_cast<const uint8_t *>(program.data());
    // Room for the two letters of "bc" and 73 more. This address takes 62 characters: the prefix,
    // the separator, one for the version, 52 for 32 bytes in groups of five bits, and six of
    // checksum.
    char address[2 + 73];
    for (auto _ : state) {
        segwit_addr_encode(address, "bc", 1, prog, 32);
        int version;
        // 40 bytes is the longest witness program the segwit address format allows, though 32 come
        // back here.
        uint8_t back[40];
        size_t len;
        benchmark::DoNotOptimize(segwit_addr_decode(&version, back, &len, "bc", address));
    }
}

}  // namespace

BENCHMARK(BM_HexEncode);
BENCHMARK(BM_HexDecode);
BENCHMARK(BM_Base64Encode);
BENCHMARK(BM_Base64Decode);
BENCHMARK(BM_Base58Encode);
BENCHMARK(BM_Base58Decode);
BENCHMARK(BM_SegwitRoundTrip);
