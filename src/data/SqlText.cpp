#include "SqlText.h"

#include "RowCache.h"

#include <atomic>

namespace {
// Any thread may query (a load on a worker reads its table names).
std::atomic<long long> g_queries{0};

std::string quoted(const std::string& text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (char c : text) {
        out += c;
        if (c == quote) out += quote;
    }
    out += quote;
    return out;
}
} // namespace

std::string quoteIdentifier(const std::string& name) {
    return quoted(name, '"');
}

void noteDataQuery() {
    g_queries.fetch_add(1, std::memory_order_relaxed);
}
long long dataQueryCount() {
    return g_queries.load(std::memory_order_relaxed);
}
