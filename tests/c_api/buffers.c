/* The buffered entry points as a C host meets them: the caller's buffer is the only place
 * output goes, a result that does not fit fails the run, and a failed run leaves an empty
 * NUL-terminated text. The log goes into the error buffer when one is given (and nowhere
 * else), to standard error when not. Descriptors 1 and 2 are captured around every run. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "quillon.h"

static int failures = 0, passed = 0;

static void expect(int ok, const char *name, const char *what) {
    if (ok) {
        passed++;
        return;
    }
    printf("FAIL - %s: %s\n", name, what);
    failures++;
}

/* One descriptor redirected to a temporary file. */
typedef struct {
    int fd, saved;
    FILE *file;
} Capture;

static void capture_begin(Capture *c, int fd) {
    fflush(NULL);
    c->fd = fd;
    c->file = tmpfile();
    c->saved = dup(fd);
    if (!c->file || c->saved < 0 || dup2(fileno(c->file), fd) < 0) {
        perror("capture");
        exit(2);
    }
}

static void capture_end(Capture *c, char *text, size_t size) {
    fflush(NULL);
    dup2(c->saved, c->fd);
    close(c->saved);
    rewind(c->file);
    size_t n = fread(text, 1, size - 1, c->file);
    text[n] = '\0';
    fclose(c->file);
}

enum Entry { LUA, CONTRACT };
enum { ROOM = 64, SENTINEL = '#' };

typedef struct {
    const char *name;
    enum Entry entry;
    const char *script; /* NULL: a rejected script */
    const char *data;
    size_t size;        /* size given to the entry point */
    int no_buffer;      /* pass NULL as the output buffer */
    int rc;
    const char *result; /* the text in the buffer afterwards */
    const char *log;    /* a line that must be logged, or NULL */
    const char *conf;   /* NULL: "verbose=0" */
    int log_to_stderr;  /* no error buffer: the log goes to descriptor 2 */
} Case;

static const char kContract[] = "rule check version 2.0.0\nGiven I have a 'hex' named 'h'\nThen print 'h'";
static const char kData[] = "{\"h\":\"0a0b\"}";

static const Case cases[] = {
    {.name = "output that fits", .script = "print('fits')", .size = 16, .result = "fits\n"},
    {.name = "output that fills the buffer exactly", .script = "print('0123456789ABCD')", .size = 16,
     .result = "0123456789ABCD\n"},
    {.name = "output cut by the buffer fails the run", .script = "print('0123456789ABCDEFGH')", .size = 16, .rc = 1,
     .result = "", .log = "Output truncated, run failed: the result does not fit in the output buffer of 16 bytes"},
    {.name = "printing after the cut writes nowhere", .script = "print('0123456789ABCDEFGH') print('x') write('y')",
     .size = 16, .rc = 1, .result = "", .log = "Output buffer full, result data lost"},
    {.name = "a buffer of size zero", .script = "print('x')", .size = 0, .rc = 1,
     .log = "the result does not fit in the output buffer of 0 bytes"},
    {.name = "a silent run with a buffer of size zero", .script = "local x = 1", .size = 0},
    {.name = "no buffer at all", .script = "io.write('x')", .no_buffer = 1, .rc = 1,
     .log = "Output truncated, run failed"},
    {.name = "without an error buffer the log goes to standard error", .script = "print(1) error('boom')",
     .size = ROOM, .rc = 1, .result = "", .log = "QUILL[E] ERROR:", .log_to_stderr = 1},
    {.name = "a rejected configuration is told in the error buffer", .script = "print(1)", .size = ROOM, .rc = 1,
     .result = "", .log = "QUILL[E] Invalid configuration: foo (not a key: the keys are verbose, debug, rngseed, print, color, maxmem or maxsteps)\nQUILL[E] Fatal error\n", .conf = "foo=1"},
    {.name = "a failed run after printing", .script = "print('partial result') error('no')", .size = ROOM, .rc = 1,
     .result = "", .log = "Error detected. Execution aborted."},
    {.name = "a finaliser that fails at teardown fails the run", .size = ROOM, .rc = 1, .result = "",
     .script = "print('result') setmetatable({}, {__gc = function() error('late') end})",
     .log = "quill_teardown: error in __gc metamethod"},
    {.name = "a rejected script clears the buffer", .size = ROOM, .rc = 1, .result = "",
     .log = "NULL string as script"},
    {.name = "a failed start clears the buffer", .script = "print(1)", .size = ROOM, .rc = 1, .result = "",
     .log = "Initialisation failed.", .conf = "verbose=-1"},
    {.name = "the error side goes to the log", .script = "warn('w') act('a') printerr('e')", .size = ROOM,
     .result = "", .log = "QUILL[W] w\nQUILL[A] a\nQUILL[D] e\n", .conf = "verbose=2"},
    {.name = "the error side goes to standard error's log without an error buffer", .size = ROOM, .result = "",
     .script = "warn('w')", .log = "QUILL[W] w\n", .log_to_stderr = 1, .conf = "verbose=1"},
    {.name = "a contract's result", .entry = CONTRACT, .script = kContract, .data = kData, .size = ROOM,
     .result = "{\"h\":\"0a0b\"}\n"},
    {.name = "a contract's result cut", .entry = CONTRACT, .script = kContract, .data = kData, .size = 8, .rc = 1,
     .result = "", .log = "Output truncated, run failed"},
    {.name = "a failed contract", .entry = CONTRACT, .script = "rule check version 2.0.0\nGiven I have a 'hex' named 'x'",
     .data = kData, .size = ROOM, .rc = 1, .result = ""},
};

