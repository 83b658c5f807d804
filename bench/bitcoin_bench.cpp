// Bitcoin transactions built from N unspent outputs, signed and serialised: one whole contract
// run each (start-up, inputs, the When statements, output), and the same work as a Lua script
// without the contract engine. The time should grow linearly with N.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "quillon.h"

using namespace benchharness;

namespace {

const std::string kConf = "verbose=0,rngseed=hex:" + std::string(128, '0');
const char kKeys[] = R"({"Alice":{"keys":{"testnet":"cRH7KEhW8ytgG7RbK18i5cAG2FesdjNUKMbtDgNiyVvtgTzdB22n"}}})";
const char kOwn[] = "tb1q9dyjhq6q7pm4t27ywy284uqza43us5pxjtmnvy";
const char kContract[] = R"(rule check version 2.0.0
Scenario 'bitcoin': pay from N unspent outputs
Given I am 'Alice'
and I have my 'keys'
and I have a 'testnet address' named 'recipient'
and I have a 'satoshi amount'
and I have a 'satoshi fee'
and I have a 'testnet unspent'
When I create the testnet transaction
and I sign the testnet transaction
and I create the testnet raw transaction
Then print the 'testnet raw transaction' as 'hex'
)";

// N outputs of 0.001 bitcoin each, all of them needed for the amount.
std::string unspent_data(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) {
        char txid[65];
        std::snprintf(txid, sizeof txid, "%064x", i + 1);
        list += std::string(i ? "," : "") + R"({"address":")" + kOwn + R"(","amount":"0.001","txid":")" +
                txid + R"(","vout":)" + std::to_string(i) + "}";
    }
    long amount = 100000L * n - 1000;
    return R"({"recipient":"tb1qaj36dd0zv60f37jm2yc3p5fp4r5jl48ql5tkxv","satoshi_amount":")" +
           std::to_string(amount - 500) + R"(","satoshi_fee":"1000","testnet_unspent":[)" + list + "]}";
}

void BM_BitcoinTransactionContract(benchmark::State &state) {
    int n = static_cast<int>(state.range(0));
    std::string script = kContract, conf = kConf, keys = kKeys, data = unspent_data(n);
    std::vector<char> out(1 << 20), err(1 << 16);
    Quiet quiet;
    for (auto _ : state) {
        if (quillscript_exec_tobuf(script.data(), conf.data(), keys.data(), data.data(), out.data(),
                                   out.size(), err.data(), err.size()) != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
    state.counters["inputs"] = n;
}
BENCHMARK(BM_BitcoinTransactionContract)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// Build, sign and serialise with the BTC functions, repeated inside one run so that the
// start-up is not in the figure: the time per transaction is the total over the repetitions.
void BM_BitcoinTransactionLua(benchmark::State &state) {
    int n = static_cast<int>(state.range(0));
    std::string script =
        "local sk = BTC.wif_to_sk(O.from_base58('cRH7KEhW8ytgG7RbK18i5cAG2FesdjNUKMbtDgNiyVvtgTzdB22n'))\n"
        "local own = O.from_segwit('" + std::string(kOwn) + "')\n"
        "local to = O.from_segwit('tb1qaj36dd0zv60f37jm2yc3p5fp4r5jl48ql5tkxv')\n"
        "local unspent = {}\n"
        "for i = 1, " + std::to_string(n) + " do\n"
        "  unspent[i] = { address = own, amount = BIG.from_decimal('100000'),\n"
        "                 txid = O.from_hex(string.format('%064x', i)), vout = i - 1 }\n"
        "end\n"
        "for _ = 1, 10 do\n"
        "  local tx = BTC.build_tx_from_unspent(unspent, to, BIG.from_decimal('" +
        std::to_string(100000L * n - 1500) + "'), BIG.from_decimal('1000'))\n"
        "  tx.witness = BTC.build_witness(tx, sk)\n"
        "  assert(#BTC.build_raw_transaction(tx) > 0)\n"
        "end\n";
    std::string conf = kConf;
    std::vector<char> out(4096), err(1 << 16);
    Quiet quiet;
    for (auto _ : state) {
        if (quillon_exec_tobuf(script.data(), conf.data(), nullptr, nullptr, out.data(), out.size(),
                               err.data(), err.size()) != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
    state.counters["inputs"] = n;
    state.counters["transactions"] = 10;
}
BENCHMARK(BM_BitcoinTransactionLua)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
