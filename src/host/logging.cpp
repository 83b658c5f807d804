// Leveled logging. Without the platform log, each entry goes to standard error with the tag
// and the level's letter before every line of it, e.g. "QUILL[W] text". The letters name our
// levels: E error, W warning, N notice, A action, D debug.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"

extern "C" {
// Per thread: each thread's run has its own (see quillon.h).
QUILLON_THREAD_LOCAL quill_context *QUILL_CONTEXT = nullptr;
QUILLON_THREAD_LOCAL int EXITCODE = 1;

const char ANSI_RED[] = "\x1b[1;31m";
const char ANSI_GREEN[] = "\x1b[1;32m";
const char ANSI_YELLOW[] = "\x1b[1;33m";
const char ANSI_BLUE[] = "\x1b[1;34m";
const char ANSI_MAGENTA[] = "\x1b[35m";
const char ANSI_CYAN[] = "\x1b[36m";
const char ANSI_RESET[] = "\x1b[0m";
}

namespace quillon::host {

namespace {

char priority_letter(Priority p) {
    switch (p) {
        case Priority::Error: return 'E';
        case Priority::Warn: return 'W';
        case Priority::Info: return 'N';
        case Priority::Debug: return 'A';
        default: return 'D';
    }
}

thread_local LogBuffer *t_log_buffer = nullptr;

// Where a cut must fall so that no UTF-8 sequence is left half written.
size_t utf8_boundary(const char *text, size_t n) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
    return n;
}

void append_line(LogBuffer &b, const char *line, size_t n) {
    if (b.full || b.len == 0) return;
    size_t room = b.len - b.pos - 1;
    if (n > room) {
        n = utf8_boundary(line, room);
        b.full = true;
    }
    std::memcpy(b.buf + b.pos, line, n);
    b.pos += n;
    b.buf[b.pos] = '\0';
}

// Every line of the text gets the prefix, so a multi-line message cannot pass for lines of
// its own; the entry is written with one call.
void write_prefixed(const char *tag, char letter, const char *text, size_t len) {
    char prefix[32];
    int plen = std::snprintf(prefix, sizeof prefix, "%s[%c] ", tag, letter);
    if (plen < 0 || static_cast<size_t>(plen) >= sizeof prefix) return;
    size_t lines = 1;
    for (size_t i = 0; i < len; i++)
        if (text[i] == '\n') lines++;
    size_t size = len + lines * (static_cast<size_t>(plen) + 1);
    char *out = static_cast<char *>(std::malloc(size));
    if (!out) return;
    size_t at = 0, from = 0;
    for (size_t i = 0; i <= len; i++) {
        if (i < len && text[i] != '\n') continue;
        std::memcpy(out + at, prefix, static_cast<size_t>(plen));
        at += static_cast<size_t>(plen);
        std::memcpy(out + at, text + from, i - from);
        at += i - from;
        out[at++] = '\n';
        from = i + 1;
    }
    if (LogBuffer *sink = t_log_buffer) {
        append_line(*sink, out, at);
    } else {
        std::fwrite(out, 1, at, stderr);
        std::fflush(stderr);
    }
    std::free(out);
}

}  // namespace

LogBuffer *set_log_buffer(LogBuffer *sink) {
    if (sink && sink->buf && sink->len) sink->buf[sink->pos] = '\0';
    LogBuffer *previous = t_log_buffer;
    t_log_buffer = sink;
    return previous;
}

// Formatted in full first, so that an entry is written with one call and never interleaved.
// An entry is one line: a newline that ends the text is not repeated.
void log_entry(Priority p, const char *tag, const char *fmt, va_list ap) {
    char stack[1024];
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(stack, sizeof stack, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    char *text = stack;
    char *heap = nullptr;
    if (static_cast<size_t>(n) >= sizeof stack) {
        heap = static_cast<char *>(std::malloc(static_cast<size_t>(n) + 1));
        if (heap) {
            va_copy(copy, ap);
            vsnprintf(heap, static_cast<size_t>(n) + 1, fmt, copy);
            va_end(copy);
            text = heap;
        } else {
            n = static_cast<int>(sizeof stack) - 1;
        }
    }
    int len = n > 0 && text[n - 1] == '\n' ? n - 1 : n;
    write_prefixed(tag, priority_letter(p), text, static_cast<size_t>(len));
    std::free(heap);
}

}  // namespace quillon::host

using quillon::host::Priority;

static int verbosity_at_least(int threshold) {
    int level = QUILL_CONTEXT ? QUILL_CONTEXT->debuglevel : 2;
    return level >= threshold;
}

// Each leveled function twice: exported with the prefix, and under its short name for the
// library's own code (C++ linkage, never exported, so it cannot capture a host's error(3)).
#define QUILL_LEVELED(name, prio, threshold)                               \
    static void name##_va(const char *fmt, va_list ap) {                   \
        if ((threshold) > 0 && verbosity_at_least(threshold) == 0) return; \
        quillon::host::log_entry(prio, "QUILL", fmt, ap);                  \
    }                                                                      \
    extern "C" void quill_##name(lua_State *, const char *fmt, ...) {      \
        va_list ap;                                                        \
        va_start(ap, fmt);                                                 \
        name##_va(fmt, ap);                                                \
        va_end(ap);                                                        \
    }                                                                      \
    void name(lua_State *, const char *fmt, ...) {                         \
        va_list ap;                                                        \
        va_start(ap, fmt);                                                 \
        name##_va(fmt, ap);                                                \
        va_end(ap);                                                        \
    }

QUILL_LEVELED(error, Priority::Error, 0)
QUILL_LEVELED(warning, Priority::Warn, 1)
QUILL_LEVELED(notice, Priority::Info, 1)
QUILL_LEVELED(act, Priority::Debug, 2)
QUILL_LEVELED(func, Priority::Verbose, 3)

extern "C" int lerror(lua_State *L, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    quillon::host::log_entry(Priority::Error, "QUILL", fmt, ap);
    va_end(ap);
    // Formatted with the C formatter, not the interpreter's: the bindings use %u and %x,
    // which lua_pushfstring does not know.
    luaL_where(L, 1);
    char stack[512];
    va_start(ap, fmt);
    int n = vsnprintf(stack, sizeof stack, fmt, ap);
    va_end(ap);
    if (n >= static_cast<int>(sizeof stack)) {
        luaL_Buffer b;
        char *dst = luaL_buffinitsize(L, &b, static_cast<size_t>(n) + 1);
        va_start(ap, fmt);
        vsnprintf(dst, static_cast<size_t>(n) + 1, fmt, ap);
        va_end(ap);
        luaL_pushresultsize(&b, static_cast<size_t>(n));
    } else {
        lua_pushstring(L, n < 0 ? fmt : stack);
    }
    lua_concat(L, 2);
    lua_error(L);
    __builtin_unreachable();  // lua_error unwinds to the protected call
}

extern "C" void set_color(int) {}

static void write_all(int fd, const char *p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

extern "C" int quillscript_traceback(lua_State *L) {
    lua_getglobal(L, "QUILL_traceback");
    size_t len = 0;
    const char *text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &len) : nullptr;
    if (text && len > 0) {
        write_all(2, "[!] ", 4);
        write_all(2, text, len);
    }
    lua_pop(L, 1);
    return 0;
}
