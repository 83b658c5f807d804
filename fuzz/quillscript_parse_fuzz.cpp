// Whole runs of arbitrary contracts: start, parse and run, teardown. Any contract must end
// in success or a clean failure with exit code 0 or 1, never a crash, a hang or a leak.
// The bytes before the first NUL are the contract; those after it, up to the next NUL,
// are passed as DATA, so the input import is reached too. The words of the language are in
// quillscript_parse_fuzz.dict (libFuzzer's -dict=).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "quillon.h"

namespace {

// The result JSON goes to standard output on every run; keep it out of the fuzzer's.
void silence_stdout() {
    static bool done = false;
    if (done) return;
    done = true;
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    silence_stdout();
    const char *bytes = size ? reinterpret_cast<const char *>(data) : "";
    const char *nul = size ? static_cast<const char *>(std::memchr(bytes, 0, size)) : nullptr;
    std::string contract(bytes, nul ? static_cast<size_t>(nul - bytes) : size);
    std::string input;
    bool have_input = false;
    if (nul) {
        const char *rest = nul + 1;
        size_t left = size - static_cast<size_t>(rest - bytes);
        const char *end = static_cast<const char *>(std::memchr(rest, 0, left));
        input.assign(rest, end ? static_cast<size_t>(end - rest) : left);
        have_input = true;
    }
    char conf[] = "verbose=0,rngseed=hex:"
                  "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
                  "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    quill_context *ctx = quill_init(conf, nullptr, have_input ? input.c_str() : nullptr);
    if (!ctx) __builtin_trap();
    int rc = quill_exec_quillscript(ctx, contract.c_str());
    quill_teardown(ctx);
    if (rc != 0 && rc != 1) __builtin_trap();
    return 0;
}
