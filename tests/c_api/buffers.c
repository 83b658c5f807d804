/* The buffered entry points as a C host meets them: the caller's buffer is the only place
 * output goes, a result that does not fit fails the run, and a failed run leaves an empty
 * NUL-terminated text. Descriptors 1 and 2 are captured around every run. */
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
     .result = "", .log = "QUILL[W] w", .conf = "verbose=2"},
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

static int run(const Case *c, char *area, char *out, size_t out_size, char *err, size_t err_size) {
    Capture o, e;
    /* A stale text in the buffer, so that clearing it shows. */
    memset(area, SENTINEL, ROOM + 8);
    if (c->size) memcpy(area, "stale", 6);
    char *conf = (char *)(c->conf ? c->conf : "verbose=0");
    char *buf = c->no_buffer ? NULL : area;
    char errbuf[4] = "zz";
    capture_begin(&o, 1);
    capture_begin(&e, 2);
    /* Lua runs give no error buffer, contracts a small one. */
    int rc = c->entry == LUA ? quillon_exec_tobuf((char *)c->script, conf, NULL, (char *)c->data, buf, c->size,
                                                  NULL, 0)
                             : quillscript_exec_tobuf((char *)c->script, conf, NULL, (char *)c->data, buf, c->size,
                                                      errbuf, sizeof errbuf);
    capture_end(&e, err, err_size);
    capture_end(&o, out, out_size);
    expect(strcmp(errbuf, "zz") == 0, c->name, "the error buffer is never written");
    return rc;
}

static void check(const Case *c) {
    char area[ROOM + 8], out[4096], err[65536];
    int rc = run(c, area, out, sizeof out, err, sizeof err);
    expect(rc == c->rc, c->name, "exit code");
    expect(out[0] == '\0', c->name, "nothing reaches descriptor 1");
    expect(strstr(err, "\n[W] w") == NULL && strstr(err, " .  a") == NULL, c->name,
           "nothing is written raw to descriptor 2");
    if (c->log) expect(strstr(err, c->log) != NULL, c->name, c->log);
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

int main(void) {
    size_t n = sizeof cases / sizeof cases[0];
    for (size_t i = 0; i < n; i++) check(&cases[i]);
    printf("%d passed, %d failed\n", passed, failures);
    return failures ? 1 : 0;
}
