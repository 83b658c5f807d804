// Text of binary digits.
#pragma once

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

// Length of `text` (white space included) when it is made only of "0", "1" and white space;
// else 0 (also for the empty text; a null text is logged).
int is_bin(const char *text);

#ifdef __cplusplus
}
#endif
