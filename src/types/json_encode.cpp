// Writing values as JSON text. Objects are written with their keys in byte order, arrays in
// index order; the rules for telling them apart, the messages of every refusal and the
// number texts are those of the json script, which writes the tables this code hands back
// to it (those with a metatable, whose metamethods decide what they hold, and objects with
// keys that are not strings, whose refusal its key sort decides).
//
// Nesting is followed on an explicit stack: a table's own frame, its members' keys and
// values on the interpreter's stack (so nothing it holds can be collected meanwhile), and a
// set of the tables being written, for cycles.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "codecs/json_text.h"
#include "types/json_codec.h"

namespace quillon::types::json {

namespace {

namespace text = quillon::codecs::json;

constexpr size_t kMaxDepth = 50000;  // nested tables (past what the script encoder reached)

// Thrown when the converting pass meets what only the converted copy can tell: the caller
// then takes the long way. Never crosses the interpreter.
struct GiveUp {};

// The tables being written, by identity.
class TableSet {
public:
    explicit TableSet(lua_State *L) : slots_(L) {}

    bool contains(const void *p) {
        if (!used_) return false;
        for (size_t i = slot_of(p);; i = (i + 1) & mask_) {
            if (slots_[i] == p) return true;
            if (!slots_[i]) return false;
        }
    }
    void insert(const void *p) {
        if ((used_ + 1) * 2 > capacity()) grow();
        size_t i = slot_of(p);
        while (slots_[i]) i = (i + 1) & mask_;
        slots_[i] = p;
        used_++;
    }
    // Removes p (present), moving back the entries of its run that hash before the hole.
    void erase(const void *p) {
        size_t hole = slot_of(p);
        while (slots_[hole] != p) hole = (hole + 1) & mask_;
        slots_[hole] = nullptr;
        used_--;
        for (size_t i = (hole + 1) & mask_; slots_[i]; i = (i + 1) & mask_) {
            const size_t home = slot_of(slots_[i]);
            // moves back unless its home lies cyclically in (hole, i]
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (stays) continue;
            slots_[hole] = slots_[i];
            slots_[i] = nullptr;
            hole = i;
        }
    }

private:
    size_t capacity() const { return mask_ ? mask_ + 1 : 0; }
    size_t slot_of(const void *p) const {
        const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(h >> 32) & mask_;
    }
    void grow() {
        const size_t old_capacity = capacity();
        const size_t new_capacity = old_capacity ? old_capacity * 2 : 64;
        Array<const void *> old(std::move(slots_));
        slots_.resize(new_capacity);
        std::fill(slots_.data(), slots_.data() + new_capacity, nullptr);
        mask_ = new_capacity - 1;
        used_ = 0;
        for (size_t i = 0; i < old_capacity; i++)
            if (old[i]) insert(old[i]);
    }

    Array<const void *> slots_;
    size_t used_ = 0;
    size_t mask_ = 0;
};

// An object member: its key's bytes and the stack slot of the key (the value is the next).
struct Member {
    const char *key;
    size_t len;
    int slot;
};

bool key_less(const Member &a, const Member &b) {
    const int c = std::memcmp(a.key, b.key, std::min(a.len, b.len));
    return c ? c < 0 : a.len < b.len;
}

// A table being written: an array (next = the index to read) or an object (its members,
// sorted, from `first` in the member list; next = how many are written or skipped).
struct Frame {
    int table;
    bool object;
    bool wrote;
    size_t first;
    size_t count;
    size_t next;
};

enum class Mode {
    raw,        // values as they are; a value type is refused
    converting  // value types replaced by convert(v); anything unusual gives up
};

class Encoder {
public:
    Encoder(lua_State *L, Mode mode, int helper)
        : L_(L), mode_(mode), helper_(helper), out_(L), frames_(L), members_(L), path_(L) {}

    // Pushes the text of the value at idx.
    void run(int idx) {
        write_value(idx, false);
        while (!frames_.empty()) step();
        charge_progress(L_, charged_, out_.size(), true);
        lua_pushlstring(L_, reinterpret_cast<const char *>(out_.data()), out_.size());
    }

private:
    // Output ------------------------------------------------------------------------------

