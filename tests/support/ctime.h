// Marks for the constant-time tests. SECRET makes bytes undefined for valgrind's memcheck,
// which then reports every branch and every memory index that depends on them; PUBLIC makes
// a result defined again before it is compared. CTest runs each constant-time program under
// valgrind (tests/unit/CMakeLists.txt lists them); run alone, the marks do nothing and the
// program only checks the results.
#pragma once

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
