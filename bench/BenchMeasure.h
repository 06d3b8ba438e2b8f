#pragma once
// Measuring helpers shared by the benchmark programs.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

namespace bench {

/// Processor time of this process (user + system) in seconds, not wall time:
/// the programs are single-threaded, and on a shared machine wall time
/// mostly measures the neighbours.
inline double cpuNow() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// Processor seconds taken by one call of f.
inline double seconds(const std::function<void()>& f) {
    double t0 = cpuNow();
    f();
    return cpuNow() - t0;
}

/// The value in kB of the line starting with key (such as "VmRSS:") in
/// /proc/self/status; -1 when it cannot be read.
inline long statusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

} // namespace bench
