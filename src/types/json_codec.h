// What the JSON codec's two native halves share: work arrays in memory from the interpreter's
// allocator (so the run's memory limit holds), step charging for long texts, and the script
// functions of the module json_codec (json_codec.cpp registers them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "types/binding.h"

namespace quillon::types::json {

// Reading or writing a byte costs about as much time as one instruction of the interpreter
// (and far less than the script codec took per byte), so one step per byte is charged.
constexpr size_t kBytesPerStep = 1;
constexpr size_t kChargeEvery = 1 << 16;  // bytes between two charges

// Charges the bytes from `charged` up to `pos` once a chunk has gathered (or at the end).
inline void charge_progress(lua_State *L, size_t &charged, size_t pos, bool final = false) {
    if (pos < charged) return;
    if (pos - charged < kChargeEvery && !final) return;
    const size_t steps = (pos - charged) / kBytesPerStep;
    charged = pos;
    if (steps) quillon::host::charge_steps(L, steps);
}

// A growable array of trivially copyable items. Running out of memory (or past the run's
// limit) raises "not enough memory", as the auxiliary library's buffers do.
template <typename T>
class Array {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit Array(lua_State *L) : L_(L) { alloc_ = lua_getallocf(L, &ud_); }
    Array(Array &&other) noexcept
        : L_(other.L_), alloc_(other.alloc_), ud_(other.ud_), data_(other.data_), size_(other.size_), cap_(other.cap_) {
        other.data_ = nullptr;
        other.size_ = other.cap_ = 0;
    }
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    ~Array() {
        if (data_) alloc_(ud_, data_, cap_ * sizeof(T), 0);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T *data() { return data_; }
    T &operator[](size_t i) { return data_[i]; }
    T &back() { return data_[size_ - 1]; }
    void pop_back() { size_--; }
    void resize(size_t n) {
        reserve(n);
        size_ = n;
    }
    void push_back(const T &v) {
        if (size_ == cap_) reserve(size_ + 1);
        data_[size_++] = v;
    }
    // Room for at least n items in all.
    void reserve(size_t n) {
        if (n <= cap_) return;
        size_t cap = cap_ ? cap_ : 16;
        while (cap < n) {
            if (cap > SIZE_MAX / 2 / sizeof(T)) luaL_error(L_, "not enough memory");
            cap *= 2;
        }
        void *p = alloc_(ud_, data_, cap_ * sizeof(T), cap * sizeof(T));
        if (!p) luaL_error(L_, "not enough memory");
        data_ = static_cast<T *>(p);
        cap_ = cap;
    }

private:
    lua_State *L_;
    lua_Alloc alloc_;
    void *ud_ = nullptr;
    T *data_ = nullptr;
    size_t size_ = 0, cap_ = 0;
};

// json_codec.decode(text): the one JSON value of a string (json_decode.cpp).
int ljson_decode(lua_State *L);
// json_codec.encode(value, general): the text of a value; tables with a metatable are
// written by general(table, tables being written) (json_encode.cpp).
int ljson_encode(lua_State *L);
// json_codec.encode_converted(value, convert): the text of a table with every value type
// replaced by convert(v), when that is sure to equal encoding a converted copy; else nil.
int ljson_encode_converted(lua_State *L);

}  // namespace quillon::types::json
