#pragma once
// How long work reports how far it got, and learns whether to go on. The work
// takes a Progress* argument (null: nobody is watching) and calls report
// between its steps; whoever started the work decides what a report shows (a
// progress dialog, a status line, nothing) and whether it stops. The work does
// not know who watches, so the same code can later run on a worker thread
// with a Progress that posts to the window.
//
// Inside one long step (loading a column of a big table, one level of
// clustering) the loops ask stopRequested() every few thousand rows, without
// reporting: a StopScope names the Progress they ask for the thread it is
// made on. A step that stops that way leaves what it worked on as it was
// before the step (a column not loaded) or, where it built something new (a
// tree being clustered), half built for its caller to drop.

#include <functional>

class Progress {
public:
    virtual ~Progress() = default;
    /// `done` of `steps` steps are finished (0 <= done <= steps; done == steps
    /// once at the end). Returns false to ask the work to stop before its next
    /// step; what a stopped piece of work leaves is documented by the work.
    virtual bool report(int done, int steps) = 0;
    /// Whether the work should stop now, asked inside long steps (often, from
    /// the thread of the work: keep it cheap). Never by default.
    virtual bool stopRequested() const { return false; }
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

/// For its life, stopRequested() on this thread asks `progress` (null: the
/// Progress of an enclosing scope, if any, stays in force). Scopes nest; each
/// thread has its own.
class StopScope {
public:
    explicit StopScope(const Progress* progress);
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const Progress* m_previous;
    bool m_previousSeen;
};

/// Whether the Progress of the innermost StopScope of this thread asks the
/// work to stop; false without a scope. Once it said yes, the answer stays
/// yes for the rest of that scope without asking it again.
bool stopRequested();
