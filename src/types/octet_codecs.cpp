// The codec functions over the octet record that the library exports for hosts. The codecs
// themselves work on plain byte buffers; these adapt the record's fields to them.
#include <cstdint>

#include "codecs/base64.h"
#include "codecs/mnemonic.h"
#include "types/octet.h"

namespace {

size_t length_of(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }

}  // namespace

extern "C" void OCT_tobase64(char *b, const octet *w) {
    base64_encode(b, reinterpret_cast<const uint8_t *>(w->val), length_of(w->len));
}

extern "C" void OCT_frombase64(octet *w, const char *b) {
    w->len = static_cast<int>(base64_decode(reinterpret_cast<uint8_t *>(w->val), length_of(w->max), b));
}

extern "C" int mnemonic_check_and_bits(const char *mnemonic, octet *record, char *dst) {
    if (!record || !dst) return 0;
    size_t len = 0;
    int ok = mnemonic_to_entropy(mnemonic, reinterpret_cast<uint8_t *>(dst), &len);
    if (len) record->len = static_cast<int>(len);
    return ok;
}
