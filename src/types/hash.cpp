// The HASH binding: digest objects for SHA-2, SHA-3, Keccak-256 and RIPEMD-160, with HMAC,
// KDF2, PBKDF2 and the BIP39 seed.
#include "types/hash.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "codecs/ripemd160.h"
#include "crypto/hmac.h"
#include "crypto/kdf.h"
#include "crypto/keccak.h"
#include "crypto/sha2.h"
#include "types/binding.h"
#include "types/octet.h"

using quillon::crypto::Sha2;
using quillon::crypto::Sha2Kind;
using quillon::crypto::Sha3;
using quillon::crypto::Sha3Kind;
using quillon::crypto::Status;

namespace {

// RIPEMD-160 fed in pieces: the chaining words, the bytes of the block not yet compressed and
// the count of bytes fed since the last start.
struct Rmd160Stream {
    rmd160_state words;
    uint8_t block[64];
    uint64_t length;
};

}  // namespace

// The digest state, in a block of its own (see attach_guard). Exactly one pointer is set: the
// one of the object's algorithm; none once the state is released.
struct HashStates {
    Sha2 *sha256;
    Sha2 *sha384;
    Sha2 *sha512;
    Sha3 *sha3_256;
    Sha3 *sha3_512;
    Sha3 *keccak256;
    Rmd160Stream *rmd160;
};

struct hash {
    char name[16];
    int algo;
    int len;
    HashStates *st;
};

