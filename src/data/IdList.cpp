/*
 * Copies, moves, fills and grows an IdList, switching between two ints stored inside the object
 * and an owned heap vector; m_big says which union member is live, and release frees any heap
 * vector and resets to an empty inline list.
 */
#include "IdList.h"

#include <algorithm>
#include <utility>

// The union starts as its inline member so the assignment below, which may call release, meets a
// valid empty list.
IdList::IdList(const IdList& other) : m_small{0, 0} {
    *this = other;
}

IdList::IdList(IdList&& other) noexcept : m_small{0, 0} {
    *this = std::move(other);
}

IdList& IdList::operator=(const IdList& other) {
    if (&other == this) return *this;
    if (other.m_big) {
        assign(std::vector<int>(*other.m_heap));
    } else {
        release();
        m_small[0] = other.m_small[0];
        m_small[1] = other.m_small[1];
        m_count = other.m_count;
    }
    return *this;
}

IdList& IdList::operator=(IdList&& other) noexcept {
    if (&other == this) return *this;
    release();
    if (other.m_big) {
        m_heap = other.m_heap;
        m_big = true;
        // Cleared so other no longer owns the vector: its release or destructor will not delete
        // it.
        other.m_big = false;
    } else {
        m_small[0] = other.m_small[0];
        m_small[1] = other.m_small[1];
        m_count = other.m_count;
    }
    other.m_small[0] = other.m_small[1] = 0;
    other.m_count = 0;
    return *this;
}

void IdList::release() {
    if (m_big) delete m_heap;
    m_big = false;
    m_small[0] = m_small[1] = 0;
    m_count = 0;
}

void IdList::clear() {
    release();
}

void IdList::assign(std::vector<int>&& v) {
    if (v.size() <= 2) {
        int ids[2] = {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0};
        release();
        m_small[0] = ids[0];
        m_small[1] = ids[1];
        m_count = static_cast<uint32_t>(v.size());
        return;
    }
    if (m_big) {
        *m_heap = std::move(v);
        return;
    }
    std::vector<int>* heap = new std::vector<int>(std::move(v));
    m_heap = heap;
    m_big = true;
    m_count = 0;
}

void IdList::assign(const int* ids, size_t n) {
    if (n > 2) {
        assign(std::vector<int>(ids, ids + n));
        return;
    }
    const int first = n > 0 ? ids[0] : 0, second = n > 1 ? ids[1] : 0;
    release();
    m_small[0] = first;
    m_small[1] = second;
    m_count = static_cast<uint32_t>(n);
}

void IdList::insert(size_t pos, int id) {
    if (m_big) {
        m_heap->insert(m_heap->begin() + static_cast<std::ptrdiff_t>(pos), id);
        return;
    }
    if (m_count < 2) {
        // Example: one id [7], insert(0, 3) shifts 7 to m_small[1] and stores 3 first, giving [3,
        // 7].
        if (pos == 0) m_small[1] = m_small[0];
        m_small[pos] = id;
        ++m_count;
        return;
    }
    // A third id no longer fits inline: the grown copy is handed to assign, which moves it to the
    // heap.
    std::vector<int> grown(begin(), end());
    grown.insert(grown.begin() + static_cast<std::ptrdiff_t>(pos), id);
    assign(std::move(grown));
}

bool IdList::equal(const IdList& a, const int* b, size_t n) {
    return a.size() == n && std::equal(a.begin(), a.end(), b);
}
