// The ECDH binding: secp256k1 key pairs, Diffie-Hellman sessions, ECDSA over a message or a
// digest, point addition and AES-GCM. There are no ECDH values: everything is an OCTET.
#include <cstring>
#include <mutex>

#include "crypto/csprng.h"
#include "crypto/ecdsa.h"
#include "crypto/kdf.h"
#include "crypto/secp256k1_keys.h"
#include "types/aead.h"
#include "types/binding.h"
#include "types/octet.h"

namespace secp = quillon::crypto::secp256k1;
using quillon::crypto::Csprng;
using quillon::crypto::Sha2Kind;
using quillon::crypto::Status;

namespace {

// The curve every function reaches through: filled once, by the first registration.
struct Curve {
    Status (*key_pair_generate)(Csprng &, uint8_t *, uint8_t *);
    Status (*public_from_secret)(const uint8_t *, size_t, uint8_t *, uint8_t *);
    Status (*public_key_validate)(const uint8_t *, size_t);
    Status (*svdp_dh)(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t *);
    Status (*sign)(Sha2Kind, Csprng &, const uint8_t *, size_t, const uint8_t *, size_t,
                   secp::Signature &);
    Status (*sign_with_nonce)(Sha2Kind, const uint8_t *, size_t, const uint8_t *, size_t,
                              const uint8_t *, size_t, secp::Signature &);
    Status (*verify)(Sha2Kind, const uint8_t *, size_t, const uint8_t *, size_t, const uint8_t *,
                     size_t, const uint8_t *, size_t);
    Status (*sign_digest)(Csprng &, const uint8_t *, size_t, const uint8_t *, size_t,
                          secp::Signature &, uint8_t *);
    Status (*sign_digest_with_nonce)(const uint8_t *, size_t, const uint8_t *, size_t,
                                     const uint8_t *, size_t, secp::Signature &, uint8_t *);
    Status (*verify_digest)(const uint8_t *, size_t, const uint8_t *, size_t, const uint8_t *, size_t,
                            const uint8_t *, size_t);
    Status (*add)(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t *);
    int field_size;
};

Curve curve;

constexpr int kScalarSize = 32;
constexpr int kPublicKeySize = 65;
// Signing and verification over a message hash it with SHA-512.
constexpr Sha2Kind kMessageHash = Sha2Kind::Sha512;

const uint8_t *bytes(const octet *o) { return reinterpret_cast<const uint8_t *>(o->val); }
uint8_t *bytes(octet *o) { return reinterpret_cast<uint8_t *>(o->val); }
size_t length(const octet *o) { return static_cast<size_t>(o->len); }

// Secret material left on the native stack is cleared before returning.
void wipe(void *p, size_t n) {
    auto *v = static_cast<volatile uint8_t *>(p);
    while (n--) *v++ = 0;
}

struct Secret {
    uint8_t bytes[kScalarSize];
    ~Secret() { wipe(bytes, sizeof bytes); }
};

// The 32 bytes of a secret key. A shorter value (a BIG in its shortest form) is left-padded with
// zero bytes; a longer one may only carry extra leading zero bytes, never be cut. 0 and values of
// n or more are refused: no reduction gives one key many byte forms.
void read_secret(lua_State *L, const octet *o, Secret &out) {
    if (secp::secret_key_bytes(bytes(o), length(o), out.bytes) != Status::ok)
        lerror(L, "Invalid secret key passed as argument: %u bytes, more than 32",
               static_cast<unsigned>(o->len));
    if (!secp::secret_key_in_range(out.bytes))
        lerror(L, "Invalid secret key passed as argument: zero or not below the group order");
}

// A supplied nonce k must hold the 32 bytes the signature reads.
const octet *read_nonce(lua_State *L, int index, const char *fn) {
    const octet *k = o_arg(L, index);
    if (k->len < kScalarSize)
        lerror(L, "%s: the nonce k must be 32 bytes, this is %u", fn,
               static_cast<unsigned>(k->len));
    return k;
}

Csprng &run_generator(lua_State *L, const char *fn) {
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx || !ctx->random_generator) lerror(L, "NULL variable in %s", fn);
    return *static_cast<Csprng *>(ctx->random_generator);
}

