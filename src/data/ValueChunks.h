#pragma once
// A growing array of AttrValue groups (one group of `stride` values per
// index) whose elements never move, so pointers into it stay valid while it
// lives. Chunk sizes double from a small first chunk (small tables stay
// small) up to about 2 MB; a chunk made by reserve() for a whole column is
// one block of huge pages (see LargeBlock.h), small ones are mapped with their
// pages populated up front, which costs far less than one page fault per 4 KB
// while a big table is filled.

#include "AttrValue.h"

#include <cstddef>
#include <vector>

class ValueChunks {
public:
    /// stride: values per index (>= 1).
    explicit ValueChunks(int stride);
    ~ValueChunks();
    ValueChunks(const ValueChunks&) = delete;
    ValueChunks& operator=(const ValueChunks&) = delete;

    /// Makes indexes 0..index usable (new values are empty). Throws
    /// std::bad_alloc when memory runs out.
    void ensure(size_t index) {
        if (index >= m_ready) makeReady(index);
    }
    /// On an empty array: makes the first chunk hold n indexes at once, for a
    /// size known in advance (one chunk, the cheapest lookup). Otherwise
    /// nothing. Its values are made as ensure() reaches them, so a fill in
    /// index order writes each one while it is still in the processor cache.
    void reserve(size_t n);
    /// Number of usable indexes (made usable by ensure).
    size_t capacity() const { return m_ready; }
    /// Indexes held by the chunk reserve() made: at(0) + i * stride for i below
    /// this is one contiguous array. 0 when reserve() made none.
    size_t reserved() const { return m_reserved; }
    /// The stride values of index (index < capacity(), see ensure).
    AttrValue* at(size_t index) const {
        if (index < m_reserved) return m_chunks[0] + index * m_stride;
        index -= m_reserved;
        const size_t base = m_reserved ? 1 : 0;
        size_t q = index / kFirst;
        size_t chunk, offset;
        if (q < (size_t{2} << m_capShift)) {
            chunk = q == 0 ? 0 : static_cast<size_t>(64 - __builtin_clzll(q));
            offset = index - (chunk == 0 ? 0 : (kFirst << (chunk - 1)));
        } else {
            size_t rest = index - (kFirst << (m_capShift + 1));
            size_t cap = kFirst << m_capShift;
            chunk = static_cast<size_t>(m_capShift) + 2 + rest / cap;
            offset = rest % cap;
        }
        return m_chunks[base + chunk] + offset * m_stride;
    }
    /// Bytes mapped for the values.
    size_t memoryBytes() const { return m_bytes; }

private:
    static constexpr size_t kFirst = 64;
    static constexpr size_t kChunkBytes = size_t{2} << 20;
    // Values made ahead per ensure() in the reserved chunk (64 KB of them
    // stay in the cache until the fill writes them).
    static constexpr size_t kReadyBatch = 4096;
    size_t chunkSize(size_t chunk) const;
    void grow();
    void makeReady(size_t index);

    size_t m_stride;
    size_t m_reserved = 0; // size of a first chunk made by reserve(), else 0
    int m_capShift = 0;
    size_t m_capacity = 0; // indexes mapped
    size_t m_ready = 0;    // indexes holding values: a prefix of the mapped ones
    size_t m_bytes = 0;
    std::vector<AttrValue*> m_chunks;
    std::vector<size_t> m_mapped; // bytes mapped per chunk
};
