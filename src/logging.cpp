// Leveled logging. Without the platform log, each line goes to standard error with the
// tag and the priority letter, e.g. "QUILL[W] text".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

extern "C" {
quill_context *QUILL_CONTEXT = nullptr;
int EXITCODE = 1;

const char ANSI_RED[] = "\x1b[1;31m";
const char ANSI_GREEN[] = "\x1b[1;32m";
const char ANSI_YELLOW[] = "\x1b[1;33m";
const char ANSI_BLUE[] = "\x1b[1;34m";
const char ANSI_MAGENTA[] = "\x1b[35m";
const char ANSI_CYAN[] = "\x1b[36m";
const char ANSI_RESET[] = "\x1b[0m";
}

namespace {

enum Priority { VERBOSE = 2, DEBUG = 3, INFO = 4, WARN = 5, ERROR = 6 };

int verbosity() { return QUILL_CONTEXT ? QUILL_CONTEXT->debuglevel : 2; }

char priority_letter(Priority p) {
    switch (p) {
        case ERROR: return 'E';
        case WARN: return 'W';
        case INFO: return 'I';
        case DEBUG: return 'D';
        default: return 'V';
    }
}

// One log entry: formatted in full first, so a line is never interleaved.
void log_line(Priority p, const char *fmt, va_list ap) {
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
            vsnprintf(heap, static_cast<size_t>(n) + 1, fmt, ap);
            text = heap;
        }
    }
    std::fprintf(stderr, "QUILL[%c] %s\n", priority_letter(p), text);
    std::free(heap);
}

}  // namespace

#define QUILL_LEVELED(name, prio, threshold)            \
    extern "C" void name(lua_State *, const char *fmt, ...) { \
        if ((threshold) > 0 && verbosity() < (threshold)) return; \
        va_list ap;                                     \
        va_start(ap, fmt);                              \
        log_line(prio, fmt, ap);                        \
        va_end(ap);                                     \
    }

QUILL_LEVELED(error, ERROR, 0)
QUILL_LEVELED(warning, WARN, 1)
QUILL_LEVELED(notice, INFO, 1)
QUILL_LEVELED(act, DEBUG, 2)
QUILL_LEVELED(func, VERBOSE, 3)

extern "C" int lerror(lua_State *L, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    log_line(ERROR, fmt, ap);
    va_end(ap);
    va_start(ap, fmt);
    luaL_where(L, 1);
    lua_pushvfstring(L, fmt, ap);
    va_end(ap);
    lua_concat(L, 2);
    return lua_error(L);
}

extern "C" void set_color(int) {}

// The interpreter's string-hash seed hook; the lifecycle will draw it from the run's generator.
extern "C" unsigned int quill_lua_makeseed(void) { return 0; }