namespace {

constexpr int kDefaultPbkdf2Iterations = 5000;

struct Algorithm {
    const char *name;
    size_t compared;  // leading characters compared, ignoring case
    int code;
    int len;
};

// Tried in this order; the first match wins.
constexpr Algorithm kAlgorithms[] = {
    {"sha256", 6, HASH_SHA256, 32},     {"sha384", 6, HASH_SHA384, 48},
    {"sha512", 6, HASH_SHA512, 64},     {"sha3_256", 7, HASH_SHA3_256, 32},
    {"sha3_512", 7, HASH_SHA3_512, 64}, {"keccak256", 9, HASH_KECCAK256, 32},
    {"ripemd160", 9, HASH_RMD160, 20},
};

const Algorithm *find_algorithm(const char *name) {
    for (const Algorithm &a : kAlgorithms)
        if (strncasecmp(name, a.name, a.compared) == 0) return &a;
    return nullptr;
}

const uint8_t *bytes(const octet *o) { return reinterpret_cast<const uint8_t *>(o->val); }
uint8_t *bytes(octet *o) { return reinterpret_cast<uint8_t *>(o->val); }

// ---- RIPEMD-160 in pieces ----

void rmd160_start(Rmd160Stream &s) {
    RMD160_init(&s.words);
    s.length = 0;
}

void rmd160_compress_block(Rmd160Stream &s, const uint8_t *block) {
    uint32_t words[16];
    for (int i = 0; i < 16; i++)
        words[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(block[4 * i + 2]) << 16 |
                   static_cast<uint32_t>(block[4 * i + 3]) << 24;
    RMD160_compress(&s.words, words);
}

void rmd160_update(Rmd160Stream &s, const uint8_t *data, size_t len) {
    size_t used = static_cast<size_t>(s.length % 64);
    s.length += len;
    if (used) {
        size_t take = len < 64 - used ? len : 64 - used;
        std::memcpy(s.block + used, data, take);
        data += take;
        len -= take;
        if (used + take < 64) return;
        rmd160_compress_block(s, s.block);
    }
    for (; len >= 64; len -= 64, data += 64) rmd160_compress_block(s, data);
    if (len) std::memcpy(s.block, data, len);
}

void rmd160_final(Rmd160Stream &s, uint8_t digest[20]) {
    RMD160_finish(&s.words, s.block, static_cast<uint32_t>(s.length),
                  static_cast<uint32_t>(s.length >> 32));
    RMD160_hash(&s.words, digest);
    rmd160_start(s);
}

// ---- The record's state ----

void free_states(HashStates *st) {
    delete st->sha256;
    delete st->sha384;
    delete st->sha512;
    quill_memory_free(st->sha3_256);
    quill_memory_free(st->sha3_512);
    quill_memory_free(st->keccak256);
    quill_memory_free(st->rmd160);
    *st = HashStates{};
}

Sha3 *new_sha3(Sha3Kind kind) {
    auto *s = static_cast<Sha3 *>(quill_memory_alloc(sizeof(Sha3)));
    if (s) quillon::crypto::sha3_init(*s, kind);
    return s;
}

// Allocates and starts the state of h->algo; false when memory runs out.
bool create_state(hash *h) {
    switch (h->algo) {
        case HASH_SHA256: return (h->st->sha256 = Sha2::create(Sha2Kind::Sha256).release()) != nullptr;
        case HASH_SHA384: return (h->st->sha384 = Sha2::create(Sha2Kind::Sha384).release()) != nullptr;
        case HASH_SHA512: return (h->st->sha512 = Sha2::create(Sha2Kind::Sha512).release()) != nullptr;
        case HASH_SHA3_256: return (h->st->sha3_256 = new_sha3(Sha3Kind::Sha3_256)) != nullptr;
        case HASH_SHA3_512: return (h->st->sha3_512 = new_sha3(Sha3Kind::Sha3_512)) != nullptr;
        case HASH_KECCAK256: return (h->st->keccak256 = new_sha3(Sha3Kind::Keccak256)) != nullptr;
        case HASH_RMD160:
            h->st->rmd160 = static_cast<Rmd160Stream *>(quill_memory_alloc(sizeof(Rmd160Stream)));
            if (h->st->rmd160) rmd160_start(*h->st->rmd160);
            return h->st->rmd160 != nullptr;
    }
    return false;
}

void feed(hash *h, const uint8_t *data, size_t len) {
    switch (h->algo) {
        case HASH_SHA256: h->st->sha256->update(data, len); break;
        case HASH_SHA384: h->st->sha384->update(data, len); break;
        case HASH_SHA512: h->st->sha512->update(data, len); break;
        case HASH_SHA3_256: quillon::crypto::sha3_update(*h->st->sha3_256, data, len); break;
        case HASH_SHA3_512: quillon::crypto::sha3_update(*h->st->sha3_512, data, len); break;
        case HASH_KECCAK256: quillon::crypto::sha3_update(*h->st->keccak256, data, len); break;
        case HASH_RMD160: rmd160_update(*h->st->rmd160, data, len); break;
    }
}

// Writes h->len bytes of digest and returns the state to a fresh start.
void digest(hash *h, uint8_t *out) {
    switch (h->algo) {
        case HASH_SHA256: h->st->sha256->final(out); break;
        case HASH_SHA384: h->st->sha384->final(out); break;
        case HASH_SHA512: h->st->sha512->final(out); break;
        case HASH_SHA3_256: quillon::crypto::sha3_final(*h->st->sha3_256, out); break;
        case HASH_SHA3_512: quillon::crypto::sha3_final(*h->st->sha3_512, out); break;
        case HASH_KECCAK256: quillon::crypto::sha3_final(*h->st->keccak256, out); break;
        case HASH_RMD160: rmd160_final(*h->st->rmd160, out); break;
    }
}

void push_digest(lua_State *L, hash *h) {
    octet *out = o_new(L, h->len);
    digest(h, bytes(out));
    out->len = h->len;
}

// The SHA-2 function of the object's digest length, for KDF2 and PBKDF2. RIPEMD-160's 20
// bytes select none: refused rather than derived with a function the caller did not name.
Sha2Kind derivation_kind(lua_State *L, const hash *h, const char *what) {
    Sha2Kind kind = Sha2Kind::Sha256;
    if (!quillon::crypto::sha2_kind_for_size(static_cast<size_t>(h->len), kind))
        lerror(L, "%s is not supported for hash RIPEMD160", what);
    return kind;
}

// An optional count: nil or absent gives `fallback`; anything else must be an integer.
lua_Integer opt_count(lua_State *L, int index, lua_Integer fallback, const char *what) {
    if (lua_isnoneornil(L, index)) return fallback;
    int isnum = 0;
    lua_Integer n = lua_tointegerx(L, index, &isnum);
    if (!isnum) lerror(L, "%s: %s must be an integer", "hash_pbkdf2", what);
    return n;
}

// ---- Script functions ----

int lua_new_hash(lua_State *L) {
    hash_new(L, luaL_optstring(L, 1, "sha256"));
    return 1;
}

bool has_state(const hash *h) {
    const HashStates *st = h->st;
    return st && (st->sha256 || st->sha384 || st->sha512 || st->sha3_256 || st->sha3_512 || st->keccak256 || st->rmd160);
}

// The HASH argument whose digest state is still there: a script can reach the finaliser (it
// is a method) and release the state of a live object.
hash *stream_arg(lua_State *L, int index, const char *caller) {
    hash *h = hash_arg(L, index);
    if (!has_state(h)) lerror(L, "%s: the hash object was released", caller);
    return h;
}

// A script may call it, also on a value of another type: that one is left alone.
int lhash_destroy(lua_State *L) {
    auto *h = static_cast<hash *>(luaL_testudata(L, 1, HASH_CLASS));
    if (h && h->st) free_states(h->st);
    return 0;
}

int lhash_feed(lua_State *L) {
    hash *h = stream_arg(L, 1, "hash_feed");
    const octet *o = o_arg(L, 2);
    feed(h, bytes(o), static_cast<size_t>(o->len));
    return 0;
}

int lhash_yeld(lua_State *L) {
    push_digest(L, stream_arg(L, 1, "hash_yeld"));
    return 1;
}

int lhash_process(lua_State *L) {
    hash *h = stream_arg(L, 1, "hash_process");
    const octet *o = o_arg(L, 2);
    feed(h, bytes(o), static_cast<size_t>(o->len));
    push_digest(L, h);
    return 1;
}

int lhash_hmac(lua_State *L) {
    hash *h = hash_arg(L, 1);
    const octet *key = o_arg(L, 2);
    const octet *msg = o_arg(L, 3);
    Sha2Kind kind;
    if (h->algo == HASH_SHA256)
        kind = Sha2Kind::Sha256;
    else if (h->algo == HASH_SHA512)
        kind = Sha2Kind::Sha512;
    else
        lerror(L, "HMAC is only supported for hash SHA256 or SHA512");
    octet *tag = o_new(L, h->len + 1);
    if (quillon::crypto::hmac(kind, bytes(key), static_cast<size_t>(key->len), bytes(msg),
                              static_cast<size_t>(msg->len), bytes(tag)) != Status::ok)
        lerror(L, "NULL variable in %s", "hash_hmac");
    tag->len = h->len;
    return 1;
}

int lhash_kdf2(lua_State *L) {
    hash *h = hash_arg(L, 1);
    const octet *secret = o_arg(L, 2);
    Sha2Kind kind = derivation_kind(L, h, "KDF2");
    octet *out = o_new(L, h->len + 15);
    if (quillon::crypto::kdf2(kind, bytes(secret), static_cast<size_t>(secret->len), nullptr, 0,
                              bytes(out), static_cast<size_t>(h->len)) != Status::ok)
        lerror(L, "NULL variable in %s", "hash_kdf2");
    out->len = h->len;
    return 1;
}

// A script chooses the iterations: the work (one HMAC per iteration and output block, each
// costing about as much as kStepsPerHmac instructions) counts against the run's step limit
// before it starts.
void charge_derivation(lua_State *L, Sha2Kind kind, uint32_t rounds, size_t length) {
    constexpr uint64_t kStepsPerHmac = 100;
    const size_t block = quillon::crypto::sha2_size(kind);
    const uint64_t blocks = length ? (length + block - 1) / block : 1;
    quillon::host::charge_steps(L, uint64_t{rounds} * blocks * kStepsPerHmac);
}

// pbkdf2(h, password, salt, iterations, length) or pbkdf2(h, password, {salt=, iterations=,
// length=}).
int lhash_pbkdf2(lua_State *L) {
    hash *h = hash_arg(L, 1);
    const octet *password = o_arg(L, 2);
    int salt_at = 3, iterations_at = 4, length_at = 5;
    if (lua_istable(L, 3)) {
        lua_getfield(L, 3, "salt");
        salt_at = lua_gettop(L);
        lua_getfield(L, 3, "iterations");
        iterations_at = lua_gettop(L);
        lua_getfield(L, 3, "length");
        length_at = lua_gettop(L);
    }
    const octet *salt = o_arg(L, salt_at);
    lua_Integer iterations = opt_count(L, iterations_at, kDefaultPbkdf2Iterations, "iterations");
    lua_Integer length = opt_count(L, length_at, password->len, "length");
    if (length < 0 || length > MAX_OCTET)
        lerror(L, "%s: invalid length %d", "hash_pbkdf2", static_cast<int>(length));
    Sha2Kind kind = derivation_kind(L, h, "PBKDF2");
    octet *out = o_new(L, static_cast<int>(length));
    auto rounds = static_cast<uint32_t>(iterations < 1 ? 1 : iterations);
    charge_derivation(L, kind, rounds, static_cast<size_t>(length));
    if (quillon::crypto::pbkdf2(kind, bytes(password), static_cast<size_t>(password->len),
                                bytes(salt), static_cast<size_t>(salt->len), rounds, bytes(out),
                                static_cast<size_t>(length)) != Status::ok)
        lerror(L, "NULL variable in %s", "hash_pbkdf2");
    out->len = static_cast<int>(length);
    return 1;
}

// BIP39: PBKDF2-HMAC-SHA512 of the phrase, salted with "mnemonic" and the passphrase, 2048
// rounds, 64 bytes. No Unicode normalisation. Every byte of both texts counts: a seed that
// ignored part of a passphrase would be shared by passphrases that differ there.
int mnemonic_to_seed(lua_State *L) {
    size_t mnemonic_len = 0, passphrase_len = 0;
    const char *mnemonic = luaL_checklstring(L, 1, &mnemonic_len);
    const char *passphrase = luaL_checklstring(L, 2, &passphrase_len);
    luaL_Buffer salt;
    luaL_buffinit(L, &salt);
    luaL_addlstring(&salt, "mnemonic", 8);
    luaL_addlstring(&salt, passphrase, passphrase_len);
    luaL_pushresult(&salt);
    size_t salt_len = 0;
    const char *salt_bytes = lua_tolstring(L, -1, &salt_len);
    octet *seed = o_new(L, 64);
    if (quillon::crypto::pbkdf2(Sha2Kind::Sha512, reinterpret_cast<const uint8_t *>(mnemonic), mnemonic_len,
                                reinterpret_cast<const uint8_t *>(salt_bytes), salt_len, 2048, bytes(seed),
                                64) != Status::ok)
        lerror(L, "NULL variable in %s", "mnemonic_to_seed");
    seed->len = 64;
    return 1;
}

// The digest state lives outside the interpreter's memory, and a script can take `__gc` out of
// the class metatable (it is reachable through `__index`). The pointers to it live in a second
// userdata, whose metatable no script can reach: it releases the state when it goes, whether
// or not the HASH value was finalised (a HASH made without `__gc` is freed without a call). The
// HASH keeps it alive as its user value. Releasing twice is harmless.
const char kGuardKey = 0;

int release_guard(lua_State *L) {
    free_states(static_cast<HashStates *>(lua_touserdata(L, 1)));
    return 0;
}

// Gives the HASH h on top of the stack its block of states, all empty.
void attach_guard(lua_State *L, hash *h) {
    h->st = static_cast<HashStates *>(lua_newuserdata(L, sizeof(HashStates)));
    *h->st = HashStates{};
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kGuardKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, release_guard);
        lua_setfield(L, -2, "__gc");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kGuardKey);
    }
    lua_setmetatable(L, -2);
    lua_setuservalue(L, -2);
}

}  // namespace

