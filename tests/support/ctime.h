// Marks for the constant-time tests. SECRET makes bytes undefined for valgrind's memcheck,
// which then reports every branch and every memory index that depends on them; PUBLIC makes
// a result defined again before it is compared. CTest runs each constant-time program under
// valgrind (tests/unit/CMakeLists.txt lists them); run alone, the marks do nothing and the
// program only checks the results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(QUILLON_CTIME_VALGRIND)
#include <valgrind/memcheck.h>  // required: without it the valgrind run would check nothing
#define SECRET(p, n) VALGRIND_MAKE_MEM_UNDEFINED((p), (n))
#define PUBLIC(p, n) VALGRIND_MAKE_MEM_DEFINED((p), (n))
#define CTIME_ERRORS() VALGRIND_COUNT_ERRORS
#else
#define SECRET(p, n) ((void)(p), (void)(n))
#define PUBLIC(p, n) ((void)(p), (void)(n))
#define CTIME_ERRORS() 0u
#endif

namespace ctcheck {

// Bytes of a fixed pattern: an exponent or scalar for the tests, the same on every run.
inline std::vector<uint8_t> pattern_bytes(size_t len, uint8_t seed) {
    std::vector<uint8_t> e(len);
    for (size_t i = 0; i < len; i++) e[i] = uint8_t(seed + 37 * i);
    return e;
}

// Runs f() with e marked secret and returns its result made public again; `leaks` counts
// the branches and indices that depended on e (always 0 outside valgrind).
template <class F>
auto with_secret(std::vector<uint8_t>& e, F f, unsigned& leaks) {
    unsigned before = CTIME_ERRORS();
    SECRET(e.data(), e.size());
    auto got = f();
    PUBLIC(&got, sizeof got);
    PUBLIC(e.data(), e.size());
    leaks = CTIME_ERRORS() - before;
    return got;
}

}  // namespace ctcheck
