// Fixed-width non-negative integers: Big (one 384-bit number with headroom) and DBig
// (a double-width number, what a product of two Bigs needs before it is reduced).
//
// Both are plain integers on 64-bit limbs, least significant limb first, always fully
// carried: there is no redundant or lazy form, so two equal values have equal limbs.
//
// Room. A Big holds any value below 2^406 and a DBig any value below 2^812. Values read
// from bytes are below 2^384 (2^768); the room above that is for unreduced results, such
// as a sum of two 384-bit numbers, which keeps its 385th bit. Byte export writes the low
// 384 (768) bits only; nbits counts every bit. An operation whose exact result would not
// fit the room reports Status::overflow and leaves its output unchanged.
//
// Contracts common to every function of this header and of big_modular.h, big_random.h
// and big_decimal.h:
// - Inputs are any values within the room; outputs are within the room.
// - An output parameter may be the same object as any input (results are computed
//   into locals first).
// - On a status other than Status::ok the outputs are left unchanged.
// - No function allocates, throws or aborts.
// - Timing: products and remainders (big_mul, big_sqr, big_mod, dbig_mod and the
//   modular routines built on them: modmul, modsqr, modneg, moddiv, invmodp,
//   randomnum) run in constant time with respect to the values; only the modulus
//   decides their steps. Quotients (big_sdiv, dbig_div), comparisons, big_modsub,
//   big_jacobi, big_modpower and the decimal text do not. big_ctime_test checks this
//   under valgrind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status.h"

namespace quillon::crypto {

constexpr int kBigLimbs = 7;
constexpr int kDBigLimbs = 13;
constexpr int kBigRoomBits = 406;
constexpr int kDBigRoomBits = 812;
constexpr size_t kBigBytes = 48;
constexpr size_t kDBigBytes = 96;

struct Big {
    uint64_t w[kBigLimbs];
};

struct DBig {
    uint64_t w[kDBigLimbs];
};

// --- construction and export ---------------------------------------------------

Big big_zero();
Big big_from_u64(uint64_t v);
DBig dbig_zero();

// Reads `len` bytes big-endian (the first byte is the most significant); len 0 gives
// zero. len > 48 (96) is refused with too_long. `bytes` may be null when len is 0.
Status big_from_bytes(Big& r, const uint8_t* bytes, size_t len);
Status dbig_from_bytes(DBig& r, const uint8_t* bytes, size_t len);

// Writes exactly 48 (96) bytes big-endian: the value mod 2^384 (2^768).
void big_to_bytes(const Big& a, uint8_t out[kBigBytes]);
void dbig_to_bytes(const DBig& a, uint8_t out[kDBigBytes]);

// The Big as a DBig (always fits).
DBig dbig_from_big(const Big& a);
// The DBig as a Big; overflow when a >= 2^406.
Status big_from_dbig(Big& r, const DBig& a);

// --- queries ---------------------------------------------------------------------

// Number of significant bits, counting bits above 2^384 (0 for zero).
int big_nbits(const Big& a);
int dbig_nbits(const DBig& a);
bool big_is_zero(const Big& a);
bool dbig_is_zero(const DBig& a);
// The lowest bit (true when odd).
bool big_parity(const Big& a);
bool dbig_parity(const DBig& a);
// -1, 0 or 1 as a < b, a == b, a > b.
int big_compare(const Big& a, const Big& b);
int dbig_compare(const DBig& a, const DBig& b);

// --- arithmetic --------------------------------------------------------------------

// r = a + b, exact; overflow when the sum reaches the room.
Status big_add(Big& r, const Big& a, const Big& b);
Status dbig_add(DBig& r, const DBig& a, const DBig& b);
// r = a - b; negative when a < b.
Status big_sub(Big& r, const Big& a, const Big& b);
Status dbig_sub(DBig& r, const DBig& a, const DBig& b);
// r = a * b and r = a * a, exact (a product of two Bigs always fits a DBig).
void big_mul(DBig& r, const Big& a, const Big& b);
void big_sqr(DBig& r, const Big& a);
// r = a * 2^n; overflow when the result reaches the room.
Status big_shl(Big& r, const Big& a, unsigned n);
// r = floor(a / 2^n); any n.
void big_shr(Big& r, const Big& a, unsigned n);
void dbig_shr(DBig& r, const DBig& a, unsigned n);

// --- division (exact floor quotient and remainder) -----------------------------------

// r = a mod m, in [0, m). zero_modulus when m = 0. Constant time in a.
Status big_mod(Big& r, const Big& a, const Big& m);
// q = floor(a / b). zero_modulus when b = 0.
Status big_sdiv(Big& q, const Big& a, const Big& b);
// r = a mod m for a double a, in [0, m). zero_modulus when m = 0. Constant time in a.
Status dbig_mod(Big& r, const DBig& a, const Big& m);
// q = floor(a / b) for a double a. zero_modulus when b = 0; overflow when the quotient
// does not fit a Big's room.
Status dbig_div(Big& q, const DBig& a, const Big& b);

}  // namespace quillon::crypto
