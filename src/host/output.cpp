// Output channels and the script's printing functions. With a caller's buffer, `print` and
// `write` fill it and the error-side functions go to the log; without one, everything goes
// straight to descriptors 1 and 2 with unbuffered writes. A buffer, once given, is the only
// place output goes: what does not fit is dropped and the run is marked truncated, never
// written to the host's own descriptors.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "types/value_types.h"

using quillon::host::Priority;

extern "C" int quill_write_out_va(const char *fmt, va_list ap) {
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx || !ctx->stdout_buf) return std::vfprintf(stdout, fmt, ap);
    if (ctx->stdout_full) {
        error(nullptr, "Output buffer full, result data lost");
        return 0;
    }
    size_t room = ctx->stdout_len - ctx->stdout_pos;
    int n = ctx->vsnprintf(ctx->stdout_buf + ctx->stdout_pos, room, fmt, ap);
    if (n < 0) {
        error(nullptr, "Fatal error writing output buffer: %s", std::strerror(errno));
        EXITCODE = -1;
        ctx->stdout_full = 1;  // the result is incomplete, like a truncated one
        return -1;
    }
    // An empty text fits even a buffer of size zero; anything else that leaves no room for
    // its NUL is cut.
    if (n > 0 && static_cast<size_t>(n) >= room) {
        error(nullptr, "Output buffer too small, data truncated: %u bytes (max %u)",
              static_cast<unsigned>(n), static_cast<unsigned>(room));
        ctx->stdout_full = 1;
        ctx->stdout_pos = ctx->stdout_len;
        return n;
    }
    ctx->stdout_pos += static_cast<size_t>(n);
    return n;
}

extern "C" int quill_write_out(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = quill_write_out_va(fmt, ap);
    va_end(ap);
    return n;
}

// Error-side text becomes log entries, debug lines ("QUILL[D]") whatever the verbosity; the
// log is the caller's error buffer when the entry point was given one.
extern "C" int quill_write_err_va(const char *fmt, va_list ap) {
    quillon::host::log_entry(Priority::Verbose, "QUILL", fmt, ap);
    return 0;
}

extern "C" int quill_write_err(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = quill_write_err_va(fmt, ap);
    va_end(ap);
    return n;
}

