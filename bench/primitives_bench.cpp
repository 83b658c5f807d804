// The curve library's primitives, each beside the stock call it is built on.
// Run with `make bench`; every figure is reported as mean, median and stddev
// of five repetitions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <openssl/evp.h>
#include <secp256k1.h>

#include "crypto/csprng.h"
#include "crypto/ecdsa.h"
#include "crypto/gcm.h"
#include "crypto/kdf.h"
#include "crypto/keccak.h"
#include "crypto/secp256k1_keys.h"
#include "crypto/sha2.h"

using namespace quillon::crypto;
using namespace quillon::crypto::secp256k1;

namespace {

// Each benchmark prepares its inputs before the timed loop, from fixed bytes, so only the
// primitive's own calls are timed. The curve benchmarks share a generator seeded the same way each
// time and a key set made from it. The digest and AES-GCM ones share a read-only 1 MiB buffer and
// report bytes per second, which makes them comparable with the OpenSSL calls on that same buffer.
// Results go through DoNotOptimize so that the compiler cannot drop the work.
constexpr size_t kMiB = 1 << 20;

// Feeds the same 64 bytes, 0 to 63, on every call, so no benchmark depends on system randomness or
// on which others ran before it.
Csprng seeded() {
    Csprng rng;
    uint8_t seed[64];
    for (int i = 0; i < 64; i++) seed[i] = uint8_t(i);
    rand_seed(rng, seed, sizeof seed);
    return rng;
}

// Builds its own generator, so creating a Keys does not advance the one a benchmark signs with.
// The digest is just the bytes 0x30 to 0x4f, not the hash of a message.
struct Keys {
    uint8_t sk[32], pk[65], digest[32];
    Keys() {
        Csprng rng = seeded();
        key_pair_generate(rng, sk, pk);
        for (int i = 0; i < 32; i++) digest[i] = uint8_t(0x30 + i);
    }
};

// The static is filled on the first call and then shared by reference. Callers fetch it before
// their loop, which keeps the fill out of the timing; they must not modify it.
const std::vector<uint8_t>& mebibyte() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(kMiB);
        // The cast keeps the low 8 bits: i = 0, 1, 2 give 7, 138, 13 (269 - 256). As 131 is odd,
        // each run of 256 bytes holds every byte value once.
        for (size_t i = 0; i < d.size(); i++) d[i] = uint8_t(i * 131 + 7);
        return d;
    }();
    return data;
}

// The generator lives across iterations, so its seeding is not timed and each key pair continues
// from where the last one left it.
void BM_KeyPairGenerate(benchmark::State& state) {
    Csprng rng = seeded();
    uint8_t sk[32], pk[65];
    for (auto _ : state) benchmark::DoNotOptimize(key_pair_generate(rng, sk, pk));
}

void BM_EcdsaSignDigest(benchmark::State& state) {
    Keys k;
    Csprng rng = seeded();
    Signature sig;
    uint8_t y[32];
    for (auto _ : state) benchmark::DoNotOptimize(sign_digest(rng, k.sk, 32, k.digest, 32, sig, y));
}

// Signs with a nonce supplied here instead of a generator, to set beside BM_EcdsaSignDigest.
void BM_EcdsaSignDigestWithNonce(benchmark::State& state) {
    Keys k;
    Signature sig;
    uint8_t nonce[32];
    std::memset(nonce, 0x5a, 32);
    for (auto _ : state) {
        // Changes the nonce before each signature: the first byte starts at 0x5b and wraps after
        // 0xff, so the nonces repeat every 256 iterations. The other 31 bytes stay 0x5a, so the
        // nonce is never zero.
        nonce[0]++;
        benchmark::DoNotOptimize(sign_digest_with_nonce(nonce, 32, k.sk, 32, k.digest, 32, sig, nullptr));
    }
}

