#pragma once
// Runs cleanup when a scope ends, however it ends: a failed ASSERT_* returns
// from the test body at once, and whatever follows it there never runs. Put
// the restore of something a test changed (a hook, a global setting, the
// current configuration) right after the change:
//
//     setAppMessageBox(answerYes);
//     testfiles::ScopeExit restore([] { setAppMessageBox(AppMessageBoxFunction()); });

#include <utility>

namespace testfiles {

template <class F> class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};

} // namespace testfiles