bool valid_public_key(const octet *o) {
    return curve.public_key_validate(bytes(o), length(o)) == Status::ok;
}

const octet *public_key_arg(lua_State *L, int index) {
    const octet *o = o_arg(L, index);
    if (!valid_public_key(o)) lerror(L, "Invalid public key passed as argument");
    return o;
}

void push_bytes(lua_State *L, const uint8_t *p, int n) {
    octet *o = o_new(L, n);
    std::memcpy(o->val, p, static_cast<size_t>(n));
    o->len = n;
}

void push_signature(lua_State *L, const secp::Signature &sig) {
    lua_createtable(L, 0, 2);
    push_bytes(L, sig.r, kScalarSize);
    lua_setfield(L, -2, "r");
    push_bytes(L, sig.s, kScalarSize);
    lua_setfield(L, -2, "s");
}

void check_signature_table(lua_State *L, int index, const char *fn) {
    if (!lua_istable(L, index)) {
        error(L, "Error in %s", fn);
        lerror(L, "signature argument invalid: not a table");
    }
}

// r or s of a signature table, as given: the curve library accepts extra leading zero bytes only
// and counts a shorter value as left-padded.
const octet *signature_field(lua_State *L, int table, const char *field) {
    lua_getfield(L, table, field);
    return o_arg(L, lua_gettop(L));
}

// The digest length argument of the hashed variants: it must be an integer, and a mismatch
// with the digest's own length is logged and otherwise ignored.
void check_digest_length(lua_State *L, int index, const octet *h, const char *fn,
                         const char *missing) {
    int isnum = 0;
    lua_Integer n = lua_tointegerx(L, index, &isnum);
    if (!isnum) {
        error(L, "Error in %s", fn);
        lerror(L, "%s", missing);
    }
    if (n != h->len) {
        error(L, "Error in %s", fn);
        error(L, "size of input does not match: %u != %u", static_cast<unsigned>(h->len),
              static_cast<unsigned>(n));
    }
}

// ---- Script functions ----

int ecdh_destroy(lua_State *) { return 0; }

int lecdh_keygen(lua_State *L) {
    Csprng &rng = run_generator(L, "ecdh_keygen");
    lua_createtable(L, 0, 2);
    octet *pk = o_new(L, kPublicKeySize);
    octet *sk = o_new(L, kScalarSize);
    if (curve.key_pair_generate(rng, bytes(sk), bytes(pk)) != Status::ok)
        lerror(L, "NULL variable in %s", "ecdh_keygen");
    sk->len = kScalarSize;
    pk->len = kPublicKeySize;
    lua_setfield(L, -3, "private");
    lua_setfield(L, -2, "public");
    return 1;
}

// The public key of a secret; a secret of more than 32 bytes (extra leading zeros) is rewritten in
// place as its 32 bytes (a shorter one stays as it is).
int lecdh_pubgen(lua_State *L) {
    octet *sk = o_arg(L, 1);
    Secret secret, reduced;
    read_secret(L, sk, secret);
    octet *pk = o_new(L, kPublicKeySize);
    if (curve.public_from_secret(secret.bytes, sizeof secret.bytes, reduced.bytes, bytes(pk)) !=
        Status::ok)
        lerror(L, "Invalid secret key passed as argument");
    pk->len = kPublicKeySize;
    if (sk->len >= kScalarSize) {
        std::memcpy(sk->val, reduced.bytes, kScalarSize);
        sk->len = kScalarSize;
    }
    return 1;
}

