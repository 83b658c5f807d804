// The three printf families a run can use for its output buffer and its wrapper chunk:
// the C library's (default), stb_sprintf's, and our own (mutt_printf.cpp).
#include <climits>
#include <cstdio>

#include "host/host.h"

#define STB_SPRINTF_IMPLEMENTATION
#define STB_SPRINTF_STATIC
// stb_sprintf otherwise stores through misaligned pointers, undefined behaviour that the
// sanitized build stops on.
#define STB_SPRINTF_NOUNALIGNED
#include "stb_sprintf.h"

namespace {

int stb_clamp(size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

int stb_sprintf(char *str, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = stbsp_vsprintf(str, fmt, ap);
    va_end(ap);
    return n;
}

int stb_vsprintf(char *str, const char *fmt, va_list ap) { return stbsp_vsprintf(str, fmt, ap); }

// stb writes a NUL before the buffer when given a buffer of size zero: count only, then.
int stb_vsnprintf(char *str, size_t size, const char *fmt, va_list ap) {
    if (size == 0) return stbsp_vsnprintf(nullptr, 0, fmt, ap);
    return stbsp_vsnprintf(str, stb_clamp(size), fmt, ap);
}

int stb_snprintf(char *str, size_t size, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = stb_vsnprintf(str, size, fmt, ap);
    va_end(ap);
    return n;
}

}  // namespace

namespace quillon::host {

void select_formatters(quill_context *ctx) {
    switch (print_family()) {
        case PrintFamily::Mutt:
            // Its snprintf companion, used for the wrapper chunk, is the C library's.
            ctx->sprintf = std::sprintf;
            ctx->snprintf = std::snprintf;
            ctx->vsprintf = std::vsprintf;
            ctx->vsnprintf = quill_mutt_vsnprintf;
            act(nullptr, "MUTT print functions in use");
            break;
        case PrintFamily::Stb:
            ctx->sprintf = stb_sprintf;
            ctx->snprintf = stb_snprintf;
            ctx->vsprintf = stb_vsprintf;
            ctx->vsnprintf = stb_vsnprintf;
            act(nullptr, "STB print functions in use");
            break;
        case PrintFamily::Sys:
            ctx->sprintf = std::sprintf;
            ctx->snprintf = std::snprintf;
            ctx->vsprintf = std::vsprintf;
            ctx->vsnprintf = std::vsnprintf;
            func(nullptr, "LIBC print functions in use");
            break;
    }
}

}  // namespace quillon::host
