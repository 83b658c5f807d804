/* A host that uses glibc's error(3) beside the library: the header must compile with
 * <error.h> (in C and in C++), and error() must stay the C library's, printing its message,
 * while a contract runs. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <error.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "quillon.h"

int main(void) {
    FILE *log = tmpfile();
    int saved = dup(2);
    if (!log || saved < 0 || dup2(fileno(log), 2) < 0) return 2;
    error(0, 0, "glibc error %d", 3);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);

    char text[256] = "";
    rewind(log);
    size_t n = fread(text, 1, sizeof text - 1, log);
    text[n] = '\0';
    int failures = 0;
    if (!strstr(text, "glibc error 3")) {
        printf("FAIL - error(3) printed [%s], not its message\n", text);
        failures++;
    }

    char out[128], err[4096];
    static const char contract[] = "Given I have a 'string' named 'm'\nThen print 'm'";
    int rc = quillscript_exec_tobuf(contract, "verbose=0", NULL, "{\"m\":\"hi\"}", out, sizeof out, err, sizeof err);
    if (rc != 0 || strcmp(out, "{\"m\":\"hi\"}\n") != 0) {
        printf("FAIL - the contract: %d [%s] [%s]\n", rc, out, err);
        failures++;
    }
    if (strcmp(quillon_version(), QUILLON_VERSION) != 0) {
        printf("FAIL - quillon_version() is %s, the header says %s\n", quillon_version(), QUILLON_VERSION);
        failures++;
    }
    printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
