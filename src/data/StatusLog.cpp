#include "StatusLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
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

void send(const std::string& text, bool hover) {
    lastMessage() = text;
    g_lastIsHover = hover;
    if (sink()) sink()(text);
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
    if (g_lastIsHover) send(std::string(), false);
}

void verboseLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    lastVerbose() = vformat(format, args);
    va_end(args);
    if (verboseSink()) verboseSink()(lastVerbose());
}

StatusSink setVerboseSink(StatusSink s) {
    StatusSink old = std::move(verboseSink());
    verboseSink() = std::move(s);
    return old;
}

const std::string& lastVerboseMessage() {
    return lastVerbose();
}

StatusSink setStatusSink(StatusSink s) {
    StatusSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

const std::string& lastStatusMessage() {
    return lastMessage();
}
