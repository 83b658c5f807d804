// The exported entry points: one complete run each, 0 on success and 1 on failure.
#include "host.h"

namespace {

// Runs one script from start to finish for four C entry points, which differ only in the script
// language and in whether the caller supplies output buffers. Each call passes through run(),
// which rejects a null or empty script before creating a context, attaches the buffers, executes
// and tears the context down.
enum class Kind { Quillscript, Lua };

// The field order matters: the _tobuf functions fill this by position.
struct Buffers {
    char *out = nullptr;
    size_t out_len = 0;
    char *err = nullptr;
    size_t err_len = 0;
};

// Null is tested before the dereference, so null and "" both reach quill_init as null.
const char *null_if_empty(const char *text) { return text && *text ? text : nullptr; }

int run(Kind kind, const char *entry, const char *script, const char *conf, const char *keys,
        const char *data, const Buffers *buffers) {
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
    // The buffers can be attached only once quill_init has returned a context; they stay the
    // caller's memory and must outlive the run.
    if (buffers) {
        ctx->stdout_buf = buffers->out;
        ctx->stdout_len = buffers->out_len;
        ctx->stderr_buf = buffers->err;
        ctx->stderr_len = buffers->err_len;
        // A run that prints nothing leaves an empty text, never what the buffer held before.
        if (ctx->stdout_buf && ctx->stdout_len) ctx->stdout_buf[0] = '\0';
    }
    int result = kind == Kind::Lua ? quill_exec_script(ctx, script) : quill_exec_quillscript(ctx, script);
    // Any nonzero result becomes 1 for the caller, so a result of 5 also returns 1.
    if (result != 0) {
        error(nullptr, "Error detected. Execution aborted.");
        quill_teardown(ctx);
        return 1;
    }
    func(nullptr, "Quillon operations completed.");
    quill_teardown(ctx);
    // Read after teardown, so a change to EXITCODE made during teardown counts too.
    return EXITCODE;
}

}  // namespace

extern "C" int quillscript_exec(char *script, char *conf, char *keys, char *data) {
    return run(Kind::Quillscript, "quillscript_exec", script, conf, keys, data, nullptr);
}

extern "C" int quillon_exec(char *script, char *conf, char *keys, char *data) {
    return run(Kind::Lua, "quillon_exec", script, conf, keys, data, nullptr);
}

extern "C" int quillscript_exec_tobuf(char *script, char *conf, char *keys, char *data, char *stdout_buf,
                                      size_t stdout_len, char *stderr_buf, size_t stderr_len) {
    // A local is enough, because run() copies the pointers and lengths and finishes before this
    // returns.
    Buffers b{stdout_buf, stdout_len, stderr_buf, stderr_len};
    return run(Kind::Quillscript, "quillscript_exec", script, conf, keys, data, &b);
}

extern "C" int quillon_exec_tobuf(char *script, char *conf, char *keys, char *data, char *stdout_buf,
                                  size_t stdout_len, char *stderr_buf, size_t stderr_len) {
    Buffers b{stdout_buf, stdout_len, stderr_buf, stderr_len};
    return run(Kind::Lua, "quillon_exec", script, conf, keys, data, &b);
}
