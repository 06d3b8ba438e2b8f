#include "TextPool.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {
constexpr size_t kPoolBlock = 64 * 1024;
} // namespace

const char* TextPool::pooled(const char* text, size_t len) {
    std::string_view key(text, len);
    auto it = m_strings.find(key);
    if (it != m_strings.end()) return it->second.text;
    size_t need = len + 1;
    if (m_blocks.empty() || m_used + need > m_blockSize) {
        m_blockSize = need > kPoolBlock ? need : kPoolBlock;
        m_blocks.emplace_back(new char[m_blockSize]);
        m_bytes += m_blockSize;
        m_used = 0;
    }
    char* p = m_blocks.back().get() + m_used;
    std::memcpy(p, text, len);
    p[len] = 0;
    m_used += need;
    m_strings.emplace(std::string_view(p, len), PooledText{p, false});
    return p;
}

namespace {

// Slot of a text in a column's table of recent texts: from its length and
// its first and last eight bytes, which tell apart the labels, dates and
// times a column repeats.
inline size_t recentSlot(const char* text, size_t len) {
    uint64_t head = 0, tail = 0;
    const size_t part = len < 8 ? len : 8;
    std::memcpy(&head, text, part);
    std::memcpy(&tail, text + len - part, part);
    const uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ len;
    return static_cast<size_t>((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull >> 58);
}

} // namespace

void TextPool::store(sqlite3_stmt* stmt, int resultColumn, AttrValue& out) {
    // One handle on the result value instead of a column call per question:
    // each of those looks the column up again.
    sqlite3_value* value = sqlite3_column_value(stmt, resultColumn);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        out.setInt(sqlite3_value_int64(value));
        return;
    case SQLITE_FLOAT:
        out.setReal(sqlite3_value_double(value));
        return;
    case SQLITE_NULL:
        out.clear();
        return;
    default: {
        // Text, and blobs read as text.
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (!text) {
            out.clear();
            return;
        }
        size_t len = static_cast<size_t>(sqlite3_value_bytes(value));
        // Dates, times and labels repeat a lot: each distinct text is
        // classified and converted once, and each column remembers the
        // texts it met lately in a small table, tried before the map of
        // every text.
        static_assert(kRecentTexts == 64, "recentSlot gives six bits");
        const size_t column = static_cast<size_t>(resultColumn);
        if (column >= m_recent.size()) m_recent.resize(column + 1);
        RecentText& recent = m_recent[column][recentSlot(text, len)];
        if (recent.text && len == recent.len && std::memcmp(text, recent.text, len) == 0) {
            if (recent.date)
                out = *recent.date;
            else
                out.setBorrowedString(recent.text);
            return;
        }
        const std::string_view key(text, len);
        auto known = m_strings.find(key);
        if (known != m_strings.end() && known->second.plain) {
            recent = RecentText{known->second.text, len, nullptr};
            out.setBorrowedString(known->second.text);
            return;
        }
        if (std::strcmp(text, "NULL") == 0) {
            out.clear();
            return;
        }
        int kind = isDateText(text)   ? AttrValue::Date
                   : isTimeText(text) ? AttrValue::Time
                                      : AttrValue::String;
        if (kind == AttrValue::String) {
            const char* p = pooled(text, len);
            m_strings.find(key)->second.plain = true;
            recent = RecentText{p, len, nullptr};
            out.setBorrowedString(p);
            return;
        }
        auto it = m_dates.find(key);
        if (it == m_dates.end()) {
            AttrValue v;
            v.setFromText(text, kind);
            it = m_dates.emplace(std::string_view(pooled(text, len), len), v).first;
        }
        recent = RecentText{it->first.data(), len, &it->second};
        out = it->second;
        return;
    }
    }
}

const char* TextPool::intern(const char* text, size_t len) {
    const char* p = pooled(text, len);
    m_strings.find(std::string_view(p, len))->second.plain = true;
    return p;
}

void TextPool::moveInto(TextPool& into, std::unordered_map<const char*, const char*>& moved) const {
    moved.reserve(moved.size() + m_strings.size());
    for (const auto& entry : m_strings)
        if (entry.second.plain)
            moved[entry.second.text] = into.intern(entry.first.data(), entry.first.size());
}

size_t TextPool::memoryBytes() const {
    return m_bytes + (m_strings.size() + m_dates.size()) * 48;
}
