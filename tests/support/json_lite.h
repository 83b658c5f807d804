// A small JSON reader for test fixtures (reference vectors). Not for production input:
// it throws std::runtime_error on anything malformed.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testjson {

// One JSON value. kind tells which of the members below holds the content; the others keep their
// defaults, except that a number also has its literal in text.
struct Value {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value> fields;

    bool has(const std::string& k) const { return fields.count(k) != 0; }
    // Throws on an absent key, and so on a value that is not an object, since its fields are
    // empty.
    const Value& operator[](const std::string& k) const {
        auto it = fields.find(k);
        if (it == fields.end()) throw std::runtime_error("missing field: " + k);
        return it->second;
    }
    const Value& operator[](size_t i) const { return items.at(i); }
    const std::string& str() const { return text; }
    // Cuts a fraction off. A double is exact for whole numbers up to 2^53; the digits of a longer
    // one are still in str().
    long long integer() const { return static_cast<long long>(number); }
};

// Recursive descent over the text with one cursor, i_: a method that reads something leaves i_
// just behind it. The parser keeps a reference, so the text must outlive it.
class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}
    Value parse() {
        Value v = value();
        ws();
        // "1 2" fails here: value() stops after the 1, and the cursor then stands on the 2.
        if (i_ != s_.size()) fail("trailing text");
        return v;
    }

private:
    const std::string& s_;
    size_t i_ = 0;

    [[noreturn]] void fail(const char* what) {
        throw std::runtime_error(std::string("json: ") + what + " at " + std::to_string(i_));
    }
    void ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) i_++;
    }
    // Skips white space even when c does not follow; string() skips none, hence the ws() before a
    // key.
    bool eat(char c) {
        ws();
        if (i_ < s_.size() && s_[i_] == c) { i_++; return true; }
        return false;
    }
    void expect(char c) { if (!eat(c)) fail("unexpected character"); }
    // Picks the kind by the first character and calls itself for members and items, so the
    // recursion goes as deep as the text is nested.
    Value value() {
        ws();
        if (i_ >= s_.size()) fail("end of text");
        char c = s_[i_];
        Value v;
        if (c == '{') {
            v.kind = Value::Object; i_++;
            if (eat('}')) return v;
            // A comma must be followed by another key, so {"a":1,} fails in string() with "string
            // expected".
            do {
                ws();
                std::string k = string();
                expect(':');
                // A repeated key replaces the earlier value.
                v.fields[k] = value();
            } while (eat(','));
            expect('}');
        } else if (c == '[') {
            v.kind = Value::Array; i_++;
            if (eat(']')) return v;
            // In the same way [1,] fails, as value() finds no number at the bracket.
            do v.items.push_back(value()); while (eat(','));
            expect(']');
        } else if (c == '"') {
            v.kind = Value::String; v.text = string();
        } else if (s_.compare(i_, 4, "true") == 0) {
            v.kind = Value::Bool; v.boolean = true; i_ += 4;
        } else if (s_.compare(i_, 5, "false") == 0) {
            v.kind = Value::Bool; i_ += 5;
        } else if (s_.compare(i_, 4, "null") == 0) {
            i_ += 4;
        } else {
            size_t end = i_;
            while (end < s_.size() && std::string("+-0123456789.eE").find(s_[end]) != std::string::npos) end++;
            if (end == i_) fail("bad value");
            v.kind = Value::Number;
            v.text = s_.substr(i_, end - i_);
            v.number = std::stod(v.text);
            i_ = end;
        }
        return v;
    }
    // Expects i_ on the opening quote and leaves it behind the closing one. Bytes outside escapes
    // are copied as they are, so UTF-8 text comes through.
    std::string string() {
        if (i_ >= s_.size() || s_[i_] != '"') fail("string expected");
        i_++;
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c != '\\') { out += c; continue; }
            if (i_ >= s_.size()) fail("bad escape");
            char e = s_[i_++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    unsigned cp = std::stoul(s_.substr(i_, 4), nullptr, 16);
                    i_ += 4;
                    if (cp < 0x80) out += char(cp);
                    else if (cp < 0x800) { out += char(0xc0 | cp >> 6); out += char(0x80 | (cp & 63)); }
                    else { out += char(0xe0 | cp >> 12); out += char(0x80 | (cp >> 6 & 63)); out += char(0x80 | (cp & 63)); }
                    break;
                }
                default: out += e;
            }
        }
        if (i_ >= s_.size()) fail("unterminated string");
        i_++;
        return out;
    }
};

inline Value parse(const std::string& text) { return Parser(text).parse(); }

inline Value load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str());
}

// Reference vectors live in tests/vectors; QUILLON_VECTORS_DIR is set by the build.
inline Value load_vectors(const std::string& name) {
    return load(std::string(QUILLON_VECTORS_DIR) + "/" + name);
}

// Lower-case hex to bytes, and back.
inline std::vector<uint8_t> unhex(const std::string& h) {
    if (h.size() % 2) throw std::runtime_error("odd hex length");
    std::vector<uint8_t> out(h.size() / 2);
    // stoul takes upper-case digits too, but hex() writes lower case, so such text does not come
    // back the same.
    for (size_t i = 0; i < out.size(); i++) out[i] = uint8_t(std::stoul(h.substr(2 * i, 2), nullptr, 16));
    return out;
}

inline std::string hex(const uint8_t* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) { s += d[p[i] >> 4]; s += d[p[i] & 15]; }
    return s;
}
inline std::string hex(const std::vector<uint8_t>& v) { return hex(v.data(), v.size()); }

}  // namespace testjson
