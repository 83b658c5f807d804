#include "error_h.c"
