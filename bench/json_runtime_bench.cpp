// JSON.decode and JSON.encode as a run uses them, inside a machine with the whole runtime
// library: decode reads one JSON object or array and refuses duplicate keys, encode converts
// value types (INSPECT.process) and sorts every object's keys. Documents of nested objects and strings
// from 1 to 16 MiB; the rate should not fall with size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

using namespace benchharness;

namespace {

// Builds DOC, a table whose JSON text is about `size` bytes, and TEXT, that text.
const char kDocument[] =
    "local size = ...\n"
    "local function record(i)\n"
    "  return {\n"
    "    name = 'record number ' .. i .. ' with a plain text value',\n"
    "    note = 'line\\twith \"quotes\" and a newline\\n',\n"
    "    props = { alpha = 'a' .. string.rep('x', 40),\n"
    "              beta = { gamma = 'g' .. i, delta = { 'one', 'two', 'three' } },\n"
    "              count = i, ratio = i / 7 },\n"
    "  }\n"
    "end\n"
    "local doc, i = {}, 0\n"
    "local one = #JSON.raw_encode({ k00000000 = record(1) })\n"
    "local total = 0\n"
    "while total < size do\n"
    "  i = i + 1\n"
    "  doc[string.format('k%08d', i)] = record(i)\n"
    "  total = total + one\n"
    "end\n"
    "DOC = doc\n"
    "TEXT = JSON.encode(doc)\n";

struct Machine {
    Machine(size_t size, const char *keep) : ctx(quill_init("verbose=0", nullptr, nullptr)) {
        if (!ctx) std::abort();
        L = ctx->lua;
        if (luaL_loadstring(L, kDocument) != LUA_OK) std::abort();
        lua_pushinteger(L, static_cast<lua_Integer>(size));
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::abort();
        }
        lua_getglobal(L, "TEXT");
        bytes = lua_rawlen(L, -1);
        lua_pop(L, 1);
        // keep only what the operation reads, as a run would
        lua_pushnil(L);
        lua_setglobal(L, std::strcmp(keep, "TEXT") == 0 ? "DOC" : "TEXT");
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    ~Machine() { quill_teardown(ctx); }

    // JSON[fn](global): one call, result dropped.
    void call(const char *fn, const char *global) {
        lua_getglobal(L, "JSON");
        lua_getfield(L, -1, fn);
        lua_getglobal(L, global);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) std::abort();
        lua_pop(L, 2);
    }

    quill_context *ctx;
    lua_State *L;
    size_t bytes = 0;
};

void run(benchmark::State &state, const char *fn, const char *global) {
    Quiet quiet;
    Machine m(static_cast<size_t>(state.range(0)), global);
    for (auto _ : state) m.call(fn, global);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.bytes));
    state.counters["doc_bytes"] = static_cast<double>(m.bytes);
}

void BM_JsonDecode(benchmark::State &state) { run(state, "decode", "TEXT"); }
void BM_JsonEncode(benchmark::State &state) { run(state, "encode", "DOC"); }

BENCHMARK(BM_JsonDecode)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_JsonEncode)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
