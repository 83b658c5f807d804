/* Quillon: a small virtual machine for cryptography. Public C interface. */
#ifndef QUILLON_H
#define QUILLON_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Runs on different threads are independent: each thread has its own current context,
 * EXITCODE, runtime_random256 and configuration state ("print" choice, seed, limits), so any
 * number of threads may each run one machine at a time. The variables below therefore hold
 * the values of the calling thread's runs. */
#if defined(__cplusplus)
#define QUILLON_THREAD_LOCAL thread_local
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define QUILLON_THREAD_LOCAL _Thread_local
#else
#define QUILLON_THREAD_LOCAL __thread
#endif

typedef struct lua_State lua_State;

/* A bounded byte string: len bytes of a buffer of max (+15) bytes. */
typedef struct octet {
    int len;
    int max;
    char *val;
} octet;

#define MAX_OCTET 4096000

typedef int (*quill_sprintf_fn)(char *str, const char *fmt, ...);
typedef int (*quill_snprintf_fn)(char *str, size_t size, const char *fmt, ...);
typedef int (*quill_vsprintf_fn)(char *str, const char *fmt, va_list ap);
typedef int (*quill_vsnprintf_fn)(char *str, size_t size, const char *fmt, va_list ap);

/* One run: created by quill_init, freed by quill_teardown. */
typedef struct quill_context {
    lua_State *lua;
    char *stdout_buf;
    size_t stdout_len;
    size_t stdout_pos;
    int stdout_full;
    char *stderr_buf;
    size_t stderr_len;
    size_t stderr_pos;
    void *random_generator;
    uint8_t random_seed[64];
    int random_external;
    int debuglevel;
    quill_sprintf_fn sprintf;
    quill_snprintf_fn snprintf;
    quill_vsprintf_fn vsprintf;
    quill_vsnprintf_fn vsnprintf;
} quill_context;

/* The context of this thread's run under way, or NULL between runs. */
extern QUILLON_THREAD_LOCAL quill_context *QUILL_CONTEXT;
/* Exit code of this thread's run under way, or of its last run. */
extern QUILLON_THREAD_LOCAL int EXITCODE;

/* Leveled logging: one line each on standard error, filtered by the run's verbosity.
 * L is accepted for uniformity and may be NULL. */
void error(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void warning(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void notice(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void act(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void func(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
/* Logs at error level, then raises a script error with the caller's position. Does not return. */
int lerror(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3), noreturn));
void set_color(int on);

/* Writes "[!] " and the global QUILL_traceback to standard error when it is a non-empty text. */
int quillscript_traceback(lua_State *L);

extern const char ANSI_RED[];
extern const char ANSI_GREEN[];
extern const char ANSI_YELLOW[];
extern const char ANSI_BLUE[];
extern const char ANSI_MAGENTA[];
extern const char ANSI_CYAN[];
extern const char ANSI_RESET[];

/* ---- Entry points: 0 on success, 1 on failure. conf, keys and data may be NULL or empty. ---- */
int quillscript_exec(char *script, char *conf, char *keys, char *data);
int quillon_exec(char *script, char *conf, char *keys, char *data);
/* The _tobuf forms write output only into stdout_buf (a NUL-terminated text whenever
 * stdout_len > 0; NULL counts as size 0), never to standard output, and send the error-side
 * printing to the log. A result that does not fit fails the run (1); a failed run leaves an
 * empty text. With stderr_buf given (stderr_len > 0) the call's log lines go there instead of
 * standard error, as a NUL-terminated text cut at a character boundary when full. */
int quillscript_exec_tobuf(char *script, char *conf, char *keys, char *data,
                           char *stdout_buf, size_t stdout_len, char *stderr_buf, size_t stderr_len);
int quillon_exec_tobuf(char *script, char *conf, char *keys, char *data,
                       char *stdout_buf, size_t stdout_len, char *stderr_buf, size_t stderr_len);

/* Lower level: quill_init, then one quill_exec_*, then quill_teardown. */
quill_context *quill_init(const char *conf, const char *keys, const char *data);
int quill_exec_quillscript(quill_context *ctx, const char *script);
int quill_exec_script(quill_context *ctx, const char *script);
void quill_teardown(quill_context *ctx);

/* ---- Random ---- */
/* 256 bytes drawn from the run's generator at every run's start; kept until this thread's
 * next run. */
extern QUILLON_THREAD_LOCAL uint8_t runtime_random256[256];

/* ---- Configuration ---- */
/* 1 when the whole text was accepted, 0 otherwise (the reason is logged). */
int quill_conf_parse(quill_context *ctx, const char *text);

/* ---- Output channels ---- */
int quill_write_out(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int quill_write_out_va(const char *fmt, va_list ap);
int quill_write_err(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int quill_write_err_va(const char *fmt, va_list ap);
void quill_add_io(lua_State *L);

/* Our own formatter (the "mutt" family of the "print" configuration key). */
int quill_mutt_vsnprintf(char *str, size_t size, const char *fmt, va_list ap);
int quill_mutt_snprintf(char *str, size_t size, const char *fmt, ...);

/* ---- Memory ---- */
void *quill_memory_manager(void *user, void *block, size_t old_size, size_t new_size);
void *quill_memory_alloc(size_t size);
void *quill_memory_realloc(void *block, size_t size);
void quill_memory_free(void *block);
void *system_alloc(size_t size);
void *system_realloc(void *block, size_t size);
void system_free(void *block);

/* ---- Script environment ---- */
typedef int (*quill_cfunction)(lua_State *L);
struct luaL_Reg; /* {name, function} pairs of the interpreter's auxiliary library */

int quill_setenv(lua_State *L, const char *key, const char *value);
int quill_unset(lua_State *L, const char *name);
void quill_add_function(lua_State *L, quill_cfunction function, const char *name);
/* Registers the class "quillon." name; leaves the class table on the stack. Both lists end
 * with a {NULL, NULL} entry and may be NULL. */
void quill_add_class(lua_State *L, const char *name, const struct luaL_Reg *class_functions,
                     const struct luaL_Reg *object_functions);
const char *quill_lua_findtable(lua_State *L, int index, const char *path);
int quill_require_override(lua_State *L, int restricted);
int quill_load_string(lua_State *L, const char *text, size_t length, const char *name);
int quill_lua_init(lua_State *L);

/* ---- Randomness ---- */
/* Fills dst with n bytes from the operating system: 0 on success, -1 on failure. */
int randombytes(void *dst, uint64_t n);

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_H */
