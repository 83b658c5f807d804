// Seeding of the run's generator, the operating system's entropy source, and the hook that
// gives the interpreter its string-hash seed from the generator.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

#include "crypto/csprng.h"
#include "host/host.h"

using quillon::crypto::Csprng;

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The platform's secure generator (Web Crypto, in browsers and Node), 64 KiB at a time: its
// largest request. The runtime's own getentropy makes one JavaScript call per byte.
EM_JS(int, web_crypto_fill, (uint8_t * dst, uint32_t n), {
    const c = globalThis.crypto;
    if (!c || typeof c.getRandomValues !== 'function') return -1;
    for (let at = 0; at < n; at += 65536) {
        const len = Math.min(65536, n - at);
        const block = new Uint8Array(len);
        c.getRandomValues(block);
        HEAPU8.set(block, dst + at);
    }
    return 0;
});

extern "C" int quill_randombytes(void *dst, uint64_t n) {
    if (n > UINT32_MAX) {
        errno = EINVAL;
        return -1;
    }
    if (web_crypto_fill(static_cast<uint8_t *>(dst), static_cast<uint32_t>(n)) != 0) {
        errno = ENOSYS;
        return -1;
    }
    return 0;
}
#else
#include <sys/random.h>

extern "C" int quill_randombytes(void *dst, uint64_t n) {
    constexpr uint64_t kMaxRequest = 33554431;  // 2^25 - 1, getrandom's limit for one call
    auto *p = static_cast<uint8_t *>(dst);
    while (n > 0) {
        size_t request = static_cast<size_t>(n < kMaxRequest ? n : kMaxRequest);
        ssize_t got = getrandom(p, request, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        p += got;
        n -= static_cast<uint64_t>(got);
    }
    return 0;
}
#endif

namespace quillon::host {

// With a configured seed the generator takes it unchanged; otherwise the seed is 60 bytes of
// the operating system's entropy and the time in seconds, big-endian. If the entropy source
// fails the run fails: it never runs on a seed that is partly unset.
void *rng_alloc(quill_context *ctx) {
    auto *rng = static_cast<Csprng *>(quill_memory_alloc(sizeof(Csprng)));
    if (!rng) {
        error(nullptr, "Error allocating new random number generator in %s", "rng_alloc");
        return nullptr;
    }
    new (rng) Csprng{};
    if (ctx->random_external) {
        act(nullptr, "Random seed is external, deterministic execution");
    } else {
        if (quill_randombytes(ctx->random_seed, 60) != 0) {
            error(nullptr, "%s: cannot read the system's entropy source: %s", "rng_alloc",
                  std::strerror(errno));
            std::memset(ctx->random_seed, 0, sizeof ctx->random_seed);
            quill_memory_free(rng);
            return nullptr;
        }
        auto now = static_cast<uint32_t>(std::time(nullptr));
        ctx->random_seed[60] = static_cast<uint8_t>(now >> 24);
        ctx->random_seed[61] = static_cast<uint8_t>(now >> 16);
        ctx->random_seed[62] = static_cast<uint8_t>(now >> 8);
        ctx->random_seed[63] = static_cast<uint8_t>(now);
    }
    quillon::crypto::rand_seed(*rng, ctx->random_seed, sizeof ctx->random_seed);
    return rng;
}

void rng_free(void *generator) {
    if (!generator) return;
    quillon::crypto::rand_clean(*static_cast<Csprng *>(generator));
    quill_memory_free(generator);
}

}  // namespace quillon::host

// The interpreter's string-hash seed: four bytes b0..b3 of the current run's generator,
// b0 + 2^8 b1 + 2^16 b2 + 2^24 b3. Outside a run there is no generator to draw from.
extern "C" unsigned int quill_lua_makeseed(void) {
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx || !ctx->random_generator) return 0;
    uint8_t b[4];
    quillon::crypto::rand_bytes(*static_cast<Csprng *>(ctx->random_generator), b, sizeof b);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24);
}