void BM_EcdsaVerifyDigest(benchmark::State& state) {
    Keys k;
    Csprng rng = seeded();
    Signature sig;
    sign_digest(rng, k.sk, 32, k.digest, 32, sig, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(verify_digest(k.pk, 65, k.digest, 32, sig.r, 32, sig.s, 32));
}

// The key pair acts as its own peer: the private key is combined with its own public key, which
// saves making a second pair.
void BM_Ecdh(benchmark::State& state) {
    Keys k;
    uint8_t z[32];
    for (auto _ : state) benchmark::DoNotOptimize(shared_secret(k.sk, 32, k.pk, 65, z));
}

// libsecp256k1's own calls, for comparison.
void BM_Libsecp256k1Sign(benchmark::State& state) {
    Keys k;
    secp256k1_context* ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    secp256k1_ecdsa_signature sig;
    // The null nonce function selects the library's default, which derives the nonce from key and
    // digest, so every iteration makes the same signature.
    for (auto _ : state) benchmark::DoNotOptimize(secp256k1_ecdsa_sign(ctx, &sig, k.digest, k.sk, nullptr, nullptr));
    secp256k1_context_destroy(ctx);
}

void BM_Libsecp256k1Verify(benchmark::State& state) {
    Keys k;
    secp256k1_context* ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    secp256k1_ecdsa_signature sig;
    // Parsed once before the loop, so the figure leaves out decoding the point, whereas
    // BM_EcdsaVerifyDigest passes the 65 raw bytes on every call.
    secp256k1_pubkey pub;
    if (!secp256k1_ecdsa_sign(ctx, &sig, k.digest, k.sk, nullptr, nullptr) ||
        !secp256k1_ec_pubkey_parse(ctx, &pub, k.pk, 65))
        state.SkipWithError("setup failed");
    // After a SkipWithError this loop runs zero times, and control still reaches the destroy
    // below.
    for (auto _ : state) benchmark::DoNotOptimize(secp256k1_ecdsa_verify(ctx, &sig, k.digest, &pub));
    secp256k1_context_destroy(ctx);
}

// One hash object serves all iterations, with update following the previous final directly, so its
// creation is not timed. The 64-byte output has room for the longer of the two digests, SHA-512.
void BM_Sha2(benchmark::State& state, Sha2Kind kind) {
    const auto& data = mebibyte();
    auto h = Sha2::create(kind);
    uint8_t out[64];
    for (auto _ : state) {
        h->update(data.data(), data.size());
        h->final(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// EVP_Digest does set-up, hashing and finish in one call, so all three are in the figure.
void BM_OpenSslDigest(benchmark::State& state, const EVP_MD* md) {
    const auto& data = mebibyte();
    uint8_t out[64];
    unsigned int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(EVP_Digest(data.data(), data.size(), out, &n, md, nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_Keccak256(benchmark::State& state) {
    const auto& data = mebibyte();
    uint8_t out[32];
    for (auto _ : state) {
        keccak256(data.data(), data.size(), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_AesGcmEncrypt(benchmark::State& state) {
    const auto& data = mebibyte();
    std::vector<uint8_t> out(data.size());
    // The IV length is the argument: 12 bytes, or one longer than EVP takes.
    const std::vector<uint8_t> iv(size_t(state.range(0)), 2);
    uint8_t key[32] = {1}, tag[16];
    for (auto _ : state)
        benchmark::DoNotOptimize(aes_gcm_encrypt(key, 32, iv.data(), iv.size(), nullptr, 0, data.data(), data.size(),
                                                 out.data(), tag));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// The shared buffer stands in as ciphertext: GCM decryption does the same work for any bytes. No
// expected tag is supplied, so the loop times decryption and tag computation, not a comparison.
void BM_AesGcmDecrypt(benchmark::State& state) {
    const auto& data = mebibyte();
    std::vector<uint8_t> out(data.size());
    // The IV length is the argument: 12 bytes, or one longer than EVP takes.
    const std::vector<uint8_t> iv(size_t(state.range(0)), 2);
    uint8_t key[32] = {1}, tag[16];
    for (auto _ : state)
        benchmark::DoNotOptimize(aes_gcm_decrypt(key, 32, iv.data(), iv.size(), nullptr, 0, data.data(), data.size(),
                                                 out.data(), tag));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_OpenSslAesGcmEncrypt(benchmark::State& state) {
    const auto& data = mebibyte();
    std::vector<uint8_t> out(data.size());
    uint8_t key[32] = {1}, iv[12] = {2}, tag[16];
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int n = 0;
        // Starts a new message on the reused context; key and IV are set again each time, so the
        // key schedule is part of the figure.
        EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, iv);
        EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), int(data.size()));
        // GCM has no padding, so this writes no bytes, but it must come before the tag can be
        // read.
        EVP_EncryptFinal_ex(ctx, out.data() + n, &n);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
        benchmark::DoNotOptimize(tag);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// The 64 bytes asked for are exactly one SHA-512 output block, so the cost is a single chain of
// 2048 rounds; one byte more would need a second chain.
void BM_Pbkdf2Sha512Bip39(benchmark::State& state) {
    const char* words = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
    const char* salt = "mnemonicTREZOR";
    uint8_t seed[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(pbkdf2(Sha2Kind::Sha512, reinterpret_cast<const uint8_t*>(words), std::strlen(words),
                                        reinterpret_cast<const uint8_t*>(salt), std::strlen(salt), 2048, seed, 64));
}

void BM_CsprngBytes(benchmark::State& state) {
    Csprng rng = seeded();
    std::vector<uint8_t> out(kMiB);
    for (auto _ : state) {
        rand_bytes(rng, out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

// Expands to an expression, not a full statement, so that each use can chain its own Arg and Unit.
// Captured benchmarks need another macro and spell the repetitions out.
#define QBENCH(...) BENCHMARK(__VA_ARGS__)->Repetitions(5)->ReportAggregatesOnly(true)

QBENCH(BM_KeyPairGenerate)->Unit(benchmark::kMicrosecond);
QBENCH(BM_EcdsaSignDigest)->Unit(benchmark::kMicrosecond);
QBENCH(BM_EcdsaSignDigestWithNonce)->Unit(benchmark::kMicrosecond);
QBENCH(BM_Libsecp256k1Sign)->Unit(benchmark::kMicrosecond);
QBENCH(BM_EcdsaVerifyDigest)->Unit(benchmark::kMicrosecond);
QBENCH(BM_Libsecp256k1Verify)->Unit(benchmark::kMicrosecond);
QBENCH(BM_Ecdh)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sha2, sha256_1MiB, Sha2Kind::Sha256)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSslDigest, sha256_1MiB, EVP_sha256())->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sha2, sha512_1MiB, Sha2Kind::Sha512)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSslDigest, sha512_1MiB, EVP_sha512())->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
QBENCH(BM_Keccak256)->Unit(benchmark::kMillisecond);
// The same permutation and rate in OpenSSL's assembly (SHA3-256 padding).
BENCHMARK_CAPTURE(BM_OpenSslDigest, sha3_256_1MiB, EVP_sha3_256())->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
// GCM uses a 12-byte IV directly in its first counter block, but hashes any other length first;
// 257 bytes fill 17 blocks, the last one padded.
QBENCH(BM_AesGcmEncrypt)->Arg(12)->Arg(257)->Unit(benchmark::kMillisecond);
QBENCH(BM_AesGcmDecrypt)->Arg(12)->Arg(257)->Unit(benchmark::kMillisecond);
QBENCH(BM_OpenSslAesGcmEncrypt)->Unit(benchmark::kMillisecond);
QBENCH(BM_Pbkdf2Sha512Bip39)->Unit(benchmark::kMillisecond);
QBENCH(BM_CsprngBytes)->Unit(benchmark::kMillisecond);

}  // namespace
