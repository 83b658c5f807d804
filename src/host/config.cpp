// The configuration string: verbosity, colour, random seed, printf family and run limits,
// read once at the start of a run with the stb C lexer set up as this small language's tokenizer.
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <strings.h>

#include "host/host.h"

// Tokenizer rules: decimal integers, words of letters, digits, '_', ':' and bytes >= 128,
// '#' comments to the end of the line; everything else is a token of one character.
#define STB_C_LEX_C_DECIMAL_INTS Y
#define STB_C_LEX_C_HEX_INTS N
#define STB_C_LEX_C_OCTAL_INTS N
#define STB_C_LEX_C_DECIMAL_FLOATS N
#define STB_C_LEX_C99_HEX_FLOATS N
#define STB_C_LEX_C_IDENTIFIERS Y
#define STB_C_LEX_C_DQ_STRINGS N
#define STB_C_LEX_C_SQ_STRINGS N
#define STB_C_LEX_C_CHARS N
#define STB_C_LEX_C_COMMENTS N
#define STB_C_LEX_CPP_COMMENTS N
#define STB_C_LEX_C_COMPARISONS N
#define STB_C_LEX_C_LOGICAL N
#define STB_C_LEX_C_SHIFTS N
#define STB_C_LEX_C_INCREMENTS N
#define STB_C_LEX_C_ARROW N
#define STB_C_LEX_EQUAL_ARROW N
#define STB_C_LEX_C_BITWISEEQ N
#define STB_C_LEX_C_ARITHEQ N
#define STB_C_LEX_PARSE_SUFFIXES N
#define STB_C_LEX_DECIMAL_SUFFIXES ""
#define STB_C_LEX_HEX_SUFFIXES ""
#define STB_C_LEX_OCTAL_SUFFIXES ""
#define STB_C_LEX_FLOAT_SUFFIXES ""
#define STB_C_LEX_0_IS_EOF N
#define STB_C_LEX_INTEGERS_AS_DOUBLES N
#define STB_C_LEX_MULTILINE_DSTRINGS N
#define STB_C_LEX_MULTILINE_SSTRINGS N
#define STB_C_LEX_USE_STDLIB Y
// The lexer's optional extra identifier character is '$'; its test reads `c == '$'`, which
// this turns into `c == '$' + ':' - '$'`, i.e. `c == ':'`, so "hex:0a1b..." is one word.
#define STB_C_LEX_DOLLAR_IDENTIFIER(x) x + ':' - '$'
#define STB_C_LEX_FLOAT_NO_DECIMAL N
#define STB_C_LEX_DEFINE_ALL_TOKEN_NAMES N
#define STB_C_LEX_DISCARD_PREPROCESSOR Y
#define STB_C_LEXER_DEFINITIONS
#define STB_C_LEXER_IMPLEMENTATION
#include "stb_c_lexer.h"

