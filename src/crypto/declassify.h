// Declassification of a value computed from secrets whose outcome is public anyway (for
// example that a product is the point at infinity, which its encoding shows). The
// constant-time tests run under valgrind's memcheck with the secrets marked undefined, and
// any branch on them is reported; a branch on such a public outcome is declassified first.
// Outside valgrind the mark is a few instructions that do nothing.
#pragma once

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>) && !defined(__EMSCRIPTEN__)
#include <valgrind/memcheck.h>
#define QUILLON_HAS_MEMCHECK 1
#endif
#endif

namespace quillon::crypto {

inline bool declassify(bool public_outcome) {
#if defined(QUILLON_HAS_MEMCHECK)
    VALGRIND_MAKE_MEM_DEFINED(&public_outcome, sizeof public_outcome);
#endif
    return public_outcome;
}

}  // namespace quillon::crypto
