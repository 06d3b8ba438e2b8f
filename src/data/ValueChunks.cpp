#include "ValueChunks.h"

#include "LargeBlock.h"

#include <new>

ValueChunks::ValueChunks(int stride) : m_stride(stride > 0 ? static_cast<size_t>(stride) : 1) {
    while ((kFirst << (m_capShift + 1)) * m_stride * sizeof(AttrValue) <= kChunkBytes)
        ++m_capShift;
}

ValueChunks::~ValueChunks() {
    for (size_t k = 0; k < m_chunks.size(); ++k) {
        const size_t n = chunkSize(k) * m_stride;
        for (size_t i = 0; i < n; ++i)
            m_chunks[k][i].~AttrValue();
        unmapLargeBlock(m_chunks[k], m_mapped[k]);
    }
}

void ValueChunks::reserve(size_t n) {
    if (!m_chunks.empty() || n == 0) return;
    m_reserved = n;
    grow();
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

void ValueChunks::grow() {
    const size_t rows = chunkSize(m_chunks.size());
    const size_t n = rows * m_stride;
    const size_t bytes = n * sizeof(AttrValue);
    size_t mapped = 0;
    void* mem = mapLargeBlock(bytes, &mapped);
    if (!mem) throw std::bad_alloc();
    m_chunks.reserve(m_chunks.size() + 1);
    m_mapped.reserve(m_mapped.size() + 1);
    AttrValue* chunk = static_cast<AttrValue*>(mem);
    for (size_t i = 0; i < n; ++i)
        new (chunk + i) AttrValue();
    m_chunks.push_back(chunk);
    m_mapped.push_back(mapped);
    m_capacity += rows;
    m_bytes += mapped;
}
