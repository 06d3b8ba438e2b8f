#include "StatusLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
StatusSink& sink() {
    static StatusSink s;
    return s;
}
std::string& lastMessage() {
    static std::string m;
    return m;
}
} // namespace

void statusLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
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
    va_end(args);
    lastMessage() = text;
    if (sink()) sink()(text);
}

StatusSink setStatusSink(StatusSink s) {
    StatusSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

const std::string& lastStatusMessage() {
    return lastMessage();
}
