// The exported entry points: one complete run each, 0 on success and 1 on failure.
//
// The buffered pair hands the whole result to the caller or nothing: the output buffer is a
// NUL-terminated text from the start, a run whose output did not fit fails, and a failed run
// leaves it empty. An error buffer, when given, takes the call's log lines (the text standard
// error would have shown) from the first one on, so a host learns why a run failed.
#include <algorithm>
#include <cstring>

#include "host/host.h"

namespace {

enum class Kind { Quillscript, Lua };

struct Buffers {
    char *out = nullptr;
    size_t out_len = 0;
    char *err = nullptr;
    size_t err_len = 0;
};

const char *null_if_empty(const char *text) { return text && *text ? text : nullptr; }

void clear_output(const Buffers *buffers) {
    if (buffers && buffers->out && buffers->out_len) buffers->out[0] = '\0';
}

// A buffer missing from the call is a buffer of size zero: the run still writes nothing to
// the process's own descriptors.
void attach(quill_context *ctx, const Buffers &buffers, char *stand_in) {
    ctx->stdout_buf = buffers.out ? buffers.out : stand_in;
    ctx->stdout_len = buffers.out ? buffers.out_len : 0;
    ctx->stderr_buf = buffers.err ? buffers.err : stand_in;
    ctx->stderr_len = buffers.err ? buffers.err_len : 0;
}

// What a failed run had written (`written` bytes) is wiped: the caller gets an empty text.
void wipe_output(const Buffers &buffers, size_t written) {
    if (!buffers.out || !buffers.out_len) return;
    std::memset(buffers.out, 0, std::min(written + 1, buffers.out_len));
}

// Output cut by the buffer, or lost on the way to standard output (already logged then).
bool output_incomplete(const quill_context *ctx, const Buffers *buffers) {
    if (!ctx->stdout_full) return false;
    if (buffers)
        error(nullptr, "Output truncated, run failed: the result does not fit in the output buffer of %zu bytes",
              ctx->stdout_len);
    if (EXITCODE == 0) EXITCODE = 1;
    return true;
}

// The engine's account of a failed contract ("line 4: <statement>: <reason>"), read without
// metamethods and under a protected call.
int push_failure(lua_State *L) {
    lua_pushglobaltable(L);
    lua_pushliteral(L, "QUILL");
    if (lua_rawget(L, -2) != LUA_TTABLE) return 0;
    lua_pushliteral(L, "failure");
    if (lua_rawget(L, -2) != LUA_TSTRING) return 0;
    return 1;
}

// Logged after every other line of the failure, so that it is the one a person reads first.
void log_failure(quill_context *ctx) {
    lua_State *L = ctx->lua;
    int top = lua_gettop(L);
    lua_pushcfunction(L, push_failure);
    if (lua_pcall(L, 0, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
        error(nullptr, "%s", lua_tostring(L, -1));
    lua_settop(L, top);
}

// The call's log lines go to the caller's error buffer while it lasts.
class LogCapture {
public:
    explicit LogCapture(const Buffers *buffers) {
        if (!buffers || !buffers->err || !buffers->err_len) return;
        sink_.buf = buffers->err;
        sink_.len = buffers->err_len;
        previous_ = quillon::host::set_log_buffer(&sink_);
        active_ = true;
    }
    ~LogCapture() {
        if (active_) quillon::host::set_log_buffer(previous_);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

private:
    quillon::host::LogBuffer sink_;
    quillon::host::LogBuffer *previous_ = nullptr;
    bool active_ = false;
};

int run(Kind kind, const char *entry, const char *script, const char *conf, const char *keys,
        const char *data, const Buffers *buffers) {
    clear_output(buffers);
    LogCapture capture(buffers);
    if (!script) {
        error(nullptr, "NULL string as script for %s()", entry);
        return 1;
    }
    if (!*script) {
        error(nullptr, "Empty string as script for %s()", entry);
        return 1;
    }
    quill_context *ctx = quill_init(null_if_empty(conf), null_if_empty(keys), null_if_empty(data));
    if (!ctx || !ctx->lua) {
        error(nullptr, "Initialisation failed.");
        return 1;
    }
    char stand_in[1] = {'\0'};
    if (buffers) attach(ctx, *buffers, stand_in);
    int result = kind == Kind::Lua ? quill_exec_script(ctx, script) : quill_exec_quillscript(ctx, script);
    if (output_incomplete(ctx, buffers) || result != 0) {
        error(nullptr, "Error detected. Execution aborted.");
        if (kind == Kind::Quillscript) log_failure(ctx);
        if (buffers) wipe_output(*buffers, ctx->stdout_pos);
        quill_teardown(ctx);
        return 1;
    }
    func(nullptr, "Quillon operations completed.");
    size_t written = ctx->stdout_pos;
    quill_teardown(ctx);
    if (EXITCODE != 0 && buffers) wipe_output(*buffers, written);  // a finaliser failed at teardown
    return EXITCODE;
}

}  // namespace

extern "C" int quillscript_exec(const char *script, const char *conf, const char *keys, const char *data) {
    return run(Kind::Quillscript, "quillscript_exec", script, conf, keys, data, nullptr);
}

extern "C" int quillon_exec(const char *script, const char *conf, const char *keys, const char *data) {
    return run(Kind::Lua, "quillon_exec", script, conf, keys, data, nullptr);
}

extern "C" int quillscript_exec_tobuf(const char *script, const char *conf, const char *keys, const char *data,
                                      char *stdout_buf, size_t stdout_len, char *stderr_buf, size_t stderr_len) {
    Buffers b{stdout_buf, stdout_len, stderr_buf, stderr_len};
    return run(Kind::Quillscript, "quillscript_exec", script, conf, keys, data, &b);
}

extern "C" int quillon_exec_tobuf(const char *script, const char *conf, const char *keys, const char *data,
                                  char *stdout_buf, size_t stdout_len, char *stderr_buf, size_t stderr_len) {
    Buffers b{stdout_buf, stdout_len, stderr_buf, stderr_len};
    return run(Kind::Lua, "quillon_exec", script, conf, keys, data, &b);
}

extern "C" const char *quillon_version(void) { return QUILLON_VERSION; }
