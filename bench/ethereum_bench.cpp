// The Ethereum scenario: signing and verifying one transaction, RLP encoding and decoding of
// payloads from 10 KB to 1 MB (one long string, or a list of 32-byte items), and the whole
// example contract. Run from the top folder, where examples/ is (as `make bench` does).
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

// Globals the measured chunks use: the module, a key, a transaction maker, a signed
// transaction, and the payloads.
const char kSetup[] = R"(
ETH = require("crypto_ethereum")
SK = O.from_hex(string.rep("46", 32))
PK = ECDH.pubgen(O.from_hex(string.rep("46", 32)))
function new_tx()
  return { nonce = BIG.new(9), gas_price = BIG.from_decimal("20000000000"), gas_limit = BIG.new(21000),
           to = O.from_hex(string.rep("35", 20)), value = BIG.from_decimal("1000000000000000000"),
           data = O.new(), v = BIG.new(1) }
end
SIGNED = ETH.encodeSignedTransaction(SK, new_tx())
function payloads(size)
  local items = {}
  for i = 1, size // 32 do items[i] = O.random(32) end
  STRING = { O.random(size) }
  LIST = items
  STRING_RLP = ETH.encodeRLP(STRING)
  LIST_RLP = ETH.encodeRLP(LIST)
end
)";

// One interpreter for all iterations: each iteration runs one small chunk in it.
struct Machine {
    quill_context *ctx = nullptr;
    explicit Machine(const std::string &more = "") {
        ctx = quill_init(kSeed.c_str(), nullptr, nullptr);
        if (ctx && (quill_exec_script(ctx, kSetup) != 0 || (!more.empty() && quill_exec_script(ctx, more.c_str()) != 0))) {
            quill_teardown(ctx);
            ctx = nullptr;
        }
    }
    ~Machine() {
        if (ctx) quill_teardown(ctx);
    }
};

void run_chunk(benchmark::State &state, const char *chunk, const std::string &setup = "") {
    Quiet quiet;
    Machine m(setup);
    if (!m.ctx) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        if (quill_exec_script(m.ctx, chunk) != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
}

void BM_SignTransaction(benchmark::State &state) {
    run_chunk(state, "ETH.encodeSignedTransaction(SK, new_tx())");
}
BENCHMARK(BM_SignTransaction)->Unit(benchmark::kMillisecond);

void BM_VerifyTransaction(benchmark::State &state) {
    run_chunk(state, "assert(ETH.verifySignatureTransaction(PK, ETH.decodeTransaction(SIGNED)))");
}
BENCHMARK(BM_VerifyTransaction)->Unit(benchmark::kMillisecond);

// An empty chunk: the cost of running one chunk, included in every figure above and below.
void BM_EmptyChunk(benchmark::State &state) {
    run_chunk(state, "local x = 1");
}
BENCHMARK(BM_EmptyChunk)->Unit(benchmark::kMicrosecond);

void rlp(benchmark::State &state, const char *chunk) {
    run_chunk(state, chunk, "payloads(" + std::to_string(state.range(0)) + ")");
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RlpEncodeString(benchmark::State &state) { rlp(state, "ETH.encodeRLP(STRING)"); }
void BM_RlpDecodeString(benchmark::State &state) { rlp(state, "ETH.decodeRLP(STRING_RLP)"); }
void BM_RlpEncodeList(benchmark::State &state) { rlp(state, "ETH.encodeRLP(LIST)"); }
void BM_RlpDecodeList(benchmark::State &state) { rlp(state, "ETH.decodeRLP(LIST_RLP)"); }
BENCHMARK(BM_RlpEncodeString)->Arg(10240)->Arg(102400)->Arg(1024000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RlpDecodeString)->Arg(10240)->Arg(102400)->Arg(1024000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RlpEncodeList)->Arg(10240)->Arg(102400)->Arg(1024000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RlpDecodeList)->Arg(10240)->Arg(102400)->Arg(1024000)->Unit(benchmark::kMillisecond);

// The example contract from start-up to teardown: a fresh key, its address, a transfer
// signed for a chain and verified.
void BM_ExampleContract(benchmark::State &state) {
    std::string script, data, conf = kSeed;
    if (!read_file("examples/ethereum.qs", script) || !read_file("examples/ethereum_transfer.json", data)) {
        state.SkipWithError("examples/ not found: run from the top folder");
        return;
    }
    Quiet quiet;
    std::vector<char> out(1 << 16), err(1 << 16);
    for (auto _ : state) {
        if (quillscript_exec_tobuf(script.data(), conf.data(), nullptr, data.data(), out.data(), out.size(),
                                   err.data(), err.size()) != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
}
BENCHMARK(BM_ExampleContract)->Unit(benchmark::kMillisecond);

}  // namespace