// session(secret, public) or session(public, secret): the KDF2-SHA-256 key of the shared X,
// then that X.
int lecdh_session(lua_State *L) {
    const octet *a = o_arg(L, 1);
    const octet *b = o_arg(L, 2);
    const octet *pk, *sk;
    if (valid_public_key(b)) {
        pk = b;
        sk = a;
    } else if (valid_public_key(a)) {
        pk = a;
        sk = b;
    } else {
        lerror(L, "%s: public key not found in any argument", "ecdh_session");
    }
    Secret secret, z;
    read_secret(L, sk, secret);
    // A secret that is 0 mod n has no shared point: refused, never a key anyone could derive.
    if (curve.svdp_dh(secret.bytes, sizeof secret.bytes, bytes(pk), length(pk), z.bytes) !=
        Status::ok)
        lerror(L, "Invalid secret key passed as argument");
    octet *key = o_new(L, kScalarSize);
    if (quillon::crypto::kdf2(Sha2Kind::Sha256, z.bytes, sizeof z.bytes, nullptr, 0, bytes(key),
                              kScalarSize) != Status::ok)
        lerror(L, "NULL variable in %s", "ecdh_session");
    key->len = kScalarSize;
    push_bytes(L, z.bytes, kScalarSize);
    return 2;
}

int lecdh_pubcheck(lua_State *L) {
    lua_pushboolean(L, valid_public_key(o_arg(L, 1)));
    return 1;
}

// True for a secret key in the form keys are stored: exactly 32 bytes, 1 <= k < n. Imports from
// KEYS and DATA check with it; the functions above also take shorter values.
int lecdh_seccheck(lua_State *L) {
    const octet *sk = o_arg(L, 1);
    lua_pushboolean(L, secp::valid_secret_key(bytes(sk), length(sk)));
    return 1;
}

int lecdh_dsa_sign(lua_State *L) {
    const octet *sk = o_arg(L, 1);
    const octet *msg = o_arg(L, 2);
    Secret secret;
    read_secret(L, sk, secret);
    secp::Signature sig;
    if (lua_isnoneornil(L, 3)) {
        if (curve.sign(kMessageHash, run_generator(L, "ecdh_dsa_sign"), secret.bytes,
                       sizeof secret.bytes, bytes(msg), length(msg), sig) != Status::ok)
            lerror(L, "NULL variable in %s", "ecdh_dsa_sign");
    } else {
        const octet *k = read_nonce(L, 3, "ecdh_dsa_sign");
        if (curve.sign_with_nonce(kMessageHash, bytes(k), length(k), secret.bytes,
                                  sizeof secret.bytes, bytes(msg), length(msg),
                                  sig) != Status::ok)
            lerror(L, "%s: the nonce k gives no signature", "ecdh_dsa_sign");
    }
    push_signature(L, sig);
    return 1;
}

int lecdh_dsa_verify(lua_State *L) {
    const octet *pk = o_arg(L, 1);
    const octet *msg = o_arg(L, 2);
    check_signature_table(L, 3, "ecdh_dsa_verify");
    const octet *r = signature_field(L, 3, "r");
    const octet *s = signature_field(L, 3, "s");
    Status rc = curve.verify(kMessageHash, bytes(pk), length(pk), bytes(msg), length(msg), bytes(r),
                             length(r), bytes(s), length(s));
    lua_pushboolean(L, rc == Status::ok);
    return 1;
}

// sign_hashed(secret, digest, digest length [, k]) -> {r, s}, ephemeral Y.
int lecdh_dsa_sign_hashed(lua_State *L) {
    const octet *sk = o_arg(L, 1);
    const octet *h = o_arg(L, 2);
    check_digest_length(L, 3, h, "ecdh_dsa_sign_hashed",
                        "missing 3rd argument: byte size of octet to sign");
    Secret secret;
    read_secret(L, sk, secret);
    secp::Signature sig;
    uint8_t y[kScalarSize];
    if (lua_isnoneornil(L, 4)) {
        if (curve.sign_digest(run_generator(L, "ecdh_dsa_sign_hashed"), secret.bytes,
                              sizeof secret.bytes, bytes(h), length(h), sig,
                              y) != Status::ok)
            lerror(L, "NULL variable in %s", "ecdh_dsa_sign_hashed");
    } else {
        const octet *k = read_nonce(L, 4, "ecdh_dsa_sign_hashed");
        if (curve.sign_digest_with_nonce(bytes(k), length(k), secret.bytes, sizeof secret.bytes,
                                         bytes(h), length(h), sig, y) != Status::ok)
            lerror(L, "%s: the nonce k gives no signature", "ecdh_dsa_sign_hashed");
    }
    push_signature(L, sig);
    push_bytes(L, y, kScalarSize);
    return 2;
}

