/* Runs on several threads at once: 8 threads each make 50 runs of a mix of seeded contracts
 * and Lua scripts through the buffered entry points, and every output, exit code, EXITCODE
 * and runtime_random256 must be exactly what the same run gives alone. Built a third time
 * under ThreadSanitizer by `make test`. */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quillon.h"

#define THREADS 8
#define RUNS 50
#define OUT_SIZE 8192

/* One run with its inputs, set by setup(), and its expected results, set by main() before a thread
   starts. From then on the workers read the jobs without a lock, so nothing may write to them. */
typedef struct {
    int lua;           /* 1: Lua script, 0: contract */
    const char *script;
    const char *keys;
    const char *data;
    /* The longest text is 22 characters of fixed prefix, 128 seed digits and 15 of
       ",maxsteps=20000": 165 and the terminator. */
    char conf[200];
    /* What the run gives alone. */
    int rc;
    int exitcode;
    char out[OUT_SIZE];
    unsigned char random0;
} Job;

static const char kSign[] =
    "Scenario 'ecdh': Alice signs a message\n"
    "Given I am 'Alice'\n"
    "and I have my 'keys'\n"
    "and I have a 'string' named 'message'\n"
    "When I create the signature of 'message'\n"
    "Then print the 'signature'\n";
static const char kKeypair[] =
    "Scenario 'ecdh': keys\n"
    "Given I am 'Alice'\n"
    "When I create the ecdh key\n"
    "and I create the ecdh public key\n"
    "Then print my 'keys'\n";
static const char kFailingContract[] =
    "Given I have a 'string' named 'missing'\n"
    "Then print the 'missing'\n";
static const char kLuaRandom[] = "print(O.random(32):hex(), BIG.random():hex(), math.random(1, 1000000))";
static const char kLuaData[] = "print(JSON.encode({ data = JSON.decode(DATA), seed = RNGSEED:hex() }))";
/* Raises an error after setting the exit code, so EXITCODE must hold 3 for this run; main() checks
   it. */
static const char kLuaExit[] = "print(runtime_random256()[1]) exitcode(3) error('stopped')";
/* Ends only through the step limit that setup() adds to this script's configuration. */
static const char kLuaLimit[] = "while true do end";
static const char kKeys[] = "{\"Alice\": {\"keys\": {\"ecdh\": \"K9gGyX8OAK8aH8Myj6djqSaXI8jbj6xPk69x2xhtbpA=\"}}}";
static const char kMessage[] = "{\"message\": \"Pay Bob 10 coins\"}";

/* Two rounds of the seven kinds in setup(): jobs i and i + 7 run the same script with different
   seeds. */
#define JOBS 14
static Job jobs[JOBS];

static void seed_conf(char *conf, size_t size, int seed, const char *extra) {
    char digits[129];
    /* The digits count up from seed * 7 mod 16: seed 0 starts at 0, seed 1 at 7, seed 2 at e. As 7
       and 16 share no factor, the 14 jobs get 14 different seeds. */
    for (int i = 0; i < 128; i++) digits[i] = "0123456789abcdef"[(seed * 7 + i) % 16];
    digits[128] = '\0';
    snprintf(conf, size, "verbose=0,rngseed=hex:%s%s", digits, extra);
}

static void setup(void) {
    const struct {
        int lua;
        const char *script, *keys, *data, *extra;
    } kinds[] = {
        {0, kSign, kKeys, kMessage, ""}, {0, kKeypair, NULL, NULL, ""},
        {0, kFailingContract, NULL, "{}", ""}, {1, kLuaRandom, NULL, NULL, ""},
        {1, kLuaData, NULL, "{\"a\":[1,2,3]}", ""}, {1, kLuaExit, NULL, NULL, ""},
        {1, kLuaLimit, NULL, NULL, ",maxsteps=20000"},
    };
    const int nkinds = (int)(sizeof kinds / sizeof kinds[0]);
    for (int i = 0; i < JOBS; i++) {
        Job *j = &jobs[i];
        j->lua = kinds[i % nkinds].lua;
        j->script = kinds[i % nkinds].script;
        j->keys = kinds[i % nkinds].keys;
        j->data = kinds[i % nkinds].data;
        seed_conf(j->conf, sizeof j->conf, i, kinds[i % nkinds].extra);
    }
}

