// Internal interfaces of the host: shared by the lifecycle, configuration, output and
// environment files. Not installed.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "host/log.h"
#include "host/run_heap.h"
#include "quillon.h"

// The interpreter is built as C++, so its headers are included as they are.
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace quillon::host {

// ---- Logging (logging.cpp) ----
enum class Priority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };
// One entry under `tag`, whatever the verbosity.
void log_entry(Priority priority, const char *tag, const char *fmt, va_list ap);

// A caller's buffer that takes the log lines of one call instead of standard error: always a
// NUL-terminated text; once a line does not fit, it is cut at a character boundary and the
// later lines are dropped.
struct LogBuffer {
    char *buf = nullptr;
    size_t len = 0;
    size_t pos = 0;
    bool full = false;
};
// Sends this thread's log lines into `sink` (nullptr: back to standard error) and returns the
// sink it replaces, for the caller to put back. The caller keeps the buffer alive meanwhile.
LogBuffer *set_log_buffer(LogBuffer *sink);

// ---- Configuration (config.cpp) ----
enum class PrintFamily { Sys, Stb, Mutt };
// Process-wide: the library starts with Sys; a configuration naming "print" changes it.
PrintFamily print_family();
// The seed text of the run under way: 128 hex digits, or empty when none was configured.
const char *seed_text();
// Forgets the seed text (start of every run, and once it has been used).
void clear_seed_text();

// Forgets the limits a configuration gave (start of every run, and once they are taken).
void clear_configured_limits();

// ---- Run limits (limits.cpp) ----
// Per thread, like the seed text: what the configuration of this thread's run gave. 0 is no
// limit.
struct Limits {
    uint64_t max_kib = 0;    // "maxmem": the interpreter's heap, in KiB
    uint64_t max_steps = 0;  // "maxsteps": virtual-machine instructions and matcher steps
};
Limits &configured_limits();

enum class Limit { None, Memory, Steps };

// A run's record: the public context first, so that a pointer to one is a pointer to the
// other (the interpreter's allocator gets it as its user value). Made by quill_init only.
struct Run {
    quill_context ctx;
    Limits limits;
    uint64_t heap_bytes = 0;  // the interpreter's heap now
    uint64_t steps = 0;       // counted so far, in steps of the hook's period
    Limit exceeded = Limit::None;
    bool reported = false;    // its message is in the log
    const void *refused_block = nullptr;  // the last growth refused, if not yet retried
    size_t refused_size = 0;
    RunHeap heap;             // the interpreter's memory; outlives it
};

// Creates the run's interpreter: with its limits when the configuration set any (a counting
// allocator and a count hook), else exactly as without this feature.
lua_State *new_interpreter(Run &run);
// The run of an interpreter that has limits, else NULL.
Run *limited_run(lua_State *L);
// Logs "ERROR:" and the message of the exceeded limit, once; true when a limit was exceeded.
bool report_exceeded(Run &run);

// ---- Formatters (formatters.cpp) ----
// Fills the four formatter fields of ctx from the process-wide choice and logs it.
void select_formatters(quill_context *ctx);

// ---- Generator (random_seed.cpp) ----
// Seeds and returns the run's generator (see rng_alloc in random_seed.cpp); NULL on failure,
// with the reason logged.
void *rng_alloc(quill_context *ctx);
void rng_free(void *generator);

// ---- Environment (environment.cpp) ----
// The trimmed standard libraries, each also set as a global.
void open_libraries(lua_State *L);
// Registers parse_prefix, strcasecmp, trim, trimq and jsontok (text_helpers.cpp), and the heap
// guard's slot_changes (types/table_slots.cpp).
void add_parse_functions(lua_State *L);

// ---- Finalisers (finalisers.cpp) ----
// Replaces the base library's setmetatable by one that notes a metatable with `__gc`.
void watch_finalisers(lua_State *L);
// Records the `__gc` that the class metatable at `metatable` is registered with.
void note_class_finaliser(lua_State *L, int metatable);
// False when every finaliser the interpreter holds is a value type's own, as registered.
bool may_hold_script_finalisers(lua_State *L);

}  // namespace quillon::host

extern "C" {
// Sets EXITCODE to 1 and raises the value on top of the stack, unchanged.
int lua_fatal(lua_State *L);
}
