// The Java entry: native methods of org.quillon.Quillon. Each call runs one script through
// the buffered entry points, in output and log areas of its own (nothing is shared between
// calls), and returns the output text, or a Quillon.Result with the exit code and the log.
//
// Texts cross as standard UTF-8, converted here from and to Java's UTF-16: the JNI's own
// "modified UTF-8" would hand scripts characters outside the BMP as surrogate pairs (so a
// hash of DATA would differ from any other host's), and output bytes that are not UTF-8
// must not reach the JVM's string constructor unchecked.
#if __has_include(<jni.h>)
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

constexpr size_t kArea = 1024000;

void put_utf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A null string is taken as an empty one; a lone surrogate becomes U+FFFD.
std::string utf8_of(JNIEnv *env, jstring s) {
    std::string out;
    if (!s) return out;
    jsize n = env->GetStringLength(s);
    const jchar *u = env->GetStringChars(s, nullptr);
    if (!u) return out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; i++) {
        uint32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00u);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        put_utf8(out, c);
    }
    env->ReleaseStringChars(s, u);
    return out;
}

// Decodes UTF-8 to UTF-16; every byte that does not begin a well-formed sequence gives U+FFFD.
std::vector<jchar> utf16_of(const char *text) {
    std::vector<jchar> out;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        uint32_t c = *p;
        int extra = c < 0x80 ? 0 : (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
        uint32_t cp = extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : extra == 3 ? c & 0x07 : c;
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; k++) {
            if ((p[k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            p++;
            continue;
        }
        if (cp >= 0x10000) {
            out.push_back(static_cast<jchar>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(cp));
        }
        p += extra + 1;
    }
    return out;
}

// The entry points take C strings, which end at the first zero byte: a text holding U+0000
// would run cut short there, so it is refused.
bool has_zero_character(const std::string &text, const char *what) {
    size_t at = text.find('\0');
    if (at == std::string::npos) return false;
    error(nullptr, "Java entry: the %s contains U+0000 at byte %zu and is refused", what, at);
    return true;
}

using Entry = int (*)(const char *, const char *, const char *, const char *, char *, size_t, char *, size_t);

struct Outcome {
    int code = 1;
    std::unique_ptr<char[]> output{new char[kArea]};
    std::unique_ptr<char[]> log{new char[kArea]};
};

// One run in areas of its own. A text holding U+0000 is refused before the run, and told in
// the log like the run's own lines.
Outcome execute(JNIEnv *env, Entry entry, jstring script, jstring conf, jstring keys, jstring data) {
    Outcome o;
    o.output[0] = '\0';
    o.log[0] = '\0';
    std::string s = utf8_of(env, script), c = utf8_of(env, conf), k = utf8_of(env, keys), d = utf8_of(env, data);
    quillon::host::LogBuffer refusal{o.log.get(), kArea};
    quillon::host::LogBuffer *previous = quillon::host::set_log_buffer(&refusal);
    bool refused = has_zero_character(s, "script") || has_zero_character(c, "configuration") ||
                   has_zero_character(k, "KEYS") || has_zero_character(d, "DATA");
    quillon::host::set_log_buffer(previous);
    if (refused) return o;
    o.code = entry(s.data(), c.data(), k.data(), d.data(), o.output.get(), kArea, o.log.get(), kArea);
    // A failed run returns an empty text, never part of a result.
    if (o.code != 0) o.output[0] = '\0';
    return o;
}

jstring java_string(JNIEnv *env, const char *utf8) {
    std::vector<jchar> text = utf16_of(utf8);
    return env->NewString(text.data(), static_cast<jsize>(text.size()));
}

// The specified entry: the output text alone; the log goes to standard error in one entry.
jstring run(JNIEnv *env, Entry entry, jstring script, jstring conf, jstring keys, jstring data) {
    Outcome o = execute(env, entry, script, conf, keys, data);
    size_t n = std::strlen(o.log.get());
    if (n > 0 && o.log[n - 1] == '\n') n--;  // the entry is ended once
    if (n > 0) std::fprintf(stderr, "Quillon/stderr[W] %.*s\n", static_cast<int>(n), o.log.get());
    return java_string(env, o.output.get());
}

// A Quillon.Result(exitCode, output, log); null with a Java exception pending if the JVM
// could not make one.
jobject run_result(JNIEnv *env, Entry entry, jstring script, jstring conf, jstring keys, jstring data) {
    Outcome o = execute(env, entry, script, conf, keys, data);
    jclass result = env->FindClass("org/quillon/Quillon$Result");
    if (!result) return nullptr;
    jmethodID make = env->GetMethodID(result, "<init>", "(ILjava/lang/String;Ljava/lang/String;)V");
    if (!make) return nullptr;
    jstring output = java_string(env, o.output.get());
    if (!output) return nullptr;
    jstring log = java_string(env, o.log.get());
    if (!log) return nullptr;
    return env->NewObject(result, make, static_cast<jint>(o.code), output, log);
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_org_quillon_Quillon_quillon(JNIEnv *env, jclass, jstring script,
                                                                      jstring conf, jstring keys, jstring data) {
    return run(env, quillscript_exec_tobuf, script, conf, keys, data);
}

extern "C" JNIEXPORT jstring JNICALL Java_org_quillon_Quillon_quillonLua(JNIEnv *env, jclass, jstring script,
                                                                         jstring conf, jstring keys, jstring data) {
    return run(env, quillon_exec_tobuf, script, conf, keys, data);
}

extern "C" JNIEXPORT jobject JNICALL Java_org_quillon_Quillon_execute(JNIEnv *env, jclass, jboolean lua,
                                                                      jstring script, jstring conf, jstring keys,
                                                                      jstring data) {
    return run_result(env, lua ? quillon_exec_tobuf : quillscript_exec_tobuf, script, conf, keys, data);
}

#endif
