/* An installed library's user: one contract run through the buffered entry point. */
#include <stdio.h>
#include <string.h>

#include <quillon.h>

int main(void) {
    char out[64], err[1024];
    int rc = quillon_exec_tobuf("print(VERSION)", "verbose=0", NULL, NULL, out, sizeof out, err, sizeof err);
    if (rc != 0 || strcmp(out, QUILLON_VERSION "\n") != 0) {
        printf("run failed: %d [%s] [%s]\n", rc, out, err);
        return 1;
    }
    printf("ok %s\n", quillon_version());
    return 0;
}
