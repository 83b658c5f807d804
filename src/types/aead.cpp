// AES-GCM bindings: argument checks with the scripts' messages, then the curve library.
#include "types/aead.h"

#include "crypto/gcm.h"
#include "types/octet.h"

namespace quillon::bindings {

namespace {

constexpr int kTagSize = 16;
constexpr int kMinIvSize = 12;

// What differs between the two operations, so that run is written once. The type of gcm is taken
// from aes_gcm_encrypt, and both library functions must therefore keep the same signature.
struct Direction {
    const char *name;     // "encrypt" or "decrypt"
    const char *aborted;  // the raised message
    decltype(&crypto::aes_gcm_encrypt) gcm;
};

constexpr Direction kEncrypt = {"encrypt", "ECDH encryption aborted", crypto::aes_gcm_encrypt};
constexpr Direction kDecrypt = {"decrypt", "ECDH decryption aborted", crypto::aes_gcm_decrypt};

// Logs the offending size and raises when the key or the IV cannot be used.
void check_sizes(lua_State *L, const Direction &d, const octet *key, const octet *iv) {
    if (key->len != 16 && key->len != 24 && key->len != 32) {
        error(L, "ECDH.aead_%s accepts only keys of 16,24,32, this is %u", d.name,
              static_cast<unsigned>(key->len));
        // lerror leaves through lua_error, so the code after check_sizes can rely on both sizes.
        lerror(L, "%s", d.aborted);
    }
    // Only the lower bound is checked: a longer IV goes to the library whole, not cut to 12 bytes.
    if (iv->len < kMinIvSize) {
        error(L, "ECDH.aead_%s accepts an iv of 12 bytes minimum, this is %u", d.name,
              static_cast<unsigned>(iv->len));
        lerror(L, "%s", d.aborted);
    }
}

const uint8_t *bytes(const octet *o) { return reinterpret_cast<const uint8_t *>(o->val); }
uint8_t *bytes(octet *o) { return reinterpret_cast<uint8_t *>(o->val); }

int run(lua_State *L, const Direction &d) {
    const octet *key = o_arg(L, 1);
    const octet *in = o_arg(L, 2);
    const octet *iv = o_arg(L, 3);
    const octet *header = o_arg(L, 4);
    check_sizes(L, d, key, iv);
    // The order of these two allocations is the order of the script's results: text first, then
    // tag.
    octet *out = o_new(L, in->len);
    octet *tag = o_new(L, kTagSize);
    if (d.gcm(bytes(key), static_cast<size_t>(key->len), bytes(iv), static_cast<size_t>(iv->len),
              bytes(header), static_cast<size_t>(header->len), bytes(in),
              static_cast<size_t>(in->len), bytes(out), bytes(tag)) != crypto::Status::ok)
        lerror(L, "%s", d.aborted);
    // o_new was given the room to reserve; the length in use is set by hand, once the library has
    // succeeded and filled both buffers.
    out->len = in->len;
    tag->len = kTagSize;
    return 2;
}

}  // namespace

int aead_encrypt(lua_State *L) { return run(L, kEncrypt); }
int aead_decrypt(lua_State *L) { return run(L, kDecrypt); }

}  // namespace quillon::bindings
