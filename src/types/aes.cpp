// The AES binding: AES-GCM under the module's own names and a single AES-CTR block.
#include "crypto/aes.h"
#include "types/aead.h"
#include "types/binding.h"
#include "types/octet.h"

namespace {

constexpr int kMinIvSize = 12;

// ctr_process(key, msg, iv): msg with its first min(16, #msg) bytes XORed with AES(key, counter
// block); one block per call. The counter block is the IV's first 16 bytes, and a 12 to 15
// byte IV is followed by zero bytes (a counter that starts at zero).
int ctr_process(lua_State *L) {
    const octet *key = o_arg(L, 1);
    const octet *msg = o_arg(L, 2);
    const octet *iv = o_arg(L, 3);
    if (key->len != 16 && key->len != 32) {
        error(L, "AES.ctr_process accepts only keys of 16 or 32 bytes, this is %u",
              static_cast<unsigned>(key->len));
        lerror(L, "AES-CTR process aborted");
    }
    if (iv->len < kMinIvSize) {
        error(L, "AES.ctr_process accepts an iv of 12 bytes minimum, this is %u",
              static_cast<unsigned>(iv->len));
        lerror(L, "AES-CTR process aborted");
    }
    uint8_t counter[16];
    quillon::crypto::aes_counter_block(reinterpret_cast<const uint8_t *>(iv->val),
                                       static_cast<size_t>(iv->len), counter);
    octet *out = o_new(L, msg->len);
    if (quillon::crypto::aes_ctr_one_block(reinterpret_cast<const uint8_t *>(key->val),
                                           static_cast<size_t>(key->len), counter,
                                           reinterpret_cast<const uint8_t *>(msg->val),
                                           static_cast<size_t>(msg->len),
                                           reinterpret_cast<uint8_t *>(out->val)) !=
        quillon::crypto::Status::ok)
        lerror(L, "AES-CTR process aborted");
    out->len = msg->len;
    return 1;
}

}  // namespace

extern "C" int luaopen_aes(lua_State *L) {
    static const luaL_Reg class_functions[] = {
        {"gcm_encrypt", quillon::bindings::aead_encrypt},
        {"gcm_decrypt", quillon::bindings::aead_decrypt},
        {"ctr_process", ctr_process},
        {"ctr", ctr_process},
        {nullptr, nullptr},
    };
    static const luaL_Reg object_functions[] = {{nullptr, nullptr}};
    quill_add_class(L, "aes", class_functions, object_functions);
    return 1;
}
