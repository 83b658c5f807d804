// Internal to the curve library: the OpenSSL message digest behind a Sha2Kind,
// for the files that call OpenSSL's HMAC and PBKDF2.
#pragma once

#include "sha2.h"

struct evp_md_st;

namespace quillon::crypto {

const evp_md_st* sha2_md(Sha2Kind kind);

}  // namespace quillon::crypto
