/*
 * Converts between decimal text and Big using single-word steps on the limbs. Parsing multiplies a
 * running value by ten and adds a digit; printing divides by 10^19 repeatedly, collecting digits
 * from the least significant end and reversing them at the finish.
 */
#include "big_decimal.h"

#include <algorithm>

#include "limbs.h"

namespace quillon::crypto {

namespace {

constexpr uint64_t kTen19 = 10000000000000000000ull;

// a = a * mul + add over the Big's limbs; returns the carry out of the top limb.
uint64_t mul_add_small(Big& a, uint64_t mul, uint64_t add) {
    uint64_t carry = add;
    for (int i = 0; i < kBigLimbs; i++) {
        const limbs::u128 t = limbs::u128(a.w[i]) * mul + carry;
        a.w[i] = uint64_t(t);
        carry = uint64_t(t >> 64);
    }
    return carry;
}

// a = floor(a / div); returns a mod div.
uint64_t div_small(Big& a, uint64_t div) {
    uint64_t rem = 0;
    for (int i = kBigLimbs - 1; i >= 0; i--) {
        const limbs::u128 cur = (limbs::u128(rem) << 64) | a.w[i];
        a.w[i] = uint64_t(cur / div);
        rem = uint64_t(cur % div);
    }
    return rem;
}

}  // namespace

Status big_from_decimal(Big& r, const char* text, size_t len, size_t* bad_at) {
    Big v = big_zero();
    bool too_big = false;
    for (size_t i = 0; i < len; i++) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            if (bad_at) *bad_at = i;
            return Status::not_a_number;
        }
        // Once past 384 bits v stops growing, so each multiplication starts below 2^384 and ends
        // below 2^388, within the seven limbs. That is why its carry can be dropped.
        if (too_big) continue;  // keep scanning: a bad character still wins
        (void)mul_add_small(v, 10, uint64_t(c - '0'));
        if (big_nbits(v) > 8 * int(kBigBytes)) too_big = true;
    }
    if (too_big) return Status::overflow;
    r = v;
    return Status::ok;
}

std::string big_to_decimal(const Big& a) {
    Big v = a;
    std::string out;
    do {
        uint64_t chunk = div_small(v, kTen19);
        const bool last = big_is_zero(v);
        // Lower chunks must keep their zeros: 10^19 + 5 first emits 5 and eighteen zeros, then the
        // last chunk emits only 1.
        for (int k = 0; k < 19 && (!last || chunk != 0); k++) {
            out.push_back(char('0' + chunk % 10));
            chunk /= 10;
        }
    } while (!big_is_zero(v));
    if (out.empty()) out.push_back('0');
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace quillon::crypto
