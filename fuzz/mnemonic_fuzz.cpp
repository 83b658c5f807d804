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
    uint8_t entropy[32];
    size_t entropy_len = 0;
    const int ok = mnemonic_to_entropy(text.c_str(), entropy, &entropy_len);
    if (ok) {
        char phrase[240];
        if (!mnemonic_from_data(phrase, entropy, static_cast<int>(entropy_len)) || phrase != text)
            std::abort();
    }

    // Entropy of the readable lengths from the input bytes.
    for (int len : {16, 24, 32}) {
        if (size < static_cast<size_t>(len)) break;
        char phrase[240];
        if (!mnemonic_from_data(phrase, data, len)) std::abort();
        size_t back_len = 0;
        if (mnemonic_to_entropy(phrase, entropy, &back_len) != 1 || back_len != static_cast<size_t>(len) ||
            std::memcmp(entropy, data, static_cast<size_t>(len)) != 0)
            std::abort();
    }
    return 0;
}