typedef struct {
    int rc, exitcode;
    unsigned char random0;
    char out[OUT_SIZE];
} Result;

static void run(const Job *j, Result *r) {
    char err[16];
    /* The entry points take writable texts. */
    char *script = strdup(j->script), *conf = strdup(j->conf);
    /* strdup must not be given NULL, and absent keys or data are passed on as NULL; free() accepts
       it below. */
    char *keys = j->keys ? strdup(j->keys) : NULL, *data = j->data ? strdup(j->data) : NULL;
    r->rc = j->lua ? quillon_exec_tobuf(script, conf, keys, data, r->out, OUT_SIZE, err, sizeof err)
                   : quillscript_exec_tobuf(script, conf, keys, data, r->out, OUT_SIZE, err, sizeof err);
    /* Read on the thread that made the run and before its next one, which may replace both values. */
    r->exitcode = EXITCODE;
    r->random0 = runtime_random256[0];
    free(script), free(conf), free(keys), free(data);
}

/* Changed under the report lock; main() reads it after joining the threads and needs no lock then. */
static int mismatches = 0;
static pthread_mutex_t report = PTHREAD_MUTEX_INITIALIZER;

static void *worker(void *arg) {
    int t = (int)(size_t)arg;
    Result *r = malloc(sizeof *r);
    for (int k = 0; k < RUNS; k++) {
        /* The eight threads start at jobs 0, 5, 10, 1, 6, 11, 2 and 7, so at equal k they are on
           different jobs. 50 runs take a thread through the 14 jobs three times and 8 jobs
           further. */
        int i = (t * 5 + k) % JOBS;
        run(&jobs[i], r);
        const Job *j = &jobs[i];
        if (r->rc != j->rc || r->exitcode != j->exitcode || r->random0 != j->random0 || strcmp(r->out, j->out)) {
            pthread_mutex_lock(&report);
            mismatches++;
            printf("FAIL - thread %d, run %d (job %d): rc %d/%d, EXITCODE %d/%d, output %s\n", t, k, i, r->rc,
                   j->rc, r->exitcode, j->exitcode, r->out);
            pthread_mutex_unlock(&report);
        }
    }
    free(r);
    return NULL;
}

int main(void) {
    setup();
    Result *r = malloc(sizeof *r);
    for (int i = 0; i < JOBS; i++) {
        run(&jobs[i], r);
        jobs[i].rc = r->rc;
        jobs[i].exitcode = r->exitcode;
        jobs[i].random0 = r->random0;
        memcpy(jobs[i].out, r->out, OUT_SIZE);
    }
    free(r);
    /* The mix must hold successes with output, and failures. */
    if (jobs[0].rc != 0 || !strstr(jobs[0].out, "signature") || jobs[2].rc != 1 || jobs[5].exitcode != 3 ||
        jobs[6].rc != 1) {
        /* Without this check, jobs that fail the same way alone and on threads would match, and
           the comparison would show little. */
        printf("FAIL - the sequential runs are not the expected mix\n");
        return 1;
    }
    pthread_t threads[THREADS];
    for (int t = 0; t < THREADS; t++) pthread_create(&threads[t], NULL, worker, (void *)(size_t)t);
    for (int t = 0; t < THREADS; t++) pthread_join(threads[t], NULL);
    printf("%d runs on %d threads, %d differ from the sequential ones\n", THREADS * RUNS, THREADS, mismatches);
    return mismatches ? 1 : 0;
}