static int contains(const char *area, size_t size, const char *text) {
    size_t n = strlen(text);
    for (size_t i = 0; i + n <= size; i++)
        if (memcmp(area + i, text, n) == 0) return 1;
    return 0;
}

enum { ERR_ROOM = 8192 };

static int run(const Case *c, char *area, char *out, size_t out_size, char *err, size_t err_size, char *log) {
    Capture o, e;
    /* A stale text in the buffers, so that clearing them shows. */
    memset(area, SENTINEL, ROOM + 8);
    if (c->size) memcpy(area, "stale", 6);
    memcpy(log, "stale", 6);
    char *conf = (char *)(c->conf ? c->conf : "verbose=0");
    char *buf = c->no_buffer ? NULL : area;
    char *errbuf = c->log_to_stderr ? NULL : log;
    size_t errlen = c->log_to_stderr ? 0 : ERR_ROOM;
    capture_begin(&o, 1);
    capture_begin(&e, 2);
    int rc = c->entry == LUA ? quillon_exec_tobuf((char *)c->script, conf, NULL, (char *)c->data, buf, c->size,
                                                  errbuf, errlen)
                             : quillscript_exec_tobuf((char *)c->script, conf, NULL, (char *)c->data, buf, c->size,
                                                      errbuf, errlen);
    capture_end(&e, err, err_size);
    capture_end(&o, out, out_size);
    return rc;
}

static void check(const Case *c) {
    char area[ROOM + 8], out[4096], err[65536], log[ERR_ROOM];
    int rc = run(c, area, out, sizeof out, err, sizeof err, log);
    expect(rc == c->rc, c->name, "exit code");
    expect(out[0] == '\0', c->name, "nothing reaches descriptor 1");
    expect(strstr(err, "\n[W] w") == NULL && strstr(err, " .  a") == NULL, c->name,
           "nothing is written raw to descriptor 2");
    if (c->log_to_stderr) {
        expect(strcmp(log, "stale") == 0, c->name, "no error buffer given, none written");
    } else {
        expect(err[0] == '\0', c->name, "with an error buffer nothing reaches descriptor 2");
        expect(strncmp(log, "stale", 5) != 0, c->name, "the error buffer is cleared");
    }
    if (c->log) expect(strstr(c->log_to_stderr ? err : log, c->log) != NULL, c->name, c->log);
    if (c->result) {
        expect(memchr(area, '\0', c->size) != NULL, c->name, "the buffer holds a NUL-terminated text");
        expect(strcmp(area, c->result) == 0, c->name, "the text in the buffer");
    }
    size_t i;
    for (i = c->size; i < sizeof area; i++)
        if (area[i] != SENTINEL) break;
    expect(i == sizeof area, c->name, "nothing written past the size given");
    if (c->rc != 0 && c->size) {
        /* nothing of a failed run's output remains behind the NUL either */
        expect(!contains(area, c->size, "partial") && !contains(area, c->size, "0123"), c->name,
               "a failed run's output is wiped");
    }
}

/* A small error buffer keeps a NUL-terminated head of the log and nothing past its size; a
 * line is never cut inside a UTF-8 sequence. */
static void check_small_error_buffer(void) {
    static const size_t sizes[] = {1, 9, 17, 27, 28, 29, 40};
    for (size_t k = 0; k < sizeof sizes / sizeof sizes[0]; k++) {
        char log[64], out[16];
        memset(log, SENTINEL, sizeof log);
        /* "QUILL[E] ERROR:" then the error value, which starts with two-byte characters */
        int rc = quillon_exec_tobuf("error('\xc3\xa9\xc3\xa9\xc3\xa9', 0)", "verbose=0", NULL, NULL, out, sizeof out,
                                    log, sizes[k]);
        char want[64];
        snprintf(want, sizeof want, "%s", "QUILL[E] ERROR:\nQUILL[E] \xc3\xa9\xc3\xa9\xc3\xa9\n");
        size_t n = strlen(log);
        size_t i;
        for (i = sizes[k]; i < sizeof log; i++)
            if (log[i] != SENTINEL) break;
        expect(rc == 1 && n < sizes[k] && i == sizeof log, "a small error buffer", "bounded and NUL-terminated");
        expect(strncmp(log, want, n < strlen(want) ? n : strlen(want)) == 0, "a small error buffer", "the head of the log");
        expect(n == 0 || (log[n - 1] & 0xC0) != 0xC0, "a small error buffer", "no half character at the cut");
    }
}

int main(void) {
    size_t n = sizeof cases / sizeof cases[0];
    for (size_t i = 0; i < n; i++) check(&cases[i]);
    check_small_error_buffer();
    printf("%d passed, %d failed\n", passed, failures);
    return failures ? 1 : 0;
}
