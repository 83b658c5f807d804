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
constexpr size_t kSeedWordLength = 132;  // "hex:" and 128 digits
constexpr unsigned kSeedBytes = 64;

// Per thread: runs on different threads never see each other's configuration. The formatter
// choice stays in force for the thread's later runs.
thread_local PrintFamily g_print_family = PrintFamily::Sys;
thread_local char g_seed_text[2 * kSeedBytes + 1] = {0};
thread_local Limits g_limits;

enum class Key { None, Verbosity, Color, Seed, Print, MaxMem, MaxSteps };

Key key_of(const char *word) {
    if (!strcasecmp(word, "debug") || !strcasecmp(word, "verbose")) return Key::Verbosity;
    if (!strcasecmp(word, "color")) return Key::Color;
    if (!strcasecmp(word, "rngseed")) return Key::Seed;
    if (!strcasecmp(word, "print")) return Key::Print;
    if (!strcasecmp(word, "maxmem")) return Key::MaxMem;
    if (!strcasecmp(word, "maxsteps")) return Key::MaxSteps;
    return Key::None;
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

bool all_hex(const char *text, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool take_seed(const char *word, size_t len) {
    if (len != kSeedWordLength) {
        error(nullptr, "Invalid length of random seed: %u (must be %u)",
              static_cast<unsigned>(len / 2), kSeedBytes);
        return false;
    }
    if (strncasecmp(word, "hex:", 4) != 0) {
        error(nullptr, "Invalid rngseed data prefix (must be hex:)");
        return false;
    }
    // A typo in the digits must not seed the run with other bytes.
    if (!all_hex(word + 4, 2 * kSeedBytes)) {
        error(nullptr, "Invalid rngseed data (must be %u hexadecimal digits)", 2 * kSeedBytes);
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
        error(nullptr, "Invalid print function: %s", word);
        return false;
    }
    return true;
}

bool take_word(const char *word, size_t len, Key &key) {
    Key named = key_of(word);
    if (named != Key::None) {
        key = named;
        return true;
    }
    switch (key) {
        case Key::Print: return take_print_family(word);
        case Key::Seed: return take_seed(word, len);
        default:
            error(nullptr, "Invalid configuration: %s",
                  strncasecmp(word, "hex:", 4) ? word : without_seed(word).c_str());
            key = Key::None;
            return false;
    }
}

// A limit is a positive integer; the lexer caps larger numbers at LONG_MAX, which is then the
// limit (far beyond any run).
bool take_limit(long value, Key key) {
    const char *name = key == Key::MaxMem ? "maxmem" : "maxsteps";
    if (value <= 0) {
        error(nullptr, "Invalid %s: %ld (must be a positive integer)", name, value);
        return false;
    }
    (key == Key::MaxMem ? g_limits.max_kib : g_limits.max_steps) = static_cast<uint64_t>(value);
    return true;
}

bool take_integer(quill_context *ctx, long value, Key &key) {
    if (key == Key::MaxMem || key == Key::MaxSteps) {
        if (take_limit(value, key)) return true;
        key = Key::None;
        return false;
    }
    int n = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    if (key == Key::Color) {
        set_color(n);
        return true;
    }
    if (key == Key::Verbosity) {
        ctx->debuglevel = n;
        return true;
    }
    error(nullptr, "Invalid integer configuration");
    key = Key::None;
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
    Key key = Key::None;
    while (stb_c_lexer_get_token(&lex)) {
        bool ok = true;
        switch (lex.token) {
            case CLEX_parse_error:
                error(nullptr, "%s: error parsing configuration: %s", "quill_conf_parse",
                      without_seed(text).c_str());
                return 0;
            case CLEX_id:
                ok = take_word(lex.string, std::strlen(lex.string), key);
                break;
            case CLEX_intlit:
                ok = take_integer(ctx, lex.int_number, key);
                break;
            case ',':
                key = Key::None;
                break;
            case '=':
                if (key == Key::None) warning(nullptr, "Undefined config variable");
                break;
            default:
                error(nullptr, "%s: Invalid string in configuration: %c", "quill_conf_parse",
                      *lex.where_firstchar);
                return 0;
        }
        if (!ok) return 0;
    }
    return 1;
}
