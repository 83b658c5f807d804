// Our own formatter against the C library's on the conversions it shares, with buffers
// large and small.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "quillon.h"

namespace {

// Formats the same arguments with quill_mutt_vsnprintf and with std::vsnprintf and compares the
// outcomes. Both helpers return the count and the stored text as one string, such as "3|abc", so a
// single comparison covers both. SAME repeats that for four buffer sizes, from none at all to one
// that holds the whole text. Where the formatter goes its own way there is nothing to compare
// with, so the last test spells out the expected strings.
std::string mutt(size_t size, const char *fmt, ...) {
    std::string out(size + 4, '#');
    va_list ap;
    va_start(ap, fmt);
    // Size zero goes with a null buffer, the C idiom for measuring a text without storing it.
    int n = quill_mutt_vsnprintf(size ? out.data() : nullptr, size, fmt, ap);
    va_end(ap);
    // The four '#' behind the buffer are guards: a write past size changes them.
    EXPECT_EQ(out.substr(size), std::string(4, '#'));
    return std::to_string(n) + "|" + (size ? std::string(out.c_str()) : "");
}

std::string libc(size_t size, const char *fmt, ...) {
    std::string out(size + 4, '#');
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(size ? out.data() : nullptr, size, fmt, ap);
    va_end(ap);
    return std::to_string(n) + "|" + (size ? std::string(out.c_str()) : "");
}

// With "plain text" and size 4 both sides must give "10|pla": the full length, but only three
// characters and the NUL. The arguments are evaluated anew for each call and size, so they must
// have no side effects.
#define SAME(...)                                                                           \
    for (size_t size : {size_t{0}, size_t{1}, size_t{4}, size_t{64}})                       \
    EXPECT_EQ(mutt(size, __VA_ARGS__), libc(size, __VA_ARGS__)) << #__VA_ARGS__ << " size " << size

TEST(MuttPrintf, MatchesTheCLibrary) {
    SAME("plain text");
    SAME("%d|%i", 42, -42);
    SAME("%5d|%-5d|%05d|%+d|% d", 7, 7, -7, 7, 7);
    // A precision switches the 0 flag off, so %08.3d pads 005 with blanks.
    SAME("%.3d|%8.3d|%-8.3d|%08.3d", 5, -5, 5, 5);
    // Zero printed with precision zero has no digits; only the width of the last one leaves
    // blanks.
    SAME("%.0d|%.d|%5.0d", 0, 0, 0);
    SAME("%u|%o|%x|%X", 4000000000u, 8u, 255u, 255u);
    SAME("%#x|%#X|%#o|%#x|%#o", 255u, 255u, 8u, 0u, 0u);
    // The values wrap to the narrow type: 70000 - 65536 = 4464 and 300 - 256 = 44.
    SAME("%hd|%hu|%hhd|%hhu", 70000, 70000u, 300, 300u);
    SAME("%ld|%lu|%lx", LONG_MIN, ULONG_MAX, 0xdeadbeefUL);
    SAME("%lld|%llu", LLONG_MIN, ULLONG_MAX);
    SAME("%zu", size_t{123456});
    SAME("%c|%3c|%-3c|", 'a', 'b', 'c');
    SAME("%s|%8s|%-8s|%.2s|%8.2s", "abc", "abc", "abc", "abc", "abc");
    // A negative width from the arguments means left alignment, so -6 gives "3     ". A negative
    // precision counts as none, so the last 5 prints plainly.
    SAME("%*d|%-*d|%*d|%.*s|%.*d", 6, 1, 6, 2, -6, 3, 2, "abcdef", -1, 5);
    SAME("100%%");
    SAME("%s%c", "0123456789ABCDEFGH", '\n');
}

TEST(MuttPrintf, OwnRules) {
    EXPECT_EQ(mutt(64, "[%s]", static_cast<const char *>(nullptr)), "8|[<NULL>]");
    // Floating-point conversions print nothing but still consume their arguments, the long double
    // included; otherwise %d would not find the 7.
    EXPECT_EQ(mutt(64, "[%f|%e|%g|%Lf|%d]", 1.5, 2.5, 3.5, 4.5L, 7), "7|[||||7]");
    int count = 0;
    EXPECT_EQ(mutt(64, "abc%n|", &count), "4|abc|");
    EXPECT_EQ(count, 3);
    // The unknown conversion prints nothing and takes no argument, so 5 is still there for %d.
    EXPECT_EQ(mutt(64, "%q%d", 5), "1|5");
    EXPECT_EQ(mutt(64, "%"), "0|");
    char small[4];
    // The result is the full length of 6, although only three characters and the NUL fit.
    EXPECT_EQ(quill_mutt_snprintf(small, sizeof small, "%s", "abcdef"), 6);
    EXPECT_STREQ(small, "abc");
}

}  // namespace
