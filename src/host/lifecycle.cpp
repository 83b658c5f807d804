// One run: quill_init builds the context and the interpreter, one quill_exec_* runs the
// script, quill_teardown frees everything.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

#include "build_info.h"
#include "codecs/hex.h"
#include "host/host.h"
#include "types/value_types.h"

using namespace quillon::host;

namespace {

constexpr size_t kWrapperArea = 16384;

// The contract as the wrapper shows it in CODE, for diagnostics. Its formatted size also
// bounds the contracts accepted.
const char kWrapperShown[] =
    "local _res, _err\n"
    "_res, _err = pcall( function() QUILL:begin() end)\n"
    "if not _res then exitcode(1) QUILL.OK = false error('INIT: '.._err,2) end\n"
    "_res, _err = pcall( function() QUILL:parse([[\n"
    "%s\n"
    "]]) end)\n"
    "if not _res then exitcode(1) QUILL.OK = false error('PARSE: '.._err,2) end\n"
    "_res, _err = pcall( function() QUILL:run() end)\n"
    "if not _res then exitcode(1) QUILL.OK = false error('EXEC: '.._err,2) end\n";

// The chunk that runs: the contract arrives as its argument, never as source text, so no
// contract can close a string and inject code.
const char kWrapperChunk[] =
    "local _contract, _res, _err = ...\n"
    "_res, _err = pcall( function() QUILL:begin() end)\n"
    "if not _res then exitcode(1) QUILL.OK = false error('INIT: '.._err,2) end\n"
    "_res, _err = pcall( function() QUILL:parse(_contract) end)\n"
    "if not _res then exitcode(1) QUILL.OK = false error('PARSE: '.._err,2) end\n"
    "_res, _err = pcall( function() QUILL:run() end)\n"
    "if not _res then exitcode(1) QUILL.OK = false error('EXEC: '.._err,2) end\n";

int quill_lua_panic(lua_State *L) {
    const char *msg = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", msg ? msg : "?");
    std::fflush(stderr);
    return 0;
}

const char *error_text(lua_State *L) {
    const char *msg = lua_tostring(L, -1);
    return msg ? msg : "(error object is not a string)";
}

// Runs fn(L) under a protected call, with `data` as a light userdata argument, so that a
// memory error while declaring globals fails the run instead of ending the process.
int protect(lua_State *L, lua_CFunction fn, const void *data) {
    lua_pushcfunction(L, fn);
    lua_pushlightuserdata(L, const_cast<void *>(data));
    return lua_pcall(L, 1, 0, 0);
}

// The last collections run the finalisers a script set, and one of them may raise: nothing
// could catch that any more, so the teardown runs them protected, logs the error and fails the
// run, as for any error that reaches the host.
int collect_all(lua_State *L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

struct Global {
    const char *name;
    const char *value;
};

int set_global(lua_State *L) {
    auto *g = static_cast<const Global *>(lua_touserdata(L, 1));
    quill_setenv(L, g->name, g->value);
    return 0;
}

int declare(lua_State *L, const char *name, const char *value) {
    Global g{name, value};
    return protect(L, set_global, &g);
}

int set_debug(lua_State *L) {
    lua_pushinteger(L, *static_cast<const int *>(lua_touserdata(L, 1)));
    lua_setglobal(L, "DEBUG");
    return 0;
}

int set_rngseed(lua_State *L) {
    auto *ctx = static_cast<const quill_context *>(lua_touserdata(L, 1));
    push_buffer_to_octet(L, reinterpret_cast<const char *>(ctx->random_seed), sizeof ctx->random_seed);
    lua_setglobal(L, "RNGSEED");
    return 0;
}

int quill_init_pmain(lua_State *L) {
    quill_setenv(L, "VERSION", QUILLON_BUILD_VERSION);
    act(L, "Release version: %s", QUILLON_BUILD_VERSION);
    quill_setenv(L, "COMMIT", QUILLON_BUILD_COMMIT);
    act(L, "Build commit hash: %s", QUILLON_BUILD_COMMIT);
    quill_setenv(L, "BRANCH", QUILLON_BUILD_BRANCH);
    func(L, "Build branch: %s", QUILLON_BUILD_BRANCH);
    quill_setenv(L, "ARCH", QUILLON_BUILD_ARCH);
    func(L, "Build architecture: %s", QUILLON_BUILD_ARCH);
    quill_setenv(L, "MAKETARGET", QUILLON_BUILD_TARGET);
    func(L, "Build target: %s", QUILLON_BUILD_TARGET);
    quill_setenv(L, "CFLAGS", QUILLON_BUILD_CFLAGS);
    func(L, "Build CFLAGS: %s", QUILLON_BUILD_CFLAGS);

    open_libraries(L);
    quill_add_io(L);
    add_parse_functions(L);
    quill_add_random(L);
    quill_require_override(L, 0);

    // Start-up makes little garbage: incremental steps while it loads would only mark the
    // runtime it is building. A failed allocation still collects (the interpreter's emergency
    // collection runs whether or not the collector is stopped).
    lua_gc(L, LUA_GCSTOP, 0);
    if (!quill_lua_init(L)) {
        error(L, "%s: %s", "quill_init_pmain", "initialisation of lua scripts failed");
        return luaL_error(L, "initialisation of lua scripts failed");
    }
    lua_gc(L, LUA_GCRESTART, 0);
    return 0;
}

const char *startup_failure(int status) {
    switch (status) {
        case LUA_ERRRUN: return "Runtime error at initialization";
        case LUA_ERRMEM: return "Memory allocation error at initalization";
        case LUA_ERRERR: return "Error handler fault at initalization";
        default: return "Unknown error at initalization";
    }
}

Run *run_of(quill_context *ctx) { return reinterpret_cast<Run *>(ctx); }

void free_run(Run *run) {
    run->~Run();
    std::memset(static_cast<void *>(run), 0, sizeof *run);
    quill_memory_free(run);
}

// Frees whatever a failed quill_init had built: a failed start never leaks nor leaves a
// current context behind.
quill_context *abandon(quill_context *ctx) {
    report_exceeded(*run_of(ctx));
    if (ctx->lua) lua_close(ctx->lua);
    rng_free(ctx->random_generator);
    if (QUILL_CONTEXT == ctx) QUILL_CONTEXT = nullptr;
    free_run(run_of(ctx));
    clear_seed_text();
    clear_configured_limits();
    return nullptr;
}

void take_configured_seed(quill_context *ctx) {
    const char *text = seed_text();
    if (!*text) {
        func(nullptr, "RNG seed not found in configuration");
        return;
    }
    std::memset(ctx->random_seed, 0, sizeof ctx->random_seed);
    ctx->random_external = 1;
    int n = hex2buf(reinterpret_cast<char *>(ctx->random_seed), text);
    func(nullptr, "RNG seed converted from hex to %u bytes", static_cast<unsigned>(n));
    clear_seed_text();
}

bool usable(const quill_context *ctx, const char *caller) {
    if (!ctx) {
        error(nullptr, "%s: Quillon context is NULL.", caller);
        return false;
    }
    if (!ctx->lua) {
        error(nullptr, "%s: Quillon context not initialised.", caller);
        return false;
    }
    return true;
}

struct Chunk {
    const char *code;     // declared as CODE
    const char *chunk;    // loaded and called
    const char *argument; // passed to the chunk, or NULL
};

int run_chunk(lua_State *L) {
    auto *run = static_cast<const Chunk *>(lua_touserdata(L, 1));
    lua_pushstring(L, run->code);
    lua_setglobal(L, "CODE");
    if (luaL_loadbufferx(L, run->chunk, std::strlen(run->chunk), run->chunk, "t") != LUA_OK)
        return lua_error(L);
    int nargs = 0;
    if (run->argument) {
        lua_pushstring(L, run->argument);
        lua_pushliteral(L, "\n");
        lua_concat(L, 2);
        nargs = 1;
    }
    lua_call(L, nargs, LUA_MULTRET);
    return 0;
}

// An error that reaches the host always fails the run: an exit code of 0 set by the script
// before it failed becomes 1, any other code set by the script is kept. A run stopped by a
// limit shows the limit's message, whatever error value it unwound with, and exits with 1.
int fail_run(quill_context *ctx) {
    lua_State *L = ctx->lua;
    if (report_exceeded(*run_of(ctx))) {
        EXITCODE = 1;
    } else {
        error(L, "ERROR:");
        error(L, "%s", error_text(L));
        if (EXITCODE == 0) EXITCODE = 1;
    }
    lua_pop(L, 1);
    error(L, "Execution aborted");
    return EXITCODE;
}

// A limit exceeded under a pcall that the script ended after: the run fails all the same.
int fail_if_exceeded(quill_context *ctx) {
    if (!report_exceeded(*run_of(ctx))) return 0;
    EXITCODE = 1;
    error(ctx->lua, "Execution aborted");
    return 1;
}

}  // namespace

extern "C" quill_context *quill_init(const char *conf, const char *keys, const char *data) {
    EXITCODE = 1;
    clear_seed_text();
    clear_configured_limits();
    void *block = quill_memory_alloc(sizeof(Run));
    if (!block) {
        error(nullptr, "%s: %s", "quill_init", "cannot allocate the run context");
        return nullptr;
    }
    std::memset(block, 0, sizeof(Run));
    Run *run = new (block) Run{};
    quill_context *ctx = &run->ctx;
    ctx->debuglevel = 2;
    QUILL_CONTEXT = ctx;

    if (conf && !quill_conf_parse(ctx, conf)) {
        error(nullptr, "Fatal error");
        return abandon(ctx);
    }
    run->limits = configured_limits();
    clear_configured_limits();
    select_formatters(ctx);
    take_configured_seed(ctx);
    ctx->random_generator = rng_alloc(ctx);
    if (!ctx->random_generator) return abandon(ctx);

    lua_State *L = new_interpreter(*run);
    if (!L) {
        report_exceeded(*run);
        error(nullptr, "%s: %s", "quill_init", "Lua newstate creation failed");
        return abandon(ctx);
    }
    ctx->lua = L;
    lua_atpanic(L, quill_lua_panic);
    if (protect(L, set_debug, &ctx->debuglevel) != LUA_OK) {
        error(L, "%s: %s\n    %s", "quill_init", startup_failure(LUA_ERRMEM), error_text(L));
        return abandon(ctx);
    }

    lua_pushcfunction(L, quill_init_pmain);
    int status = lua_pcall(L, 0, 0, 0);
    if (status != LUA_OK) {
        report_exceeded(*run);
        error(L, "%s: %s\n    %s", "quill_init", startup_failure(status), error_text(L));
        return abandon(ctx);
    }
    // The two collections make the logged figure exact; where the line is not shown they
    // would only cost every run their time.
    if (ctx->debuglevel >= 2) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        act(L, "Memory in use: %u KB", static_cast<unsigned>(lua_gc(L, LUA_GCCOUNT, 0)));
    }