// verify_hashed(public, digest, signature, digest length) -> boolean.
int lecdh_dsa_verify_hashed(lua_State *L) {
    const octet *pk = o_arg(L, 1);
    const octet *h = o_arg(L, 2);
    check_signature_table(L, 3, "ecdh_dsa_verify_hashed");
    check_digest_length(L, 4, h, "ecdh_dsa_verify_hashed",
                        "invalid size zero for material to sign");
    const octet *r = signature_field(L, 3, "r");
    const octet *s = signature_field(L, 3, "s");
    Status rc = curve.verify_digest(bytes(pk), length(pk), bytes(h), length(h), bytes(r), length(r),
                                    bytes(s), length(s));
    lua_pushboolean(L, rc == Status::ok);
    return 1;
}

// X, and Y as well when the key is the 65-byte form.
int lecdh_pub_xy(lua_State *L) {
    const octet *pk = public_key_arg(L, 1);
    const int size = curve.field_size;
    push_bytes(L, bytes(pk) + 1, size);
    if (pk->len > 2 * size) {
        push_bytes(L, bytes(pk) + 1 + size, size);
        return 2;
    }
    return 1;
}

int lecdh_add(lua_State *L) {
    const octet *a = public_key_arg(L, 1);
    const octet *b = public_key_arg(L, 2);
    octet *sum = o_new(L, kPublicKeySize);
    // Opposite points add up to the point at infinity, which has no public-key form.
    if (curve.add(bytes(a), length(a), bytes(b), length(b), bytes(sum)) != Status::ok)
        lerror(L, "%s: the sum is the point at infinity", "ecdh_add");
    sum->len = kPublicKeySize;
    return 1;
}

void fill_curve() {
    curve.key_pair_generate = secp::key_pair_generate;
    curve.public_from_secret = secp::public_from_secret;
    curve.public_key_validate = secp::validate_public_key;
    curve.svdp_dh = secp::shared_secret;
    curve.sign = secp::sign_message;
    curve.sign_with_nonce = secp::sign_message_with_nonce;
    curve.verify = secp::verify_message;
    curve.sign_digest = secp::sign_digest;
    curve.sign_digest_with_nonce = secp::sign_digest_with_nonce;
    curve.verify_digest = secp::verify_digest;
    curve.add = secp::add_public_keys;
    curve.field_size = 32;
}

}  // namespace

extern "C" int luaopen_ecdh(lua_State *L) {
    static const luaL_Reg class_functions[] = {
        {"keygen", lecdh_keygen},
        {"pubgen", lecdh_pubgen},
        {"aead_encrypt", quillon::bindings::aead_encrypt},
        {"aead_decrypt", quillon::bindings::aead_decrypt},
        {"aesgcm_encrypt", quillon::bindings::aead_encrypt},
        {"aesgcm_decrypt", quillon::bindings::aead_decrypt},
        {"aes_encrypt", quillon::bindings::aead_encrypt},
        {"aes_decrypt", quillon::bindings::aead_decrypt},
        {"session", lecdh_session},
        {"checkpub", lecdh_pubcheck},
        {"pubcheck", lecdh_pubcheck},
        {"validate", lecdh_pubcheck},
        {"seccheck", lecdh_seccheck},
        {"sign", lecdh_dsa_sign},
        {"verify", lecdh_dsa_verify},
        {"sign_hashed", lecdh_dsa_sign_hashed},
        {"verify_hashed", lecdh_dsa_verify_hashed},
        {"public_xy", lecdh_pub_xy},
        {"pubxy", lecdh_pub_xy},
        {"add", lecdh_add},
        {nullptr, nullptr},
    };
    static const luaL_Reg object_functions[] = {
        {"__gc", ecdh_destroy},
        {nullptr, nullptr},
    };
    // Every thread's runs register the module; the table is written once, before any use.
    static std::once_flag filled;
    std::call_once(filled, fill_curve);
    act(L, "ECDH curve is SECP256K1");
    quill_add_class(L, "ecdh", class_functions, object_functions);
    return 1;
}
