/* Quillon: a small virtual machine for cryptography. Public C interface.
 *
 * Everything declared QUILLON_API here is exported by libquillon, and nothing else is. Names
 * that other libraries commonly use (error, warning, notice, act, func, randombytes, wordlist)
 * carry the prefix quill_; define QUILLON_SHORT_NAMES before including this header to have
 * the short names as macros. */
#ifndef QUILLON_H
#define QUILLON_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#define QUILLON_VERSION_MAJOR 2
#define QUILLON_VERSION_MINOR 0
#define QUILLON_VERSION_PATCH 0
#define QUILLON_VERSION "2.0.0"

#if defined(__GNUC__)
#define QUILLON_API __attribute__((visibility("default")))
#define QUILLON_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#define QUILLON_NORETURN __attribute__((noreturn))
#else
#define QUILLON_API
#define QUILLON_PRINTF(fmt, args)
#define QUILLON_NORETURN
#endif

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
QUILLON_API extern QUILLON_THREAD_LOCAL quill_context *QUILL_CONTEXT;
/* Exit code of this thread's run under way, or of its last run. */
QUILLON_API extern QUILLON_THREAD_LOCAL int EXITCODE;

/* Leveled logging: one line each on standard error, filtered by the run's verbosity.
 * L is accepted for uniformity and may be NULL. */
