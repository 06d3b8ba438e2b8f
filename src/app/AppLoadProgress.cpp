/*
 * Keeps the batch time limit and whether any load exceeded it as two file-scope values, and writes
 * a fixed crash line to standard error.
 */
#include "AppLoadProgress.h"

#include <unistd.h>

namespace {
double g_timeout = 0;
bool g_anyTimedOut = false;
} // namespace

void AppLoadProgress::setTimeout(double seconds) {
    // Zero and negative seconds both store 0, which means no limit.
    g_timeout = seconds > 0 ? seconds : 0;
}

double AppLoadProgress::timeout() {
    return g_timeout;
}

bool AppLoadProgress::anyTimedOut() {
    return g_anyTimedOut;
}

void AppLoadProgress::noteTimedOut() {
    g_anyTimedOut = true;
}

void reportFatalSignal() {
    // Only async-signal-safe calls: the process is in an undefined state.
    static const char kText[] = "brandolin: the program crashed (fatal signal)\n";
    ssize_t ignored = write(2, kText, sizeof kText - 1);
    (void)ignored;
}
