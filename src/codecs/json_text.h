// The byte-level pieces of the JSON codec: white space, the extent of numbers and literals,
// strings (escaping, and reading quoted text back), and where a position lies. Over plain
// bytes; the binding (types/json_codec.cpp) builds and walks the interpreter's values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::codecs::json {

// Space, tab, carriage return and newline: the white space between tokens.
inline bool is_space(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first position at or after i that is not white space (n when there is none).
size_t skip_space(const uint8_t *s, size_t n, size_t i);

// The end of a number or literal token starting at i: the first white space, ']', '}' or ','
// at or after i (n when there is none).
size_t token_end(const uint8_t *s, size_t n, size_t i);

// A quoted string read back: where it ends, how long its text is, or what is wrong and where.
enum class StringFault { none, unterminated, control, bad_unicode, bad_escape };

struct StringScan {
    StringFault fault = StringFault::none;
    size_t end = 0;       // no fault: the position after the closing quote
    size_t at = 0;        // a fault: its position (the opening quote when unterminated)
    size_t length = 0;    // no fault: the bytes of the text, escapes decoded
    bool escaped = false; // the text holds at least one escape
};

// Scans the string whose opening quote is at s[open]. Escapes of \" \\ \/ \b \f \n \r \t and
// \uXXXX are taken; a high surrogate escape followed by an escaped low surrogate makes one
// code point, a lone surrogate is written as its own three bytes; bytes below 32 are refused.
StringScan scan_string(const uint8_t *s, size_t n, size_t open);

// Writes the text of a string that scan_string accepted: `length` bytes into dst, from the
// byte after the opening quote at s[open].
void unescape_string(const uint8_t *s, size_t open, uint8_t *dst);

// Bytes that escaped(s) writes: the string with backslash, double quote and every byte
// below 32 escaped (\b \f \n \r \t in their short forms, others as \u00xx).
size_t escaped_length(const uint8_t *s, size_t n);
// Writes the escaped form of s (escaped_length bytes) into dst; returns the end.
uint8_t *write_escaped(uint8_t *dst, const uint8_t *s, size_t n);

// Line and column of position pos, both from 1: lines start after each newline.
struct LineCol {
    size_t line;
    size_t col;
};
LineCol line_col(const uint8_t *s, size_t n, size_t pos);

// The byte at s[i] as a message shows it: printable ASCII as it is, others as \xNN, nothing
// past the end. Writes at most 4 bytes into out; returns how many.
size_t show_byte(const uint8_t *s, size_t n, size_t i, char out[4]);

// Length of s as show_text writes it: bytes below 32 and 127 as \xNN, the others as they are.
size_t shown_text_length(const uint8_t *s, size_t n);
char *write_shown_text(char *dst, const uint8_t *s, size_t n);

}  // namespace quillon::codecs::json
