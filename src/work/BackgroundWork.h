#pragma once
// Long work (loading, clustering, sorting) on a worker thread while the GUI
// thread keeps drawing and answering.
//
// A BackgroundWork belongs to whoever started it (a view, the main frame) and
// lives on the GUI thread. start() runs the work function on a new thread;
// when it returns, the finished function runs on the GUI thread, from an
// event. The work reports its steps to a WorkProgress and stops at its next
// step once cancelled. Destroying the BackgroundWork cancels the work and
// waits for its thread: finished never runs for an owner that is gone, so
// nothing dangles.
//
// The work function and what it captures are destroyed on the GUI thread,
// after the thread ended: the work may hold counted references to shared
// data (selections, trees) whose last release must not run on the worker.
// Only the GUI thread touches windows and GL; the work does neither.

#include "Progress.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/// What work reports while it runs; read by the GUI thread at any time.
class WorkProgress : public Progress {
public:
    /// Stores the step counts; false once the work is cancelled.
    bool report(int done, int steps) override;
    /// Names the step the work is at ("Clustering 1000000 tuples...").
    void setStep(const std::string& step);
    std::string step() const;
    int done() const { return m_done.load(std::memory_order_relaxed); }
    int steps() const { return m_steps.load(std::memory_order_relaxed); }
    /// Asks the work to stop at its next report (any thread).
    void cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    /// Long steps inside the work stop once it is cancelled (the work runs
    /// under a StopScope of its progress).
    bool stopRequested() const override { return cancelled(); }
    /// Why the work failed (it threw: out of memory, ...); empty when it did
    /// not. Set before the finished function runs.
    std::string error() const;
    void setError(const std::string& error);

private:
    std::atomic<int> m_done{0};
    std::atomic<int> m_steps{0};
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_textMutex;
    std::string m_step;
    std::string m_error;
};

class BackgroundWork {
public:
    /// The work, on the worker thread. It reads only what it owns or holds
    /// (see TableWork for tables) and reports to the progress it is given.
    using Work = std::function<void(WorkProgress&)>;
    /// On the GUI thread after the work returned: completed is false when
    /// the work was cancelled (it then left what it worked on unchanged).
    using Finished = std::function<void(bool completed)>;

    BackgroundWork() = default;
    /// Cancels a running work and waits for its thread (a well-behaved work
    /// stops within one step); its finished function is not called.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    /// GUI thread. Starts work on a new thread unless a work of this object
    /// is still running (false then, nothing started).
    bool start(Work work, Finished finished);
    /// From start() until the finished function has run (GUI thread).
    bool running() const { return static_cast<bool>(m_run); }
    /// Asks the running work to stop (GUI thread); finished still runs,
    /// with completed false.
    void cancel();
    /// The running (or last) work's progress; a fresh one before any start.
    const WorkProgress& progress() const;

    /// Number of works running in the whole program (GUI thread).
    static int runningCount();
    /// Runs the GUI thread's events until no work of the program runs or
    /// `seconds` passed; true when none runs. For batch runs and tests.
    static bool waitForAll(double seconds);
    /// Cancels every running work and waits for their threads without
    /// running their finished functions (program exit).
    static void cancelAll();

private:
    struct Run;
    void finish(const std::shared_ptr<Run>& run);
    void stopAndJoin();

    std::shared_ptr<Run> m_run;
    std::shared_ptr<WorkProgress> m_lastProgress;
};