extern "C" {

hash *hash_arg(lua_State *L, int index) {
    void *ud = luaL_testudata(L, index, HASH_CLASS);
    if (!ud) luaL_argerror(L, index, "hash class expected");
    return static_cast<hash *>(ud);
}

hash *hash_new(lua_State *L, const char *name) {
    if (!name) name = "sha256";
    const Algorithm *a = find_algorithm(name);
    if (!a) {
        lerror(L, "Hash algorithm not known: %s", name);
    }
    auto *h = static_cast<hash *>(lua_newuserdata(L, sizeof(hash)));
    if (!h) {
        lerror(L, "Error allocating new hash generator in %s", "hash_new");
    }
    std::memset(h, 0, sizeof *h);
    std::strncpy(h->name, name, sizeof h->name - 1);
    h->algo = a->code;
    h->len = a->len;
    luaL_setmetatable(L, HASH_CLASS);
    attach_guard(L, h);
    if (!create_state(h)) {
        lerror(L, "Error allocating new hash generator in %s", "hash_new");
    }
    func(L, "new hash type %s", h->name);
    return h;
}

int luaopen_hash(lua_State *L) {
    static const luaL_Reg class_functions[] = {
        {"new", lua_new_hash},   {"octet", lhash_yeld},       {"hmac", lhash_hmac},
        {"kdf2", lhash_kdf2},     {"kdf", lhash_kdf2},         {"pbkdf2", lhash_pbkdf2},
        {"pbkdf", lhash_pbkdf2},  {"mnemonic_seed", mnemonic_to_seed},
        {nullptr, nullptr},
    };
    static const luaL_Reg object_functions[] = {
        {"octet", lhash_yeld},  {"process", lhash_process}, {"feed", lhash_feed},
        {"yeld", lhash_yeld},   {"do", lhash_process},      {"hmac", lhash_hmac},
        {"kdf2", lhash_kdf2},   {"kdf", lhash_kdf2},        {"pbkdf2", lhash_pbkdf2},
        {"pbkdf", lhash_pbkdf2}, {"__gc", lhash_destroy},
        {nullptr, nullptr},
    };
    quill_add_class(L, "hash", class_functions, object_functions);
    return 1;
}

}  // extern "C"
