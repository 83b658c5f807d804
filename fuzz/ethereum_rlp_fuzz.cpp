// RLP and Ethereum transactions from hostile bytes, inside a machine with the whole runtime
// library. Decoding fails with one of the decoder's own messages, or gives a value whose
// encoding is exactly the input (only canonical forms decode); a transaction that decodes
// is checked against a key without an error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

const char kHarness[] =
    "ETH = require('crypto_ethereum')\n"
    "local PK = ECDH.pubgen(O.from_hex(string.rep('46', 32)))\n"
    "local known = { 'Invalid RLP: ', 'Invalid ethereum transaction: ', 'Invalid ethereum number: ' }\n"
    "local function one_of(err)\n"
    "  for _, text in ipairs(known) do if err:find(text, 1, true) then return true end end\n"
    "end\n"
    "function fuzz_rlp(bytes)\n"
    "  local o = #bytes > 0 and O.from_rawlen(bytes, #bytes) or O.new()\n"
    "  local ok, item = pcall(ETH.decodeRLP, o)\n"
    "  if not ok then\n"
    "    assert(one_of(item), 'unexpected failure: ' .. tostring(item))\n"
    "    return\n"
    "  end\n"
    "  assert(ETH.encodeRLP(item) == o, 'the encoding of a decoded value is the input')\n"
    "  local decoded, tx = pcall(ETH.decodeTransaction, o)\n"
    "  if not decoded then\n"
    "    assert(one_of(tx), 'unexpected transaction failure: ' .. tostring(tx))\n"
    "    return\n"
    "  end\n"
    "  local valid = ETH.verifySignatureTransaction(PK, tx)\n"
    "  assert(valid == true or valid == false, 'the check answers')\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return 0;
    lua_State *L = fuzzing::machine(kHarness);
    lua_getglobal(L, "fuzz_rlp");
    lua_pushlstring(L, reinterpret_cast<const char *>(data), size);
    fuzzing::call(L, 1);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
