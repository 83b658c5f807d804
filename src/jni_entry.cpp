// The Java entry: native methods of org.quillon.Quillon. Each call runs one script through
// the buffered entry points and returns the output text.
#if __has_include(<jni.h>)
#include <jni.h>

#include <cstdio>

#include "host.h"

namespace {

constexpr size_t kArea = 1024000;
// Allocated once for the life of the process; one run at a time.
char g_output[kArea];
char g_errors[kArea];

// The UTF-8 characters of a Java string for the length of one call. A null string is taken
// as an empty one.
class Utf8 {
public:
    Utf8(JNIEnv *env, jstring s) : env_(env), s_(s), chars_(s ? env->GetStringUTFChars(s, nullptr) : nullptr) {}
    ~Utf8() {
        if (chars_) env_->ReleaseStringUTFChars(s_, chars_);
    }
    Utf8(const Utf8 &) = delete;
    Utf8 &operator=(const Utf8 &) = delete;
    char *get() const { return const_cast<char *>(chars_ ? chars_ : ""); }

private:
    JNIEnv *env_;
    jstring s_;
    const char *chars_;
};

using Entry = int (*)(char *, char *, char *, char *, char *, size_t, char *, size_t);

jstring run(JNIEnv *env, Entry entry, jstring script, jstring conf, jstring keys, jstring data) {
    Utf8 s(env, script), c(env, conf), k(env, keys), d(env, data);
    g_output[0] = '\0';
    g_errors[0] = '\0';
    entry(s.get(), c.get(), k.get(), d.get(), g_output, kArea, g_errors, kArea);
    if (g_errors[0]) std::fprintf(stderr, "Quillon/stderr[W] %s\n", g_errors);
    return env->NewStringUTF(g_output);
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

#endif
