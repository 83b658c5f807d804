// Our own small formatter, the "mutt" family of the configuration key "print": a state
// machine over flags, width, precision, length modifier and conversion. It knows the integer,
// character, string and pointer conversions; the floating-point ones take their argument
// and print nothing. A null string prints "<NULL>".
#include <cstdint>
#include <cstring>

#include "host/host.h"

namespace {

// Walks the format once: plain characters go straight to a Sink, and each conversion is parsed
// into flags, width, precision and length, then handed to convert, which takes the argument and
// writes its text to the same Sink. The argument list travels by reference through all the
// helpers, so a '*' width, a '*' precision and the value must be taken in exactly that order, each
// with its promoted type. The Sink counts past the end of the buffer, which lets the entry points
// return the length the whole text needs, as snprintf does.
enum Flag : unsigned { Minus = 1, Plus = 2, Space = 4, Alt = 8, Zero = 16, Upper = 32, Unsigned = 64 };
enum class Length { Default, Char, Short, Long, LongLong, LongDouble, Size };

// Appends characters up to the size limit and counts all of them.
struct Sink {
    char *out;
    size_t size;
    // Length of the whole text so far, dropped characters included, so it may exceed size.
    size_t count = 0;
    void put(char c) {
        // The last byte is kept for the NUL. With size 4, "hello" stores "hel" while count reaches
        // 5. Testing size first keeps size - 1 from wrapping around at zero.
        if (size && count < size - 1) out[count] = c;
        count++;
    }
    void repeat(char c, int n) {
        while (n-- > 0) put(c);
    }
    void finish() {
        // The NUL follows the text, or takes the last byte when the text was cut; a size of zero
        // writes nothing at all.
        if (size) out[count < size ? count : size - 1] = '\0';
    }
};

// Digits are produced lowest first into a local array and written out backwards, after padding,
// sign, prefix and zeros. A negative precision means none was given.
void put_integer(Sink &sink, uintmax_t magnitude, bool negative, int base, int width, int precision,
                 unsigned flags) {
    const char *digits = (flags & Upper) ? "0123456789ABCDEF" : "0123456789abcdef";
    // Holds only the digits, at most 22 for a 64-bit value in octal; padding and precision zeros
    // go directly to the sink, so width cannot overrun it.
    char text[64];
    int places = 0;
    // Zero with an explicit precision of zero has no digits.
    if (!(magnitude == 0 && precision == 0)) {
        do {
            text[places++] = digits[magnitude % static_cast<unsigned>(base)];
            magnitude /= static_cast<unsigned>(base);
        } while (magnitude);
    }
    bool was_zero = places == 0 || (places == 1 && text[0] == '0');

    char sign = 0;
    if (!(flags & Unsigned)) {
        if (negative) sign = '-';
        else if (flags & Plus) sign = '+';
        else if (flags & Space) sign = ' ';
    }
    const char *prefix = "";
    if ((flags & Alt) && base == 16 && !was_zero) prefix = (flags & Upper) ? "0X" : "0x";
    int zeros = precision > places ? precision - places : 0;
    // Octal's alternate form needs one leading zero, unless precision or the value itself already
    // supplies it: 8 gives "010", 0 stays "0".
    if ((flags & Alt) && base == 8 && zeros == 0 && (places == 0 || text[places - 1] != '0')) zeros = 1;

    int body = places + zeros + (sign ? 1 : 0) + static_cast<int>(std::strlen(prefix));
    int pad = width > body ? width - body : 0;
    // Zero padding becomes part of the digits' zeros, so it lands after the sign: "%05d" of -42
    // has body 3 and pad 2, giving "-0042". A left-justify flag or a given precision turns it off.
    if ((flags & Zero) && !(flags & Minus) && precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!(flags & Minus)) sink.repeat(' ', pad);
    if (sign) sink.put(sign);
    for (const char *p = prefix; *p; p++) sink.put(*p);
    sink.repeat('0', zeros);
    while (places > 0) sink.put(text[--places]);
    if (flags & Minus) sink.repeat(' ', pad);
}

void put_text(Sink &sink, const char *s, int width, int precision, unsigned flags) {
    if (!s) s = "<NULL>";
    int len = 0;
    while (s[len] && (precision < 0 || len < precision)) len++;
    int pad = width > len ? width - len : 0;
    if (!(flags & Minus)) sink.repeat(' ', pad);
    for (int i = 0; i < len; i++) sink.put(s[i]);
    if (flags & Minus) sink.repeat(' ', pad);
}

// Types narrower than int arrive promoted, so they are read as int and then cut: "%hhd" of 300
// yields 44.
intmax_t signed_argument(va_list &ap, Length length) {
    switch (length) {
        case Length::Char: return static_cast<signed char>(va_arg(ap, int));
        case Length::Short: return static_cast<short>(va_arg(ap, int));
        case Length::Long: return va_arg(ap, long);
        case Length::LongLong: return va_arg(ap, long long);
        case Length::Size: return static_cast<intmax_t>(va_arg(ap, size_t));
        default: return va_arg(ap, int);
    }
}

uintmax_t unsigned_argument(va_list &ap, Length length) {
    switch (length) {
        case Length::Char: return static_cast<unsigned char>(va_arg(ap, unsigned));
        case Length::Short: return static_cast<unsigned short>(va_arg(ap, unsigned));
        case Length::Long: return va_arg(ap, unsigned long);
        case Length::LongLong: return va_arg(ap, unsigned long long);
        case Length::Size: return va_arg(ap, size_t);
        default: return va_arg(ap, unsigned);
    }
}

void store_count(va_list &ap, Length length, size_t count) {
    switch (length) {
        case Length::Char: *va_arg(ap, signed char *) = static_cast<signed char>(count); break;
        case Length::Short: *va_arg(ap, short *) = static_cast<short>(count); break;
        case Length::Long: *va_arg(ap, long *) = static_cast<long>(count); break;
        case Length::LongLong: *va_arg(ap, long long *) = static_cast<long long>(count); break;
        case Length::Size: *va_arg(ap, size_t *) = count; break;
        default: *va_arg(ap, int *) = static_cast<int>(count); break;
    }
}

// Reads digits or '*' at *p; returns -1 when there is neither.
int read_number(const char *&p, va_list &ap) {
    if (*p == '*') {
        p++;
        return va_arg(ap, int);
    }
    if (*p < '0' || *p > '9') return -1;
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops accumulating before int can overflow, at 999999999 at most; further digits are
        // still consumed.
        if (n < 100000000) n = n * 10 + (*p - '0');
        p++;
    }
    return n;
}

