// What the benchmark programs share: keeping a run's log (or printed result) out of the
// report, the configuration of a repeatable run, and reading the example files.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace benchharness {

// Sends a descriptor (2, the log, by default; 1 for printed results) to /dev/null while it
// lives, flushing what was written before and after.
struct Quiet {
    explicit Quiet(int fd = 2) : fd(fd), saved((flush(), dup(fd))) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, fd);
        close(null);
    }
    ~Quiet() {
        flush();
        dup2(saved, fd);
        close(saved);
    }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
    static void flush() {
        std::cout.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }
    int fd, saved;
};

// A run that logs errors only, with the all-zero seed: every run of a benchmark does the same.
inline const std::string kSeed = "verbose=0,rngseed=hex:" + std::string(128, '0');

// The whole file, or false when it cannot be read (benchmarks run from the top folder).
inline bool read_file(const std::string &path, std::string &text) {
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace benchharness