namespace quillon::host {

namespace {

constexpr size_t kWordArea = 512;
constexpr unsigned kSeedBytes = 64;

// Per thread: runs on different threads never see each other's configuration. The formatter
// choice stays in force for the thread's later runs.
thread_local PrintFamily g_print_family = PrintFamily::Sys;
thread_local char g_seed_text[2 * kSeedBytes + 1] = {0};
thread_local Limits g_limits;

enum class Key { None, Verbosity, Color, Seed, Print, MaxMem, MaxSteps };

// The key under way, with the name the text gave it, for the messages.
struct Current {
    Key key = Key::None;
    const char *name = "";
};

const char kKeyList[] = "verbose, debug, rngseed, print, color, maxmem or maxsteps";

Key key_of(const char *word) {
    if (!strcasecmp(word, "debug") || !strcasecmp(word, "verbose")) return Key::Verbosity;
    if (!strcasecmp(word, "color")) return Key::Color;
    if (!strcasecmp(word, "rngseed")) return Key::Seed;
    if (!strcasecmp(word, "print")) return Key::Print;
    if (!strcasecmp(word, "maxmem")) return Key::MaxMem;
    if (!strcasecmp(word, "maxsteps")) return Key::MaxSteps;
    return Key::None;
}

const char *name_of(const char *word) {
    if (!strcasecmp(word, "debug")) return "debug";
    if (!strcasecmp(word, "verbose")) return "verbose";
    if (!strcasecmp(word, "color")) return "color";
    if (!strcasecmp(word, "rngseed")) return "rngseed";
    if (!strcasecmp(word, "maxmem")) return "maxmem";
    if (!strcasecmp(word, "maxsteps")) return "maxsteps";
    return "print";
}

const char *expected_of(Key key) {
    switch (key) {
        case Key::Verbosity: return "a number from 0 to 3";
        case Key::Color: return "a number";
        case Key::Seed: return "hex: followed by 128 hexadecimal digits";
        case Key::Print: return "stb, sys or mutt";
        case Key::MaxMem: return "a positive number of KiB";
        case Key::MaxSteps: return "a positive number of steps";
        default: return "";
    }
}

// The configuration as it may appear in the log: the digits of a seed are secret.
std::string without_seed(const char *text) {
    std::string out(text);
    for (size_t at = 0; (at = out.find_first_of("hH", at)) != std::string::npos; at++) {
        if (strncasecmp(out.c_str() + at, "hex:", 4) != 0) continue;
        size_t from = at + 4, to = from;
        while (to < out.size() && std::isxdigit(static_cast<unsigned char>(out[to]))) to++;
        if (to > from) out.replace(from, to - from, "...");
    }
    return out;
}

// The first character of the seed digits that is not a hexadecimal digit, or n.
size_t first_non_hex(const char *text, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return i;
    return n;
}

// A seed word without the prefix: what stands in its place, never the digits.
std::string prefix_found(const char *word, size_t len) {
    const char *colon = static_cast<const char *>(std::memchr(word, ':', len < 9 ? len : 9));
    if (colon) return std::string(word, static_cast<size_t>(colon - word) + 1);
    return std::to_string(len) + " characters without it";
}

bool take_seed(const char *word, size_t len) {
    const char *expected = expected_of(Key::Seed);
    if (len < 4 || strncasecmp(word, "hex:", 4) != 0) {
        error(nullptr, "Invalid rngseed data prefix (must be hex:), found %s (rngseed expects %s)",
              prefix_found(word, len).c_str(), expected);
        return false;
    }
    size_t digits = len - 4;
    size_t bad = first_non_hex(word + 4, digits);
    if (digits != 2 * kSeedBytes) {
        error(nullptr, "Invalid length of random seed: found %zu %s after hex: (rngseed expects %s)", digits,
              bad < digits ? "characters" : "digits", expected);
        return false;
    }
    // A typo in the digits must not seed the run with other bytes.
    if (bad < digits) {
        unsigned char c = static_cast<unsigned char>(word[4 + bad]);
        std::string found = c < 128 && std::isprint(c) ? std::string("'") + static_cast<char>(c) + "'" : "a byte";
        error(nullptr, "Invalid rngseed data (must be %u hexadecimal digits): found %s at digit %zu (rngseed expects %s)",
              2 * kSeedBytes, found.c_str(), bad + 1, expected);
        return false;
    }
    std::memcpy(g_seed_text, word + 4, 2 * kSeedBytes);
    g_seed_text[2 * kSeedBytes] = '\0';
    return true;
}

bool take_print_family(const char *word) {
    if (!strcasecmp(word, "stb")) g_print_family = PrintFamily::Stb;
    else if (!strcasecmp(word, "sys")) g_print_family = PrintFamily::Sys;
    else if (!strcasecmp(word, "mutt")) g_print_family = PrintFamily::Mutt;
    else {
        error(nullptr, "Invalid print function: %s (print expects %s)", word, expected_of(Key::Print));
        return false;
    }
    return true;
}

bool take_word(const char *word, size_t len, Current &current) {
    Key named = key_of(word);
    if (named != Key::None) {
        current = {named, name_of(word)};
        return true;
    }
    switch (current.key) {
        case Key::Print: return take_print_family(word);
        case Key::Seed: return take_seed(word, len);
        default: {
            std::string shown = strncasecmp(word, "hex:", 4) ? word : without_seed(word);
            if (current.key == Key::None)
                error(nullptr, "Invalid configuration: %s (not a key: the keys are %s)", shown.c_str(), kKeyList);
            else
                error(nullptr, "Invalid configuration: %s (%s expects %s)", shown.c_str(), current.name,
                      expected_of(current.key));
            current = {};
            return false;
        }
    }
}

// An integer as the log may show it: a long one could be seed digits written without the
// prefix, so it is only counted.
std::string integer_found(const char *first, const char *last, Key key) {
    size_t digits = static_cast<size_t>(last - first) + 1;
    if (key == Key::Seed || digits > 10) {
        size_t run = 0;
        while (first[run] && std::isxdigit(static_cast<unsigned char>(first[run]))) run++;
        return std::to_string(run) + (run == 1 ? " digit" : " digits") + " without hex:";
    }
    return std::string(first, digits);
}

// A limit is a positive integer; the lexer caps larger numbers at LONG_MAX, which is then the
// limit (far beyond any run).
bool take_limit(long value, const Current &current) {
    if (value <= 0) {
        error(nullptr, "Invalid %s: %ld (%s expects %s)", current.name, value, current.name,
              expected_of(current.key));
        return false;
    }
    (current.key == Key::MaxMem ? g_limits.max_kib : g_limits.max_steps) = static_cast<uint64_t>(value);
    return true;
}

bool take_integer(quill_context *ctx, const stb_lexer &lex, Current &current) {
    long value = lex.int_number;
    if (current.key == Key::MaxMem || current.key == Key::MaxSteps) {
        if (take_limit(value, current)) return true;
        current = {};
        return false;
    }
    int n = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    if (current.key == Key::Color) {
        set_color(n);
        return true;
    }
    if (current.key == Key::Verbosity) {
        ctx->debuglevel = n;
        return true;
    }
    std::string found = integer_found(lex.where_firstchar, lex.where_lastchar, current.key);
    if (current.key == Key::None)
        error(nullptr, "Invalid integer configuration: found %s (not after a key: the keys are %s)", found.c_str(),
              kKeyList);
    else
        error(nullptr, "Invalid integer configuration: found %s (%s expects %s)", found.c_str(), current.name,
              expected_of(current.key));
    current = {};
    return false;
}

}  // namespace

PrintFamily print_family() { return g_print_family; }
const char *seed_text() { return g_seed_text; }
void clear_seed_text() { std::memset(g_seed_text, 0, sizeof g_seed_text); }
Limits &configured_limits() { return g_limits; }
void clear_configured_limits() { g_limits = Limits{}; }

}  // namespace quillon::host

