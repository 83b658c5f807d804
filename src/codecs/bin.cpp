/*
 * Counts bytes in one pass and gives up at the first that fits neither kind.
 */
#include "codecs/bin.h"

#include <cctype>

#include "quillon.h"

extern "C" int is_bin(const char *text) {
    if (!text) {
        quill_error(nullptr, "Error in %s", "is_bin");
        return 0;
    }
    int len = 0;
    // isspace needs unsigned values.
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; s++, len++)
        if (*s != '0' && *s != '1' && !std::isspace(*s)) return 0;
    return len;
}
