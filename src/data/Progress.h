#pragma once
// How long work reports how far it got, and learns whether to go on. The work
// takes a Progress* argument (null: nobody is watching) and calls report
// between its steps; whoever started the work decides what a report shows (a
// progress dialog, a status line, nothing) and whether it stops. The work does
// not know who watches, so the same code can later run on a worker thread
// with a Progress that posts to the window.

#include <functional>

class Progress {
public:
    virtual ~Progress() = default;
    /// `done` of `steps` steps are finished (0 <= done <= steps; done == steps
    /// once at the end). Returns false to ask the work to stop before its next
    /// step; what a stopped piece of work leaves is documented by the work.
    virtual bool report(int done, int steps) = 0;
};

/// A Progress made of a function (for callers that need no class of their
/// own, such as tests).
class ProgressFunction : public Progress {
public:
    explicit ProgressFunction(std::function<bool(int done, int steps)> function)
        : m_function(std::move(function)) {}
    bool report(int done, int steps) override { return !m_function || m_function(done, steps); }

private:
    std::function<bool(int, int)> m_function;
};
