// BIP39 phrases: any text is read safely; a phrase that passes its checksum is what the writer
// gives for its entropy; entropy round-trips.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codecs/mnemonic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The reader sees the text up to its first zero byte.
    const std::string bytes_in(reinterpret_cast<const char *>(data), size);
    const std::string text(bytes_in.c_str());
    char entropy[32];
    octet o{0, 32, entropy};
    const int ok = mnemonic_check_and_bits(text.c_str(), &o, o.val);
    if (ok) {
        char phrase[240];
        if (!mnemonic_from_data(phrase, reinterpret_cast<const uint8_t *>(entropy), o.len) || phrase != text)
            std::abort();
    }

    // Entropy of the readable lengths from the input bytes.
    for (int len : {16, 24, 32}) {
        if (size < static_cast<size_t>(len)) break;
        char phrase[240];
        if (!mnemonic_from_data(phrase, data, len)) std::abort();
        octet back{0, 32, entropy};
        if (mnemonic_check_and_bits(phrase, &back, back.val) != 1 || back.len != len ||
            std::memcmp(entropy, data, static_cast<size_t>(len)) != 0)
            std::abort();
    }
    return 0;
}
