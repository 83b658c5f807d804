// The script functions of the run's generator, and math.random drawing from it.
#include "types/random.h"

#include "crypto/csprng.h"

QUILLON_THREAD_LOCAL uint8_t runtime_random256[256] = {0};

namespace quillon::types {

void draw_random(lua_State *L, uint8_t *out, size_t count, const char *caller) {
    quill_context *ctx = QUILL_CONTEXT;
    if (!ctx || !ctx->random_generator) lerror(L, "NULL variable in %s", caller);
    crypto::rand_bytes(*static_cast<crypto::Csprng *>(ctx->random_generator), out, count);
}

}  // namespace quillon::types

namespace {

using quillon::types::draw_random;

// b0 + 2^8 b1 + ... of `count` bytes, in drawing order.
uint32_t draw_little_endian(lua_State *L, int count, const char *caller) {
    uint8_t b[4];
    draw_random(L, b, static_cast<size_t>(count), caller);
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; i--) v = v << 8 | b[i];
    return v;
}

int lrng_uint8(lua_State *L) {
    lua_pushinteger(L, static_cast<lua_Integer>(draw_little_endian(L, 1, "rng_uint8")));
    return 1;
}

int lrng_uint16(lua_State *L) {
    lua_pushinteger(L, static_cast<lua_Integer>(draw_little_endian(L, 2, "rng_uint16")));
    return 1;
}

int lrng_int32(lua_State *L) {
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<int32_t>(draw_little_endian(L, 4, "rng_int32"))));
    return 1;
}

int lrng_rr256(lua_State *L) {
    lua_createtable(L, 256, 0);
    for (int i = 0; i < 256; i++) {
        lua_pushinteger(L, runtime_random256[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// math.random with the standard argument forms, drawing from the run's generator:
// - no argument: a float in [0, 1) from 3 bytes, u / 2^24 (the float's 24-bit precision, so
//   every value is exact and 1 never comes out);
// - an integer in [low, up]: 4 bytes at a time read little-endian as x, kept only when x is
//   below the largest multiple of the interval's size under 2^32, then low + x mod size.
//   Rejection keeps every integer equally likely; it redraws less than half the time.
int math_random(lua_State *L) {
    lua_Integer low, up;
    switch (lua_gettop(L)) {
        case 0: {
            uint32_t u = draw_little_endian(L, 3, "math.random");
            lua_pushnumber(L, static_cast<lua_Number>(u) / 16777216.0f);
            return 1;
        }
        case 1:
            low = 1;
            up = luaL_checkinteger(L, 1);
            break;
        case 2:
            low = luaL_checkinteger(L, 1);
            up = luaL_checkinteger(L, 2);
            break;
        default: return luaL_error(L, "wrong number of arguments");
    }
    luaL_argcheck(L, low <= up, 1, "interval is empty");
    luaL_argcheck(L, low >= 0 || up <= LUA_MAXINTEGER + low, 1, "interval too large");
    const uint64_t size = static_cast<uint64_t>(static_cast<int64_t>(up) - low) + 1;
    const uint64_t limit = (uint64_t{1} << 32) - (uint64_t{1} << 32) % size;
    uint64_t x;
    do {
        x = draw_little_endian(L, 4, "math.random");
    } while (x >= limit);
    lua_pushinteger(L, static_cast<lua_Integer>(low + static_cast<int64_t>(x % size)));
    return 1;
}

// The run's generator is seeded once, from the configuration or the system: scripts do not
// reseed it.
int math_randomseed(lua_State *) { return 0; }

}  // namespace

extern "C" void quill_add_random(lua_State *L) {
    lua_register(L, "random_int8", lrng_uint8);
    lua_register(L, "random_int16", lrng_uint16);
    lua_register(L, "random_int32", lrng_int32);
    lua_register(L, "random8", lrng_uint8);
    lua_register(L, "random16", lrng_uint16);
    lua_register(L, "random32", lrng_int32);
    lua_register(L, "random", lrng_uint16);
    lua_register(L, "runtime_random256", lrng_rr256);
    draw_random(L, runtime_random256, sizeof runtime_random256, "quill_add_random");

    if (lua_getglobal(L, "math") == LUA_TTABLE) {
        lua_pushcfunction(L, math_random);
        lua_setfield(L, -2, "random");
        lua_pushcfunction(L, math_randomseed);
        lua_setfield(L, -2, "randomseed");
    }
    lua_pop(L, 1);
}