QUILLON_API void quill_error(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
QUILLON_API void quill_warning(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
QUILLON_API void quill_notice(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
QUILLON_API void quill_act(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
QUILLON_API void quill_func(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3);
/* Logs at error level, then raises a script error with the caller's position. Does not return. */
QUILLON_API int lerror(lua_State *L, const char *fmt, ...) QUILLON_PRINTF(2, 3) QUILLON_NORETURN;
QUILLON_API void set_color(int on);

/* Writes "[!] " and the global QUILL_traceback to standard error when it is a non-empty text. */
QUILLON_API int quillscript_traceback(lua_State *L);

QUILLON_API extern const char ANSI_RED[];
QUILLON_API extern const char ANSI_GREEN[];
QUILLON_API extern const char ANSI_YELLOW[];
QUILLON_API extern const char ANSI_BLUE[];
QUILLON_API extern const char ANSI_MAGENTA[];
QUILLON_API extern const char ANSI_CYAN[];
QUILLON_API extern const char ANSI_RESET[];

/* ---- Entry points: 0 on success, 1 on failure. conf, keys and data may be NULL or empty. ---- */
QUILLON_API int quillscript_exec(const char *script, const char *conf, const char *keys, const char *data);
QUILLON_API int quillon_exec(const char *script, const char *conf, const char *keys, const char *data);
/* The _tobuf forms write output only into stdout_buf (a NUL-terminated text whenever
 * stdout_len > 0; NULL counts as size 0), never to standard output, and send the error-side
 * printing to the log. A result that does not fit fails the run (1); a failed run leaves an
 * empty text. With stderr_buf given (stderr_len > 0) the call's log lines go there instead of
 * standard error, as a NUL-terminated text cut at a character boundary when full. */
QUILLON_API int quillscript_exec_tobuf(const char *script, const char *conf, const char *keys, const char *data,
                                       char *stdout_buf, size_t stdout_len, char *stderr_buf, size_t stderr_len);
QUILLON_API int quillon_exec_tobuf(const char *script, const char *conf, const char *keys, const char *data,
                                   char *stdout_buf, size_t stdout_len, char *stderr_buf, size_t stderr_len);

/* The library's version, "2.0.0": the QUILLON_VERSION a host was built against may differ. */
QUILLON_API const char *quillon_version(void);

/* Lower level: quill_init, then one quill_exec_*, then quill_teardown. */
QUILLON_API quill_context *quill_init(const char *conf, const char *keys, const char *data);
QUILLON_API int quill_exec_quillscript(quill_context *ctx, const char *script);
QUILLON_API int quill_exec_script(quill_context *ctx, const char *script);
QUILLON_API void quill_teardown(quill_context *ctx);

/* ---- Random ---- */
/* 256 bytes drawn from the run's generator at every run's start; kept until this thread's
 * next run. */
QUILLON_API extern QUILLON_THREAD_LOCAL uint8_t runtime_random256[256];

/* ---- Configuration ---- */
/* 1 when the whole text was accepted, 0 otherwise (the reason is logged). */
QUILLON_API int quill_conf_parse(quill_context *ctx, const char *text);

/* ---- Output channels ---- */
QUILLON_API int quill_write_out(const char *fmt, ...) QUILLON_PRINTF(1, 2);
QUILLON_API int quill_write_out_va(const char *fmt, va_list ap);
QUILLON_API int quill_write_err(const char *fmt, ...) QUILLON_PRINTF(1, 2);
QUILLON_API int quill_write_err_va(const char *fmt, va_list ap);
QUILLON_API void quill_add_io(lua_State *L);

/* Our own formatter (the "mutt" family of the "print" configuration key). */
QUILLON_API int quill_mutt_vsnprintf(char *str, size_t size, const char *fmt, va_list ap);
QUILLON_API int quill_mutt_snprintf(char *str, size_t size, const char *fmt, ...);

/* ---- Memory ---- */
QUILLON_API void *quill_memory_manager(void *user, void *block, size_t old_size, size_t new_size);
QUILLON_API void *quill_memory_alloc(size_t size);
QUILLON_API void *quill_memory_realloc(void *block, size_t size);
QUILLON_API void quill_memory_free(void *block);
QUILLON_API void *system_alloc(size_t size);
QUILLON_API void *system_realloc(void *block, size_t size);
QUILLON_API void system_free(void *block);

/* ---- Script environment ---- */
typedef int (*quill_cfunction)(lua_State *L);
struct luaL_Reg; /* {name, function} pairs of the interpreter's auxiliary library */

QUILLON_API int quill_setenv(lua_State *L, const char *key, const char *value);
QUILLON_API int quill_unset(lua_State *L, const char *name);
QUILLON_API void quill_add_function(lua_State *L, quill_cfunction function, const char *name);
/* Registers the class "quillon." name; leaves the class table on the stack. Both lists end
 * with a {NULL, NULL} entry and may be NULL. */
QUILLON_API void quill_add_class(lua_State *L, const char *name, const struct luaL_Reg *class_functions,
                                 const struct luaL_Reg *object_functions);
QUILLON_API const char *quill_lua_findtable(lua_State *L, int index, const char *path);
QUILLON_API int quill_require_override(lua_State *L, int restricted);
QUILLON_API int quill_load_string(lua_State *L, const char *text, size_t length, const char *name);
QUILLON_API int quill_lua_init(lua_State *L);

/* ---- Randomness ---- */
/* Fills dst with n bytes from the operating system: 0 on success, -1 on failure. */
QUILLON_API int quill_randombytes(void *dst, uint64_t n);

/* ---- Value types: OCTET construction and the module openers ---- */
/* Pushes a new OCTET of length 0 and capacity size and returns its record. */
QUILLON_API octet *o_new(lua_State *L, int size);
/* The OCTET of the argument at index, converted from a string, number, BIG, point or nil. */
QUILLON_API octet *o_arg(lua_State *L, int index);
/* Pushes a copy of o with capacity len + 1. */
QUILLON_API octet *o_dup(lua_State *L, const octet *o);
QUILLON_API octet *push_buffer_to_octet(lua_State *L, const char *bytes, size_t count);
QUILLON_API void push_octet_to_hex_string(lua_State *L, const octet *o);
QUILLON_API int luaopen_octet(lua_State *L);
QUILLON_API int luaopen_big(lua_State *L);
QUILLON_API int luaopen_ecp(lua_State *L);
QUILLON_API int luaopen_ecp2(lua_State *L);
QUILLON_API int luaopen_fp12(lua_State *L);
QUILLON_API int luaopen_hash(lua_State *L);
QUILLON_API int luaopen_ecdh(lua_State *L);
QUILLON_API int luaopen_aes(lua_State *L);

/* ---- Codecs: plain functions over byte buffers and zero-terminated texts ---- */
QUILLON_API int hex2buf(char *dst, const char *hex);
QUILLON_API char *buf2hex(char *dst, const char *src, const int64_t len);
QUILLON_API int is_hex(const char *text);
QUILLON_API int B64encoded_len(int len);
QUILLON_API int B64decoded_len(int len);
QUILLON_API int is_base64(const char *text);
QUILLON_API int is_url64(const char *text);
QUILLON_API void U64encode(char *dst, const char *src, int len);
QUILLON_API int U64decode(char *dst, const char *src);
QUILLON_API int b45encode(char *dst, const char *src, int len);
QUILLON_API int is_base45(const char *text);
QUILLON_API int b45decode(char *dst, const char *text);
QUILLON_API int is_bin(const char *text);
QUILLON_API int is_base58(const char *text);

typedef enum bech32_encoding {
    BECH32_ENCODING_NONE = 0,
    BECH32_ENCODING_BECH32 = 1,
    BECH32_ENCODING_BECH32M = 2
} bech32_encoding;
QUILLON_API int bech32_encode(char *output, const char *hrp, const uint8_t *data, size_t data_len,
                              bech32_encoding enc);
QUILLON_API bech32_encoding bech32_decode(char *hrp, uint8_t *data, size_t *data_len, const char *input);
QUILLON_API int segwit_addr_encode(char *output, const char *hrp, int witver, const uint8_t *witprog,
                                   size_t witprog_len);
QUILLON_API int segwit_addr_decode(int *witver, uint8_t *witprog, size_t *witprog_len, const char *hrp,
                                   const char *addr);

/* The BIP39 English words in list order, then a null entry. */
QUILLON_API extern const char *const quill_wordlist[2049];
QUILLON_API const char *const *mnemonic_wordlist(void);
QUILLON_API int mnemonic_from_data(char *dst, const uint8_t *data, int len);
QUILLON_API int mnemonic_to_bits(const char *mnemonic, uint8_t *bits);
QUILLON_API int mnemonic_check_and_bits(const char *mnemonic, octet *record, char *dst);

QUILLON_API void sha256_raw(const uint8_t *data, size_t len, uint8_t *out);

/* RIPEMD-160: the five chaining words. */
typedef struct rmd160_state {
    uint32_t h[5];
} rmd160_state;
QUILLON_API void RMD160_init(rmd160_state *state);
QUILLON_API void RMD160_compress(rmd160_state *state, const uint32_t block[16]);
QUILLON_API void RMD160_process(rmd160_state *state, const uint8_t *message, uint32_t length);
QUILLON_API void RMD160_finish(rmd160_state *state, const uint8_t *last, uint32_t lswlen, uint32_t mswlen);
QUILLON_API void RMD160_hash(rmd160_state *state, uint8_t digest[20]);

#ifdef __cplusplus
}
#endif

/* The short names, for hosts written against them. They clash with glibc's error(3) and
 * with other libraries' randombytes, so they are never defined unless asked for. */
#ifdef QUILLON_SHORT_NAMES
#define error quill_error
#define warning quill_warning
#define notice quill_notice
#define act quill_act
#define func quill_func
#define randombytes quill_randombytes
#define wordlist quill_wordlist
#endif

#endif /* QUILLON_H */
