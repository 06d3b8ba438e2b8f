#pragma once
// The texts a row cache reads, each kept once: every distinct text of a
// string value lives in one block of the pool and every value of that text
// borrows it (one address per text, so equal strings have equal bits), and
// each distinct date or time text is converted once. Blocks never move, so
// the borrowed texts stay valid while the pool lives.
//
// Not guarded: one thread at a time stores into a pool. A load split over two
// threads gives the second one a pool of its own and moves what it borrowed
// into the cache's pool afterwards (moveInto).

#include "AttrValue.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    /// Stores result column resultColumn of the current row of stmt in out:
    /// integers, reals, NULL as they are; a text (or blob, read as text) as a
    /// date or time when it reads as one, an empty value for the text "NULL",
    /// else a string borrowed from this pool.
    void store(sqlite3_stmt* stmt, int resultColumn, AttrValue& out);
    /// Adds every string text of this pool to `into` (as intern would) and
    /// tells, for each, this pool's address and into's: the values borrowing
    /// from this pool can then borrow from into instead.
    void moveInto(TextPool& into, std::unordered_map<const char*, const char*>& moved) const;
    /// Approximate heap bytes of the texts and their maps.
    size_t memoryBytes() const;

private:
    const char* pooled(const char* text, size_t len);
    // The pooled copy of a string text, kept as a string value from now on.
    const char* intern(const char* text, size_t len);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
    size_t m_blockSize = 0;
    size_t m_bytes = 0;
    struct PooledText {
        const char* text;
        bool plain; // stored as a string value (not a date, time or "NULL")
    };
    std::unordered_map<std::string_view, PooledText> m_strings;
    std::unordered_map<std::string_view, AttrValue> m_dates;
    // Texts each result column stored lately, in a small table indexed by a
    // hash of the text: neighbouring rows often repeat one (a category, a
    // date), and a scan of several columns alternates between them. Entries
    // point at pooled texts, which never move.
    struct RecentText {
        const char* text = nullptr; // pooled, zero-terminated
        size_t len = 0;
        const AttrValue* date = nullptr; // into m_dates (nodes never move); null for a string
    };
    static constexpr size_t kRecentTexts = 64;
    std::vector<std::array<RecentText, kRecentTexts>> m_recent;
};
