#pragma once
// The ascending rowids of a selection. Most selections of a big tree hold a
// single tuple (one per leaf), so up to two ids are kept inside the object
// itself: a million one-tuple nodes then cost no heap allocation at all.
// Longer lists live in a heap vector that is taken over without copying
// (assign(std::vector<int>&&)). Read like a const std::vector<int>: size,
// iteration, indexing, comparison with a vector and conversion to one.

#include <cstddef>
#include <cstdint>
#include <vector>

class IdList {
public:
    using value_type = int;
    using size_type = size_t;
    using const_iterator = const int*;
    using iterator = const int*;
    using const_reference = const int&;
    using reference = const int&;

    IdList() : m_small{0, 0} {}
    IdList(const IdList& other);
    IdList(IdList&& other) noexcept;
    IdList& operator=(const IdList& other);
    IdList& operator=(IdList&& other) noexcept;
    ~IdList() { release(); }
    /// Takes the ids of v (no copy when it has more than two).
    explicit IdList(std::vector<int>&& v) : m_small{0, 0} { assign(std::move(v)); }

    size_t size() const { return m_big ? m_heap->size() : m_count; }
    bool empty() const { return size() == 0; }
    const int* data() const { return m_big ? m_heap->data() : m_small; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + size(); }
    const int& operator[](size_t i) const { return data()[i]; }
    const int& front() const { return data()[0]; }
    const int& back() const { return data()[size() - 1]; }
    /// Heap bytes owned (0 while the ids are inline).
    size_t heapBytes() const {
        return m_big ? sizeof(std::vector<int>) + m_heap->capacity() * sizeof(int) : 0;
    }

    /// Replaces the content with v; v's buffer is taken over when it holds
    /// more than two ids, otherwise the ids are kept inline.
    void assign(std::vector<int>&& v);
    /// Replaces the content with the n ids at ids (kept inline when n <= 2).
    void assign(const int* ids, size_t n);
    /// Inserts id before position pos (0 <= pos <= size()).
    void insert(size_t pos, int id);
    /// Removes every id (and any heap storage).
    void clear();

    /// A copy as a plain vector.
    std::vector<int> toVector() const { return std::vector<int>(begin(), end()); }
    operator std::vector<int>() const { return toVector(); }

    friend bool operator==(const IdList& a, const IdList& b) {
        return equal(a, b.begin(), b.size());
    }
    friend bool operator==(const IdList& a, const std::vector<int>& b) {
        return equal(a, b.data(), b.size());
    }
    friend bool operator==(const std::vector<int>& a, const IdList& b) {
        return equal(b, a.data(), a.size());
    }
    friend bool operator!=(const IdList& a, const IdList& b) { return !(a == b); }
    friend bool operator!=(const IdList& a, const std::vector<int>& b) { return !(a == b); }
    friend bool operator!=(const std::vector<int>& a, const IdList& b) { return !(a == b); }

private:
    static bool equal(const IdList& a, const int* b, size_t n);
    void release();

    union {
        int m_small[2];
        std::vector<int>* m_heap;
    };
    uint32_t m_count = 0; // ids held inline (when !m_big)
    bool m_big = false;
};
