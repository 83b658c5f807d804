// AES-GCM decryption of hostile input, in the curve library and through the script binding.
// The first four bytes give the key length (0-63), the IV length (0-511) and the header length
// (0-255); then come the key, the IV, the header and the ciphertext, each cut short (and
// zero-filled) when the input ends. Every buffer has exactly its length,
// so a read or write past one is caught by the sanitizer.
//
// What must hold, whatever the lengths: decryption succeeds or is refused (a bad key length is
// always refused, a good key with a 12-byte IV never); when it succeeds, encrypting the
// plaintext gives back the ciphertext and the same tag, decrypting in place gives the same
// result, and one flipped bit of ciphertext, header or IV changes the tag (a flipped ciphertext
// bit flips the same plaintext bit and nothing else). The library leaves the tag comparison to
// its caller, and a harness comparing with a tag from the input would only show the fuzzer the
// right tag, so forgery is covered by the flipped bits.
// The binding must agree with the library and fail only with a script error.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/gcm.h"
#include "harness.h"
#include "lauxlib.h"
#include "lua.h"
#include "quillon.h"

namespace {

using fuzzing::check;

using Bytes = std::vector<uint8_t>;
using quillon::crypto::aes_gcm_decrypt;
using quillon::crypto::aes_gcm_encrypt;
using quillon::crypto::Status;

// Consumes the input front to back; a part past the end is zero-filled.
struct Reader {
    const uint8_t *at;
    size_t left;
    Bytes take(size_t n) {
        Bytes out(n, 0);
        const size_t k = std::min(n, left);
        if (k) std::memcpy(out.data(), at, k);
        at += k;
        left -= k;
        return out;
    }
    Bytes rest() { return take(left); }
};

struct Message {
    Bytes key, iv, header, cipher;
    size_t flip;  // which bit to flip in the consistency checks
};

Message read_message(const uint8_t *data, size_t size) {
    Reader in{data, size};
    const Bytes lengths = in.take(4);
    Message m;
    m.key = in.take(lengths[0] & 63);
    m.iv = in.take(lengths[1] | (lengths[2] & 1) << 8);
    m.header = in.take(lengths[3]);
    m.cipher = in.rest();
    m.flip = size_t(lengths[2] >> 1) * 131 + lengths[0];
    return m;
}

bool good_key(const Bytes &key) { return key.size() == 16 || key.size() == 24 || key.size() == 32; }

struct Opened {
    Status rc;
    Bytes plain;
    uint8_t tag[16];
};

Opened open(const Bytes &key, const Bytes &iv, const Bytes &header, const Bytes &cipher) {
    Opened r{Status::error, Bytes(cipher.size()), {}};
    r.rc = aes_gcm_decrypt(key.data(), key.size(), iv.data(), iv.size(), header.data(), header.size(),
                           cipher.data(), cipher.size(), r.plain.data(), r.tag);
    return r;
}

void flip_bit(Bytes &b, size_t bit) { b[bit / 8 % b.size()] ^= uint8_t(1u << (bit % 8)); }

void check_library(const Message &m) {
    const Opened opened = open(m.key, m.iv, m.header, m.cipher);
    check(opened.rc == Status::ok || opened.rc == Status::error, "decryption returns ok or error");
    if (!good_key(m.key)) check(opened.rc == Status::error, "a bad key length is refused");
    if (good_key(m.key) && m.iv.size() == 12) check(opened.rc == Status::ok, "a good key and a 12-byte IV are accepted");
    if (opened.rc != Status::ok) return;

    Bytes again(m.cipher.size());
    uint8_t tag[16];
    check(aes_gcm_encrypt(m.key.data(), m.key.size(), m.iv.data(), m.iv.size(), m.header.data(),
                          m.header.size(), opened.plain.data(), opened.plain.size(), again.data(), tag) == Status::ok,
          "what decrypts also encrypts");
    check(again == m.cipher, "encrypting the plaintext gives the ciphertext back");
    check(std::memcmp(tag, opened.tag, 16) == 0, "encryption and decryption agree on the tag");

    Bytes in_place = m.cipher;
    uint8_t tag_in_place[16];
    check(aes_gcm_decrypt(m.key.data(), m.key.size(), m.iv.data(), m.iv.size(), m.header.data(),
                          m.header.size(), in_place.data(), in_place.size(), in_place.data(), tag_in_place) == Status::ok &&
              in_place == opened.plain && std::memcmp(tag_in_place, opened.tag, 16) == 0,
          "decrypting in place gives the same result");

    if (!m.cipher.empty()) {
        Bytes cipher = m.cipher;
        flip_bit(cipher, m.flip);
        const Opened flipped = open(m.key, m.iv, m.header, cipher);
        check(flipped.rc == Status::ok && std::memcmp(flipped.tag, opened.tag, 16) != 0, "a flipped ciphertext bit changes the tag");
        Bytes plain = opened.plain;
        flip_bit(plain, m.flip);
        check(flipped.plain == plain, "a flipped ciphertext bit flips that plaintext bit only");
    }
    if (!m.header.empty()) {
        Bytes header = m.header;
        flip_bit(header, m.flip);
        const Opened flipped = open(m.key, m.iv, header, m.cipher);
        check(flipped.rc == Status::ok && std::memcmp(flipped.tag, opened.tag, 16) != 0, "a flipped header bit changes the tag");
    }
    if (!m.iv.empty()) {
        Bytes iv = m.iv;
        flip_bit(iv, m.flip);
        const Opened flipped = open(m.key, iv, m.header, m.cipher);
        check(flipped.rc == Status::ok && std::memcmp(flipped.tag, opened.tag, 16) != 0, "a flipped IV bit changes the tag");
    }
}

// The binding takes OCTETs made from hex, so zero bytes and empty parts arrive whole.
const char kHarness[] =
    "local function octet(hex) return #hex == 0 and O.new() or O.from_hex(hex) end\n"
    "function fuzz_aead(key, cipher, iv, header, tag)\n"
    "  local ok, plain, computed = pcall(ECDH.aead_decrypt, octet(key), octet(cipher), octet(iv), octet(header))\n"
    "  if not ok then\n"
    "    assert(luatype(plain) == 'string', 'the binding fails with a script error')\n"
    "    return false\n"
    "  end\n"
    "  assert(#plain == #cipher // 2 and #computed == 16, 'plaintext and tag lengths')\n"
    "  assert(computed == octet(tag), 'the binding computes the library tag')\n"
    "  local again, tag_again = ECDH.aead_encrypt(octet(key), plain, octet(iv), octet(header))\n"
    "  assert(again == octet(cipher) and tag_again == computed, 'the binding encrypts back')\n"
    "  return true\n"
    "end\n";

std::string hex(const uint8_t *b, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; i++) {
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    return out;
}
std::string hex(const Bytes &b) { return hex(b.data(), b.size()); }

void check_binding(const Message &m) {
    const Opened opened = open(m.key, m.iv, m.header, m.cipher);
    lua_State *L = fuzzing::machine(kHarness);
    lua_getglobal(L, "fuzz_aead");
    for (const std::string &part : {hex(m.key), hex(m.cipher), hex(m.iv), hex(m.header), hex(opened.tag, 16)})
        lua_pushlstring(L, part.data(), part.size());
    if (lua_pcall(L, 5, 1, 0) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
    const bool accepted = lua_toboolean(L, -1);
    lua_pop(L, 1);
    check(lua_gettop(L) == 0, "the binding leaves the stack as it was");
    check(!accepted || opened.rc == Status::ok, "the binding accepts only what the library accepts");
    if (good_key(m.key) && m.iv.size() == 12) check(accepted, "the binding accepts a good key and a 12-byte IV");
    lua_gc(L, LUA_GCSTEP, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return 0;
    const Message m = read_message(data, size);
    check_library(m);
    check_binding(m);
    return 0;
}