    uint8_t *room(size_t n) {
        if (n > SIZE_MAX - out_.size()) luaL_error(L_, "not enough memory");
        const size_t at = out_.size();
        out_.resize(at + n);
        charge_progress(L_, charged_, at);
        return out_.data() + at;
    }
    void put(const char *s, size_t n) { std::memcpy(room(n), s, n); }
    void put(char c) { *room(1) = static_cast<uint8_t>(c); }

    void put_quoted(const char *s, size_t n) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(s);
        const size_t len = text::escaped_length(bytes, n);
        uint8_t *dst = room(len + 2);
        *dst++ = '"';
        dst = text::write_escaped(dst, bytes, n);
        *dst = '"';
    }

    // Failures ----------------------------------------------------------------------------

    [[noreturn]] void fail(const char *message) {
        if (mode_ == Mode::converting) throw GiveUp{};
        lua_pushstring(L_, message);
        lua_error(L_);
        __builtin_unreachable();
    }

    // The runtime's `type` (value types give their class), or the interpreter's.
    void push_type_name(int idx) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushliteral(L_, "type");
        if (lua_rawget(L_, -2) == LUA_TNIL) {
            lua_pop(L_, 2);
            lua_pushstring(L_, luaL_typename(L_, idx));
            return;
        }
        lua_remove(L_, -2);
        lua_pushvalue(L_, idx);
        lua_call(L_, 1, 1);
    }

    [[noreturn]] void unexpected_type(int idx) {
        if (mode_ == Mode::converting) throw GiveUp{};
        luaL_checkstack(L_, 4, nullptr);
        lua_pushliteral(L_, "unexpected type '");
        push_type_name(idx);
        if (!lua_isstring(L_, -1)) {
            luaL_tolstring(L_, -1, nullptr);
            lua_remove(L_, -2);
        }
        lua_pushliteral(L_, "'");
        lua_concat(L_, 3);
        lua_error(L_);
        __builtin_unreachable();
    }

    // Scalars -----------------------------------------------------------------------------

    // The interpreter's text of a float: "%.7g", and ".0" after what looks like an integer.
    static size_t float_text(lua_Number v, char *buf, size_t size) {
        int len = lua_number2str(buf, size - 2, v);
        if (len < 0) len = 0;
        if (buf[std::strspn(buf, "-0123456789")] == '\0') {
            buf[len++] = lua_getlocaledecpoint();
            buf[len++] = '0';
        }
        return static_cast<size_t>(len);
    }

    // An integer's decimal digits ("%d"), written without the formatter.
    void put_integer(lua_Integer v) {
        char buf[24];
        char *end = buf + sizeof buf, *p = end;
        auto magnitude = static_cast<lua_Unsigned>(v);
        if (v < 0) magnitude = 0u - magnitude;
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (v < 0) *--p = '-';
        put(p, static_cast<size_t>(end - p));
    }

    void put_number(int idx) {
        if (lua_isinteger(L_, idx)) {
            put_integer(lua_tointeger(L_, idx));
            return;
        }
        char buf[64];
        const lua_Number v = lua_tonumber(L_, idx);
        const size_t len = float_text(v, buf, sizeof buf);
        if (std::isnan(v) || std::isinf(v)) {
            if (mode_ == Mode::converting) throw GiveUp{};
            lua_pushliteral(L_, "unexpected number value '");
            lua_pushlstring(L_, buf, len);
            lua_pushliteral(L_, "'");
            lua_concat(L_, 3);
            lua_error(L_);
        }
        put(buf, len);
    }

    // A function is written as the address part of its text ("function: 0x...").
    void put_function(int idx) {
        size_t len = 0;
        const char *s = luaL_tolstring(L_, idx, &len);
        auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        size_t i = 0;
        while (i < len && !space(s[i])) i++;
        const size_t word_end = i;
        while (i < len && space(s[i])) i++;
        size_t j = i;
        while (j < len && !space(s[j])) j++;
        if (word_end > 0 && i > word_end && j > i) put_quoted(s + i, j - i);
        else put_quoted(s, len);
        lua_pop(L_, 1);
    }