using namespace quillon::host;

extern "C" int quill_conf_parse(quill_context *ctx, const char *text) {
    if (!ctx || !text) return 0;
    size_t length = std::strlen(text);
    if (length < 3) return 0;

    char words[kWordArea];
    stb_lexer lex;
    stb_c_lexer_init(&lex, text, text + length, words, static_cast<int>(sizeof words));
    Current current;
    while (stb_c_lexer_get_token(&lex)) {
        bool ok = true;
        switch (lex.token) {
            case CLEX_parse_error:
                error(nullptr, "%s: error parsing configuration: %s", "quill_conf_parse",
                      without_seed(text).c_str());
                return 0;
            case CLEX_id:
                ok = take_word(lex.string, std::strlen(lex.string), current);
                break;
            case CLEX_intlit:
                ok = take_integer(ctx, lex, current);
                break;
            case ',':
                current = {};
                break;
            case '=':
                if (current.key == Key::None) warning(nullptr, "Undefined config variable");
                break;
            default:
                if (current.key == Key::None)
                    error(nullptr, "%s: Invalid string in configuration: %c (write key=value pairs, separated by commas)",
                          "quill_conf_parse", *lex.where_firstchar);
                else
                    error(nullptr, "%s: Invalid string in configuration: %c (%s expects %s)", "quill_conf_parse",
                          *lex.where_firstchar, current.name, expected_of(current.key));
                return 0;
        }
        if (!ok) return 0;
    }
    return 1;
}
