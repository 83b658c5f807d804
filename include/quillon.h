/* Quillon: a small virtual machine for cryptography. Public C interface. */
#ifndef QUILLON_H
#define QUILLON_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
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

/* The context of the run under way, or NULL between runs. */
extern quill_context *QUILL_CONTEXT;
/* Exit code of the run under way. */
extern int EXITCODE;

/* Leveled logging: one line each on standard error, filtered by the run's verbosity.
 * L is accepted for uniformity and may be NULL. */
void error(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void warning(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void notice(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void act(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void func(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
/* Logs at error level, then raises a script error with the caller's position. */
int lerror(lua_State *L, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void set_color(int on);

extern const char ANSI_RED[];
extern const char ANSI_GREEN[];
extern const char ANSI_YELLOW[];
extern const char ANSI_BLUE[];
extern const char ANSI_MAGENTA[];
extern const char ANSI_CYAN[];
extern const char ANSI_RESET[];

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_H */