    // Writes the value at idx. A table opens a frame (and takes the stack's top, which must
    // then be that table: `on_top`); anything else is written at once.
    void write_value(int idx, bool on_top) {
        switch (lua_type(L_, idx)) {
            case LUA_TSTRING: {
                size_t n = 0;
                const char *s = lua_tolstring(L_, idx, &n);
                put_quoted(s, n);
                return;
            }
            case LUA_TNUMBER: put_number(idx); return;
            case LUA_TBOOLEAN: lua_toboolean(L_, idx) ? put("true", 4) : put("false", 5); return;
            case LUA_TNIL: put("null", 4); return;
            case LUA_TFUNCTION: put_function(idx); return;
            case LUA_TTABLE:
                if (!on_top) lua_pushvalue(L_, idx);
                open_table(lua_gettop(L_));
                return;
            default: unexpected_type(idx);
        }
    }

    // Tables ------------------------------------------------------------------------------

    // The table at t, the top of the stack, starts being written; or is written at once by
    // the script (and popped).
    void open_table(int t) {
        if (frames_.size() >= kMaxDepth) fail("stack overflow");
        if (!lua_checkstack(L_, 8)) fail("stack overflow");
        if (path_.contains(lua_topointer(L_, t))) fail("circular reference");
        if (lua_getmetatable(L_, t)) {
            lua_pop(L_, 1);
            hand_over(t);
            return;
        }
        bool array = lua_rawgeti(L_, t, 1) != LUA_TNIL;
        lua_pop(L_, 1);
        if (!array) {
            lua_pushnil(L_);
            if (lua_next(L_, t)) lua_pop(L_, 2);
            else array = true;
        }
        if (array) open_array(t);
        else open_object(t);
    }

    // The script writes the table at t (the top) given the tables being written; its text
    // replaces the table on the stack, and is appended.
    void hand_over(int t) {
        if (mode_ == Mode::converting) throw GiveUp{};
        lua_pushvalue(L_, helper_);
        lua_insert(L_, t);  // helper, table
        lua_createtable(L_, 0, static_cast<int>(std::min<size_t>(frames_.size(), 1 << 20)));
        for (size_t i = 0; i < frames_.size(); i++) {
            lua_pushvalue(L_, frames_[i].table);
            lua_pushboolean(L_, 1);
            lua_rawset(L_, -3);
        }
        lua_call(L_, 2, 1);
        size_t n = 0;
        const char *s = lua_tolstring(L_, -1, &n);
        if (s) put(s, n);
        lua_pop(L_, 1);
    }

    void open_array(int t) {
        size_t count = 0;
        lua_Integer largest = 0;
        lua_pushnil(L_);
        while (lua_next(L_, t)) {
            lua_pop(L_, 1);
            if (lua_type(L_, -1) != LUA_TNUMBER) fail("invalid table: mixed or invalid key types");
            if (mode_ == Mode::converting) {
                // only the keys 1..n make a copy of the same length
                if (!lua_isinteger(L_, -1) || lua_tointeger(L_, -1) < 1) throw GiveUp{};
                largest = std::max(largest, lua_tointeger(L_, -1));
            }
            count++;
        }
        const size_t length = lua_rawlen(L_, t);
        if (count != length) sparse(count, length);
        if (mode_ == Mode::converting && static_cast<size_t>(largest) > count) throw GiveUp{};
        path_.insert(lua_topointer(L_, t));
        frames_.push_back({t, false, false, members_.size(), 0, 1});
        put('[');
    }

    [[noreturn]] void sparse(size_t count, size_t length) {
        if (mode_ == Mode::converting) throw GiveUp{};
        lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushliteral(L_, "warn");
        if (lua_rawget(L_, -2) != LUA_TNIL && lua_toboolean(L_, -1)) {
            lua_pushliteral(L_, "JSON encoding error: table");
            lua_call(L_, 1, 0);
        }
        char message[96];
        std::snprintf(message, sizeof message, "invalid table: sparse array (n=%zu, #val=%zu)", count, length);
        fail(message);
    }

    void open_object(int t) {
        const size_t first = members_.size();
        lua_pushnil(L_);
        while (lua_next(L_, t)) {
            if (lua_type(L_, -2) != LUA_TSTRING || !lua_checkstack(L_, 4)) {
                // the script's key sort decides how such a table fails
                lua_settop(L_, t);
                members_.resize(first);
                hand_over(t);
                return;
            }
            size_t len = 0;
            const char *key = lua_tolstring(L_, -2, &len);
            members_.push_back({key, len, lua_gettop(L_) - 1});
            lua_pushvalue(L_, -2);
        }
        std::sort(members_.data() + first, members_.data() + members_.size(), key_less);
        path_.insert(lua_topointer(L_, t));
        frames_.push_back({t, true, false, first, members_.size() - first, 0});
    }

