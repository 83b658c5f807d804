// The quillon command: runs one Quillscript or Lua script, prints the result on standard
// output and the log on standard error, and exits 0 or 1 (2 for a usage error).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "quillon.h"

namespace {

const char kUsage[] =
    "Usage: quillon [-z|-l] [-c CONF] [-k KEYS] [-a DATA] SCRIPT|-\n"
    "Runs one script and prints its result on standard output.\n"
    "\n"
    "  -z          the script is a Quillscript (also chosen by the .qs ending)\n"
    "  -l          the script is Lua (also chosen by the .lua ending)\n"
    "  -c CONF     configuration string, e.g. \"verbose=3,print=stb\"\n"
    "  -k KEYS     file holding the KEYS input (JSON)\n"
    "  -a DATA     file holding the DATA input (JSON)\n"
    "  SCRIPT      script file, or - to read it from standard input\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "  --          ends the options: the next argument is the script\n"
    "\n"
    "Without -z or -l, a script that does not end in .lua is run as a Quillscript.\n"
    "Standard input (-) can be given for one input only.\n"
    "Exit status: 0 when the run succeeded, 1 when it failed, 2 for a usage error.\n";

constexpr int kUsageStatus = 2;

enum class Kind { Unknown, Quillscript, Lua };

struct Options {
    Kind kind = Kind::Unknown;
    std::string conf, keys_file, data_file, script_file;
};

bool ends_with(const std::string &s, const char *suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The whole content of a descriptor; on failure, the operating system's error number.
std::optional<std::string> read_fd(int fd, int &err) {
    std::string text;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            return std::nullopt;
        }
        if (n == 0) return text;
        text.append(chunk, static_cast<size_t>(n));
    }
}

// A file, or standard input for "-". Reports its own failure with the system's reason.
std::optional<std::string> read_file(const std::string &path, const char *what) {
    int err = 0;
    std::optional<std::string> text;
    if (path == "-") {
        text = read_fd(0, err);
    } else {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) err = errno;
        else {
            text = read_fd(fd, err);
            ::close(fd);
        }
    }
    if (!text && path == "-")
        std::fprintf(stderr, "quillon: cannot read %s from standard input: %s\n", what, std::strerror(err));
    else if (!text)
        std::fprintf(stderr, "quillon: cannot read %s file %s: %s\n", what, path.c_str(), std::strerror(err));
    return text;
}

int usage_error(const char *what, const char *arg) {
    std::fprintf(stderr, "quillon: %s%s%s (see quillon --help)\n", what, arg ? ": " : "", arg ? arg : "");
    return kUsageStatus;
}

// Standard input is read once: two inputs cannot both come from it.
int check_stdin_once(const Options &opt) {
    const char *users[3];
    int n = 0;
    if (opt.script_file == "-") users[n++] = "the script";
    if (opt.keys_file == "-") users[n++] = "KEYS";
    if (opt.data_file == "-") users[n++] = "DATA";
    if (n < 2) return -1;
    std::fprintf(stderr, "quillon: standard input given for %s and %s; it can be read only once (see quillon --help)\n",
                 users[0], users[1]);
    return kUsageStatus;
}

// Returns -1 when the options were parsed, else the exit status to leave with.
int parse(int argc, char **argv, Options &opt) {
    bool options_ended = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool option = !options_ended && a.size() > 1 && a[0] == '-';
        if (!option) {
            if (!opt.script_file.empty()) return usage_error("only one script can be run", argv[i]);
            opt.script_file = a;
        } else if (a == "--") {
            options_ended = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("quillon %s\n", quillon_version());
            return 0;
        } else if (a == "-z") {
            opt.kind = Kind::Quillscript;
        } else if (a == "-l") {
            opt.kind = Kind::Lua;
        } else if (a == "-c" || a == "-k" || a == "-a") {
            if (i + 1 >= argc) return usage_error("option needs a value", argv[i]);
            std::string &dst = a == "-c" ? opt.conf : a == "-k" ? opt.keys_file : opt.data_file;
            dst = argv[++i];
        } else {
            return usage_error("unknown option", argv[i]);
        }
    }
    if (opt.script_file.empty()) return usage_error("no script given", nullptr);
    return check_stdin_once(opt);
}

std::optional<std::string> read_input(const std::string &path, const char *what) {
    if (path.empty()) return std::string();
    return read_file(path, what);
}

// The library takes C strings, which end at the first zero byte: a file holding one would run
// cut short there, so it is refused.
bool has_zero_byte(const std::string &text, const char *what, const std::string &path) {
    size_t at = text.find('\0');
    if (at == std::string::npos) return false;
    if (path == "-")
        std::fprintf(stderr, "quillon: %s from standard input contains a zero byte at offset %zu\n", what, at);
    else
        std::fprintf(stderr, "quillon: %s file %s contains a zero byte at offset %zu\n", what, path.c_str(), at);
    return true;
}

int run(int argc, char **argv) {
    Options opt;
    int status = parse(argc, argv, opt);
    if (status >= 0) return status;

    auto script = read_file(opt.script_file, "script");
    if (!script) return 1;
    if (script->empty()) {
        if (opt.script_file == "-") std::fprintf(stderr, "quillon: the script from standard input is empty\n");
        else std::fprintf(stderr, "quillon: script file %s is empty\n", opt.script_file.c_str());
        return 1;
    }
    auto keys = read_input(opt.keys_file, "KEYS");
    auto data = read_input(opt.data_file, "DATA");
    if (!keys || !data) return 1;
    if (has_zero_byte(*script, "script", opt.script_file) || has_zero_byte(*keys, "KEYS", opt.keys_file) ||
        has_zero_byte(*data, "DATA", opt.data_file))
        return 1;
    if (opt.kind == Kind::Unknown) opt.kind = ends_with(opt.script_file, ".lua") ? Kind::Lua : Kind::Quillscript;

    auto c = [](std::string &s) { return s.data(); };
    int result = opt.kind == Kind::Lua ? quillon_exec(c(*script), c(opt.conf), c(*keys), c(*data))
                                       : quillscript_exec(c(*script), c(opt.conf), c(*keys), c(*data));
    return result == 0 ? 0 : 1;
}

// What the command itself printed (help, version) must have reached standard output too.
int flush_stdout(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "quillon: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

// No exception may end the process with an abort: it becomes a message and exit status 1.
int main(int argc, char **argv) {
    try {
        return flush_stdout(run(argc, argv));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillon: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "quillon: unexpected failure\n");
    }
    return 1;
}
