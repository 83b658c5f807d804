/* A plain C host of the shared library: the public header must compile as C, and a run
 * through the buffered entry point must come back with its output and exit code. */
#include <stdio.h>
#include <string.h>

/* A host written against the short names of the log functions. */
#define QUILLON_SHORT_NAMES
#include "quillon.h"

static int failures = 0;

static void expect(int ok, const char *what) {
    printf("%s - %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) failures++;
}

int main(void) {
    char out[64], err[8];
    int rc = quillon_exec_tobuf("print('from C')", "verbose=0", NULL, NULL, out, sizeof out, err, sizeof err);
    expect(rc == 0 && strcmp(out, "from C\n") == 0, "buffered Lua run");

    rc = quillon_exec_tobuf("exitcode(7) error('no')", "verbose=0", NULL, NULL, out, sizeof out, err, sizeof err);
    expect(rc == 1 && EXITCODE == 7 && out[0] == '\0', "a failed run and the shared EXITCODE");

    quill_context *ctx = quill_init("verbose=0", "{}", NULL);
    expect(ctx != NULL && QUILL_CONTEXT == ctx && ctx->debuglevel == 0, "quill_init");
    expect(quill_exec_script(ctx, "assert(KEYS == '{}' and DATA == nil)") == 0, "inputs of the lower level");
    quill_teardown(ctx);
    expect(QUILL_CONTEXT == NULL, "quill_teardown");

    rc = quillon_exec_tobuf("local t = runtime_random256() print(t[1] .. ',' .. t[256])", "verbose=0", NULL,
                            NULL, out, sizeof out, err, sizeof err);
    char want[16];
    snprintf(want, sizeof want, "%u,%u\n", runtime_random256[0], runtime_random256[255]);
    expect(rc == 0 && strcmp(out, want) == 0, "runtime_random256 is the run's table");

    expect(strcmp(quillon_version(), QUILLON_VERSION) == 0 && QUILLON_VERSION_MAJOR == 2, "the version");
    ctx = quill_init("verbose=0", NULL, NULL);
    notice(NULL, "a short name");
    error(NULL, "another one");
    quill_teardown(ctx);

    printf("%d passed, %d failed\n", 7 - failures, failures);
    return failures ? 1 : 0;
}
