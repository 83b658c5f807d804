// AES-GCM for scripts, shared by the `ecdh` module (aead_encrypt, aead_decrypt and their
// aliases) and the `aes` module (gcm_encrypt, gcm_decrypt), which behave alike.
#pragma once

#include "types/binding.h"

namespace quillon::bindings {

// (key, plaintext, iv, header) -> ciphertext, tag.
int aead_encrypt(lua_State *L);
// (key, ciphertext, iv, header) -> plaintext, tag computed over header and ciphertext. The tag
// is not compared with anything: the caller compares it with the one it received.
int aead_decrypt(lua_State *L);

}  // namespace quillon::bindings
