#pragma once
// Replacing a process-wide seam (a hook of AppViews, the message box, a
// dialog runner) for one scope: the value before comes back when the guard
// goes, also when a test's assertion fails and leaves the test early.
//
//     ScopedOverride chooser(appViews().makeTableView, [](AppMainFrame* f) -> AppMDIChild* {...});

#include <utility>

template <class T> struct ScopedOverrideValue { using type = T; };

template <class T> class ScopedOverride {
public:
    /// Puts `value` in `slot` (which must outlive the guard) and keeps what
    /// was there.
    ScopedOverride(T& slot, typename ScopedOverrideValue<T>::type value)
        : m_slot(slot), m_saved(std::move(slot)) {
        m_slot = std::move(value);
    }
    /// Puts the kept value back.
    ~ScopedOverride() { m_slot = std::move(m_saved); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    T& m_slot;
    T m_saved;
};
