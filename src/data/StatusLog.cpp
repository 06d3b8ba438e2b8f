/*
 * Formats printf-style messages and hands them to replaceable sinks: one for the status line, fed
 * by plain and hover messages, and one for verbose output. Under one mutex each message is stored
 * as the last one and the current sink is copied. The copy is called after the lock is released,
 * so a sink may log again or be replaced meanwhile. A flag records whether the last status message
 * was hover text, so that clearHoverText erases only such text.
 */
#include "StatusLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
// Guards the sinks, the last messages and the hover flag. Sinks are called
// outside it, so a sink may log again.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

StatusSink& sink() {
    static StatusSink s;
    return s;
}
StatusSink& verboseSink() {
    static StatusSink s;
    return s;
}
std::string& lastMessage() {
    static std::string m;
    return m;
}
std::string& lastVerbose() {
    static std::string m;
    return m;
}
bool g_lastIsHover = false;

// The first vsnprintf, with a null buffer, measures the length on a copy, because a va_list can be
// used only once. For example, "%d rows" with 12 gives n = 7, a buffer of 8 for the terminator,
// and 7 characters kept. A zero or negative n (a format error) gives an empty string.
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    return text;
}

// The last message and the hover flag are stored even when no sink is set, so lastStatusMessage
// still reports them.
void send(const std::string& text, bool hover) {
    StatusSink out;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        lastMessage() = text;
        g_lastIsHover = hover;
        out = sink();
    }
    if (out) out(text);
}
} // namespace

void statusLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    send(text, false);
}

void hoverLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    send(text, true);
}

void clearHoverText() {
    bool hover;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        hover = g_lastIsHover;
    }
    // Sends an empty plain message, which also resets the flag. A plain message logged after the
    // hover text leaves the line as it is.
    if (hover) send(std::string(), false);
}

void verboseLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    StatusSink out;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        lastVerbose() = text;
        out = verboseSink();
    }
    if (out) out(text);
}

// Returns the previous sink so the caller can put it back. An empty sink leaves verbose messages
// only stored.
StatusSink setVerboseSink(StatusSink s) {
    std::lock_guard<std::mutex> lock(logMutex());
    StatusSink old = std::move(verboseSink());
    verboseSink() = std::move(s);
    return old;
}

std::string lastVerboseMessage() {
    std::lock_guard<std::mutex> lock(logMutex());
    return lastVerbose();
}

// Returns the previous sink so the caller can put it back. An empty sink leaves status messages
// only stored.
StatusSink setStatusSink(StatusSink s) {
    std::lock_guard<std::mutex> lock(logMutex());
    StatusSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

std::string lastStatusMessage() {
    std::lock_guard<std::mutex> lock(logMutex());
    return lastMessage();
}
