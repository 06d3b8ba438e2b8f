#pragma once
// Intrusive reference counting for the program's shared data objects
// (databases' selections, trees, nodes, algorithms, renderers, ...).
//
// Objects start with a count of 0; every holder adds one. release() takes one
// away and deletes the object once the count reaches 0 or less. Code never
// pairs ref()/release() by hand: it holds objects through Ref<T>.
//
// The count is atomic: work on a worker thread holds the selections and trees
// it reads while the GUI thread takes and drops its own holds on the same
// objects. (One Ref variable is still used by one thread at a time.)

#include <atomic>
#include <cstdint>
#include <utility>

class RefCount {
public:
    RefCount() = default;
    // A copy is a new object: it starts unheld.
    RefCount(const RefCount&) {}
    RefCount& operator=(const RefCount&) { return *this; }
    virtual ~RefCount() = default;

    /// Adds one holder.
    void ref() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    /// Drops one holder; deletes the object when no holder remains (count <= 0).
    /// Defined out of line: inlined where the dynamic type is known, `delete this`
    /// through a base that is not the first draws false warnings from GCC.
    void release();
    /// Current number of holders (for tests and diagnostics).
    int32_t refCount() const { return m_refCount.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_refCount{0};
};

/// Counted reference to a RefCount object. Storing a pointer adds a holder,
/// dropping it releases one. Null is allowed everywhere.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Takes a new counted reference on p (increments).
    Ref(T* p) : m_p(p) {
        if (m_p) m_p->ref();
    }
    Ref(const Ref& o) : Ref(o.m_p) {}
    Ref(Ref&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& o) {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(T* p) {
        Ref(p).swap(*this);
        return *this;
    }

    /// Wraps a reference that was already counted for the caller (no increment).
    static Ref adopt(T* p) {
        Ref r;
        r.m_p = p;
        return r;
    }
    /// Gives up the reference without releasing it; the caller now owns one count.
    T* detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    void reset() {
        if (m_p) {
            T* p = m_p;
            m_p = nullptr;
            p->release();
        }
    }
    void swap(Ref& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const Ref& o) const { return m_p == o.m_p; }
    bool operator!=(const Ref& o) const { return m_p != o.m_p; }
    bool operator==(const T* p) const { return m_p == p; }
    bool operator!=(const T* p) const { return m_p != p; }

private:
    T* m_p = nullptr;
};