    void close_frame() {
        const Frame f = frames_.back();
        if (!f.object) put(']');
        else if (f.wrote) put('}');
        else put("[]", 2);  // every member converted to nothing: the copy is empty
        path_.erase(lua_topointer(L_, f.table));
        members_.resize(f.first);
        frames_.pop_back();
        lua_settop(L_, f.table - 1);
    }

    // Writes the next element or member of the innermost table, or closes it.
    void step() {
        Frame &f = frames_.back();
        if (!f.object) {
            const lua_Integer i = static_cast<lua_Integer>(f.next);
            if (lua_rawgeti(L_, f.table, i) == LUA_TNIL) {
                lua_pop(L_, 1);
                close_frame();
                return;
            }
            if (f.next > 1) put(',');
            f.next++;
            write_element(lua_gettop(L_), false);
            return;
        }
        if (f.next == f.count) {
            close_frame();
            return;
        }
        const Member m = members_[f.first + f.next++];
        int v = m.slot + 1;
        if (mode_ == Mode::converting && lua_type(L_, v) == LUA_TUSERDATA) {
            convert(v);
            if (lua_isnil(L_, -1)) {  // absent from the copy
                lua_pop(L_, 1);
                return;
            }
            v = lua_gettop(L_);
        }
        put(f.wrote ? ',' : '{');
        f.wrote = true;
        put_quoted(m.key, m.len);
        put(':');
        if (v == lua_gettop(L_)) {
            write_element(v, true);
        } else if (lua_type(L_, v) == LUA_TTABLE) {
            lua_pushvalue(L_, v);
            open_table(lua_gettop(L_));
        } else {
            write_value(v, false);
        }
    }

    // Writes the value at idx, the top of the stack (popped unless it opens a frame). In
    // an array (`member` false) a value type converted to nothing would leave a hole.
    void write_element(int idx, bool member) {
        if (mode_ == Mode::converting && lua_type(L_, idx) == LUA_TUSERDATA) {
            convert(idx);
            if (!member && lua_isnil(L_, -1)) throw GiveUp{};
            lua_replace(L_, idx);
        }
        if (lua_type(L_, idx) == LUA_TTABLE) {
            open_table(idx);
            return;
        }
        write_value(idx, true);
        lua_pop(L_, 1);
    }

    // Value types -------------------------------------------------------------------------

    // Calls the global function `name` on the value on top (replaced by the one result).
    void call_global(const char *name) {
        lua_getglobal(L_, name);
        lua_insert(L_, -2);
        if (lua_pcall(L_, 1, 1, 0) != LUA_OK) throw GiveUp{};
    }

    // Pushes convert(v) for the value type at idx; gives up on what a copy would not hold
    // as it is: anything but a text, a finite number, a boolean or nothing.
    void convert(int idx) {
        lua_pushvalue(L_, idx);
        call_global("type");
        call_global("isquill");
        const bool quill = lua_toboolean(L_, -1);
        lua_pop(L_, 1);
        if (!quill) throw GiveUp{};
        lua_pushvalue(L_, helper_);
        lua_pushvalue(L_, idx);
        if (lua_pcall(L_, 1, 1, 0) != LUA_OK) throw GiveUp{};
        switch (lua_type(L_, -1)) {
            case LUA_TSTRING: case LUA_TBOOLEAN: case LUA_TNIL: return;
            case LUA_TNUMBER:
                if (lua_isinteger(L_, -1) || std::isfinite(lua_tonumber(L_, -1))) return;
                throw GiveUp{};
            default: throw GiveUp{};
        }
    }

    lua_State *L_;
    Mode mode_;
    int helper_;  // raw: the script's table writer; converting: the conversion
    size_t charged_ = 0;
    Array<uint8_t> out_;
    Array<Frame> frames_;
    Array<Member> members_;
    TableSet path_;
};

}  // namespace

int ljson_encode(lua_State *L) {
    luaL_checkany(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    Encoder(L, Mode::raw, 2).run(1);
    return 1;
}

int ljson_encode_converted(lua_State *L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    try {
        Encoder(L, Mode::converting, 2).run(1);
    } catch (const GiveUp &) {
        lua_settop(L, 2);
        lua_pushnil(L);
    }
    return 1;
}

}  // namespace quillon::types::json