    if (protect(L, set_rngseed, ctx) != LUA_OK) {
        error(L, "%s: %s\n    %s", "quill_init", startup_failure(LUA_ERRMEM), error_text(L));
        return abandon(ctx);
    }
    for (auto [name, value] : {std::pair{"DATA", data}, std::pair{"KEYS", keys}}) {
        if (!value) continue;
        func(L, "declaring global: %s", name);
        if (declare(L, name, value) != LUA_OK) {
            error(L, "%s: %s\n    %s", "quill_init", startup_failure(LUA_ERRMEM), error_text(L));
            return abandon(ctx);
        }
    }
    return ctx;
}

extern "C" int quill_exec_quillscript(quill_context *ctx, const char *script) {
    if (!usable(ctx, "quill_exec_quillscript")) return 1;
    lua_State *L = ctx->lua;
    if (!script) script = "";
    char *area = static_cast<char *>(quill_memory_alloc(kWrapperArea));
    if (!area) {
        error(L, "%s: cannot allocate the wrapper area", "quill_exec_quillscript");
        EXITCODE = 1;
        return 1;
    }
    int n = ctx->snprintf(area, kWrapperArea - 1, kWrapperShown, script);
    if (n < 0 || static_cast<size_t>(n) >= kWrapperArea - 1) {
        error(L, "ERROR:");
        error(L, "Quillscript too long: %d characters with its wrapper (max %u)", n,
              static_cast<unsigned>(kWrapperArea - 2));
        quill_memory_free(area);
        EXITCODE = 1;
        error(L, "Execution aborted");
        return EXITCODE;
    }
    Chunk chunk{area, kWrapperChunk, script};
    int status = protect(L, run_chunk, &chunk);
    quill_memory_free(area);
    if (status != LUA_OK) return fail_run(ctx);
    if (fail_if_exceeded(ctx)) return EXITCODE;
    if (EXITCODE != 0) error(L, "Execution aborted");
    else notice(L, "Script successfully executed");
    return EXITCODE;
}

