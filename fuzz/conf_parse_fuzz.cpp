// The configuration parser on arbitrary text: it must accept or refuse, never crash or
// read past the text.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "quillon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    quill_context ctx{};
    ctx.debuglevel = 0;
    QUILL_CONTEXT = &ctx;
    int ok = quill_conf_parse(&ctx, text.data());
    QUILL_CONTEXT = nullptr;
    if (ok != 0 && ok != 1) __builtin_trap();
    return 0;
}