void convert(Sink &sink, char conversion, unsigned flags, int width, int precision, Length length,
             va_list &ap) {
    switch (conversion) {
        case 'd':
        case 'i': {
            intmax_t v = signed_argument(ap, length);
            // Negated in unsigned arithmetic, since the most negative value has no positive
            // counterpart in the signed type.
            uintmax_t magnitude = v < 0 ? static_cast<uintmax_t>(0) - static_cast<uintmax_t>(v)
                                        : static_cast<uintmax_t>(v);
            put_integer(sink, magnitude, v < 0, 10, width, precision, flags);
            break;
        }
        case 'o': put_integer(sink, unsigned_argument(ap, length), false, 8, width, precision, flags | Unsigned); break;
        case 'u': put_integer(sink, unsigned_argument(ap, length), false, 10, width, precision, flags | Unsigned); break;
        case 'x': put_integer(sink, unsigned_argument(ap, length), false, 16, width, precision, flags | Unsigned); break;
        case 'X': put_integer(sink, unsigned_argument(ap, length), false, 16, width, precision, flags | Unsigned | Upper); break;
        case 'p': {
            auto v = reinterpret_cast<uintptr_t>(va_arg(ap, void *));
            put_integer(sink, v, false, 16, width, precision, flags | Unsigned | Alt);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(ap, int));
            int pad = width > 1 ? width - 1 : 0;
            if (!(flags & Minus)) sink.repeat(' ', pad);
            sink.put(c);
            if (flags & Minus) sink.repeat(' ', pad);
            break;
        }
        case 's': put_text(sink, va_arg(ap, const char *), width, precision, flags); break;
        // Stores the count so far, including characters that did not fit.
        case 'n': store_count(ap, length, sink.count); break;
        case '%': sink.put('%'); break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            // The argument must be consumed even though nothing is printed, or the next conversion
            // would read the wrong one.
            if (length == Length::LongDouble) (void)va_arg(ap, long double);
            else (void)va_arg(ap, double);
            break;
        default: break;  // unknown conversions print nothing
    }
}

}  // namespace

extern "C" int quill_mutt_vsnprintf(char *str, size_t size, const char *fmt, va_list args) {
    Sink sink{str, str ? size : 0};
    va_list ap;
    // A va_list parameter may have decayed to a pointer, which cannot bind to the helpers' va_list
    // reference; a local copy can.
    va_copy(ap, args);
    for (const char *p = fmt; *p;) {
        if (*p != '%') {
            sink.put(*p++);
            continue;
        }
        p++;
        unsigned flags = 0;
        // Flags may come in any order and repeat. A leading '0' is taken here, so it never starts
        // a width.
        for (;; p++) {
            if (*p == '-') flags |= Minus;
            else if (*p == '+') flags |= Plus;
            else if (*p == ' ') flags |= Space;
            else if (*p == '#') flags |= Alt;
            else if (*p == '0') flags |= Zero;
            else break;
        }
        int width = read_number(p, ap);
        // A negative '*' width means left-justify in its absolute value. -1 is also read_number's
        // "no number" result, so the preceding '*' tells the two apart.
        if (width < -1 || (width < 0 && p[-1] == '*')) {
            flags |= Minus;
            width = width == -1 ? 1 : -width;
        }
        int precision = -1;
        if (*p == '.') {
            p++;
            precision = read_number(p, ap);
            if (precision == -1 && p[-1] != '*') precision = 0;  // "%.d": precision zero
            // A negative '*' precision counts as not given.
            if (precision < -1) precision = -1;
        }
        Length length = Length::Default;
        if (*p == 'h') {
            length = p[1] == 'h' ? (p++, Length::Char) : Length::Short;
            p++;
        } else if (*p == 'l') {
            length = p[1] == 'l' ? (p++, Length::LongLong) : Length::Long;
            p++;
        } else if (*p == 'L') {
            length = Length::LongDouble;
            p++;
        } else if (*p == 'z') {
            length = Length::Size;
            p++;
        }
        // A format that ends inside a conversion stops here; going on would step past its NUL.
        if (!*p) break;
        convert(sink, *p++, flags, width, precision, length, ap);
    }
    va_end(ap);
    sink.finish();
    return static_cast<int>(sink.count);
}

extern "C" int quill_mutt_snprintf(char *str, size_t size, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = quill_mutt_vsnprintf(str, size, fmt, ap);
    va_end(ap);
    return n;
}