extern "C" int quill_exec_script(quill_context *ctx, const char *script) {
    if (!usable(ctx, "quill_exec_script")) return 1;
    lua_State *L = ctx->lua;
    if (!script) script = "";
    Chunk chunk{script, script, nullptr};
    if (protect(L, run_chunk, &chunk) != LUA_OK) return fail_run(ctx);
    if (fail_if_exceeded(ctx)) return EXITCODE;
    EXITCODE = 0;
    notice(L, "Script successfully executed");
    return 0;
}

extern "C" void quill_teardown(quill_context *ctx) {
    if (!ctx) return;
    notice(nullptr, "Quillon teardown.");
    act(nullptr, "Memory used: %u KB",
        ctx->lua ? static_cast<unsigned>(lua_gc(ctx->lua, LUA_GCCOUNT, 0)) : 0u);
    if (ctx->lua) {
        func(nullptr, "lua gc and close...");
        if (may_hold_script_finalisers(ctx->lua) && protect(ctx->lua, collect_all, nullptr) != LUA_OK) {
            error(nullptr, "%s: %s", "quill_teardown", error_text(ctx->lua));
            lua_pop(ctx->lua, 1);
            EXITCODE = 1;
        }
        lua_close(ctx->lua);
        ctx->lua = nullptr;
    }
    // A finaliser stopped by a limit fails the run, as one that raises does.
    if (report_exceeded(*run_of(ctx))) EXITCODE = 1;
    // Freed after the interpreter, whose finalisers may still draw from it.
    rng_free(ctx->random_generator);
    func(nullptr, "finally free Quill context");
    if (QUILL_CONTEXT == ctx) QUILL_CONTEXT = nullptr;
    free_run(run_of(ctx));
}