namespace {

enum class Channel { Out, Err };

// A buffer given by the caller takes the channel's text whatever room is left in it.
bool buffered(const quill_context *ctx, Channel channel) {
    return (channel == Channel::Out ? ctx->stdout_buf : ctx->stderr_buf) != nullptr;
}

// One write; false when it came up short.
bool write_fd(int fd, const char *p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The text of argument i through the global `tostring`, left on the stack.
const char *text_of(lua_State *L, int i, size_t *len) {
    lua_pushvalue(L, -1);  // tostring, kept at the top by the callers
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    const char *s = lua_tolstring(L, -1, len);
    if (!s) luaL_error(L, "'tostring' must return a string to 'print'");
    return s;
}

void print_buffered(lua_State *L, Channel channel, char terminator) {
    int n = lua_gettop(L) - 1;
    for (int i = 1; i <= n; i++) {
        const char *s = text_of(L, i, nullptr);
        const char *fmt = i == 1 ? "%s%c" : "\t%s%c";
        if (channel == Channel::Out) {
            quill_write_out(fmt, s, terminator);
            if (QUILL_CONTEXT->stdout_full) return;  // the rest was reported lost with it
        } else {
            quill_write_err(fmt, s, terminator);
        }
        lua_pop(L, 1);
    }
}

// Output that cannot reach standard output (a full disk, a closed pipe) is lost: the run is
// marked so that it cannot report success.
void output_lost(quill_context *ctx) {
    int err = errno;
    if (ctx->stdout_full) return;
    error(nullptr, "Cannot write the output to standard output: %s", std::strerror(err));
    ctx->stdout_full = 1;
}

void print_unbuffered(lua_State *L, int fd) {
    int n = lua_gettop(L) - 1;
    bool short_write = false;
    for (int i = 1; i <= n; i++) {
        size_t len = 0;
        const char *s = text_of(L, i, &len);
        if (i > 1) write_fd(fd, "\t", 1);
        if (!short_write) short_write = !write_fd(fd, s, len);
        lua_pop(L, 1);
    }
    if (!write_fd(fd, "\n", 1)) short_write = true;
    if (short_write && fd == 1) output_lost(QUILL_CONTEXT);
}

// The arguments' texts joined by tabs, left on the stack (`tostring` is at the top when
// called, above the arguments).
const char *joined_texts(lua_State *L, size_t *len) {
    int tostring = lua_gettop(L);
    int n = tostring - 1;
    luaL_checkstack(L, 2 * n + 2, "too many arguments to print");
    for (int i = 1; i <= n; i++) {
        if (i > 1) lua_pushliteral(L, "\t");
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (lua_type(L, -1) != LUA_TSTRING) luaL_error(L, "'tostring' must return a string to 'print'");
    }
    if (n == 0) lua_pushliteral(L, "");
    else lua_concat(L, 2 * n - 1);
    return lua_tolstring(L, -1, len);
}

enum class Level { Channel, Warning, Notice, Action };

// The error-side functions write log entries, one line format for all of standard error:
// `warn` and `act` follow the verbosity like the log functions of their level, `printerr`
// (the script's own error channel) is always written.
void log_texts(lua_State *L, Level level) {
    size_t len = 0;
    const char *s = joined_texts(L, &len);
    switch (level) {
        case Level::Warning: warning(L, "%.*s", static_cast<int>(len), s); break;
        case Level::Notice: notice(L, "%.*s", static_cast<int>(len), s); break;
        case Level::Action: act(L, "%.*s", static_cast<int>(len), s); break;
        default: quill_write_err("%.*s", static_cast<int>(len), s); break;
    }
}

int print_to(lua_State *L, Channel channel) {
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx)
        lerror(L, "NULL variable in %s",
               channel == Channel::Out ? "lua_print_stdout_tobuf" : "lua_print_stderr_tobuf");
    lua_getglobal(L, "tostring");
    if (buffered(ctx, channel)) print_buffered(L, channel, '\n');
    else if (channel == Channel::Out) print_unbuffered(L, 1);
    else log_texts(L, Level::Channel);
    return 0;
}

int log_to(lua_State *L, Level level) {
    if (!QUILL_CONTEXT) lerror(L, "NULL variable in %s", "lua_print_stderr_tobuf");
    lua_getglobal(L, "tostring");
    log_texts(L, level);
    return 0;
}

int quill_print(lua_State *L) { return print_to(L, Channel::Out); }
int quill_printerr(lua_State *L) { return print_to(L, Channel::Err); }
int quill_warn(lua_State *L) { return log_to(L, Level::Warning); }
int quill_notice(lua_State *L) { return log_to(L, Level::Notice); }
int quill_act(lua_State *L) { return log_to(L, Level::Action); }

int quill_write(lua_State *L) {
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx) lerror(L, "NULL variable in %s", "lua_print_stdout_tobuf");
    if (buffered(ctx, Channel::Out)) {
        lua_getglobal(L, "tostring");
        print_buffered(L, Channel::Out, ' ');
        return 0;
    }
    octet *o = o_arg_or_null(L, 1);
    if (!o) lerror(L, "NULL variable in %s", "quill_write");
    if (!write_fd(1, o->val, static_cast<size_t>(o->len))) output_lost(ctx);
    return 0;
}

int quill_fatal(lua_State *L) { return lua_fatal(L); }

}  // namespace

extern "C" void quill_add_io(lua_State *L) {
    lua_register(L, "print", quill_print);
    lua_register(L, "printerr", quill_printerr);
    lua_register(L, "write", quill_write);
    lua_register(L, "quill_fatal", quill_fatal);
    lua_register(L, "warn", quill_warn);
    lua_register(L, "act", quill_act);
    lua_register(L, "notice", quill_notice);
    if (lua_getglobal(L, "io") == LUA_TTABLE) {
        lua_pushcfunction(L, quill_write);
        lua_setfield(L, -2, "write");
    }
    lua_pop(L, 1);
}
