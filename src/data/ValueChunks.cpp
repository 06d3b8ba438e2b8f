/*
 * Keeps AttrValue groups in mapped chunks that never move, so pointers from at() stay valid. The
 * constructor fixes the largest chunk size, grow maps one chunk after another through
 * mapLargeBlock and makes its values, and makeReady moves the prefix of usable indexes forward as
 * ensure asks. A chunk made by reserve gets its values in batches as they are reached, so the
 * destructor destroys only the made part of that chunk before it unmaps every chunk with its
 * recorded mapped size.
 */
#include "ValueChunks.h"

#include "LargeBlock.h"

#include <algorithm>
#include <new>

ValueChunks::ValueChunks(int stride) : m_stride(stride > 0 ? static_cast<size_t>(stride) : 1) {
    // Raises m_capShift while a chunk of kFirst << (m_capShift + 1) groups still fits in 2 MB:
    // with 1024-byte groups, 2048 groups fit and 4096 do not, so the shift stops at 5 and chunks
    // stop growing at 2048 groups.
    while ((kFirst << (m_capShift + 1)) * m_stride * sizeof(AttrValue) <= kChunkBytes)
        ++m_capShift;
}

ValueChunks::~ValueChunks() {
    for (size_t k = 0; k < m_chunks.size(); ++k) {
        // Only the reserved chunk may hold fewer values than it has room for.
        const size_t n =
            (k == 0 && m_reserved ? std::min(m_ready, m_reserved) : chunkSize(k)) * m_stride;
        for (size_t i = 0; i < n; ++i)
            m_chunks[k][i].~AttrValue();
        unmapLargeBlock(m_chunks[k], m_mapped[k]);
    }
}

void ValueChunks::reserve(size_t n) {
    if (!m_chunks.empty() || n == 0) return;
    m_reserved = n;
    try {
        grow();
    } catch (...) {
        m_reserved = 0; // no chunk was made
        throw;
    }
}

size_t ValueChunks::chunkSize(size_t chunk) const {
    if (m_reserved) {
        if (chunk == 0) return m_reserved;
        --chunk;
    }
    if (chunk == 0) return kFirst;
    size_t shift = chunk - 1 < static_cast<size_t>(m_capShift) ? chunk - 1 : m_capShift;
    return kFirst << shift;
}

void ValueChunks::makeReady(size_t index) {
    if (m_ready < m_reserved) {
        // Makes at least kReadyBatch values per call: with m_ready 0 and index 5, end is 4096, or
        // m_reserved if that is smaller.
        size_t end = index + 1 > m_ready + kReadyBatch ? index + 1 : m_ready + kReadyBatch;
        if (end > m_reserved) end = m_reserved;
        AttrValue* first = m_chunks[0] + m_ready * m_stride;
        AttrValue* last = m_chunks[0] + end * m_stride;
        for (AttrValue* v = first; v != last; ++v)
            new (v) AttrValue();
        m_ready = end;
        if (index < m_ready) return;
    }
    while (index >= m_capacity)
        grow();
    m_ready = m_capacity;
}

void ValueChunks::grow() {
    const size_t rows = chunkSize(m_chunks.size());
    const size_t n = rows * m_stride;
    const size_t bytes = n * sizeof(AttrValue);
    size_t mapped = 0;
    void* mem = mapLargeBlock(bytes, &mapped);
    if (!mem) throw std::bad_alloc();
    // Both vectors get room before any value is made, so the push_backs below cannot throw.
    m_chunks.reserve(m_chunks.size() + 1);
    m_mapped.reserve(m_mapped.size() + 1);
    AttrValue* chunk = static_cast<AttrValue*>(mem);
    // The reserved chunk's values are made by makeReady as they are reached.
    if (!(m_chunks.empty() && m_reserved))
        for (size_t i = 0; i < n; ++i)
            new (chunk + i) AttrValue();
    m_chunks.push_back(chunk);
    m_mapped.push_back(mapped);
    m_capacity += rows;
    m_bytes += mapped;
}
