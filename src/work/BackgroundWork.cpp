/*
 * Runs a function on a worker thread and brings its end back to the GUI thread. start packs the
 * work, its finished callback and a fresh WorkProgress into a shared Run, adds the owner to a
 * program-wide list and starts the thread. When the work returns, the thread posts a CallAfter
 * callback that reaches the owner through a weak pointer and calls finish, which joins the thread,
 * removes the owner from the list and runs finished. stopAndJoin and cancelAll take the other
 * path: cancel, join and drop the callbacks without calling them.
 */
#include "BackgroundWork.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <vector>

bool WorkProgress::report(int done, int steps) {
    // Relaxed stores: the two counts are read separately and may briefly disagree.
    m_done.store(done, std::memory_order_relaxed);
    m_steps.store(steps, std::memory_order_relaxed);
    return !cancelled();
}

void WorkProgress::setStep(const std::string& step) {
    // Strings cannot be atomic, so the step and error texts share one mutex.
    std::lock_guard<std::mutex> lock(m_textMutex);
    m_step = step;
}

std::string WorkProgress::step() const {
    std::lock_guard<std::mutex> lock(m_textMutex);
    return m_step;
}

std::string WorkProgress::error() const {
    std::lock_guard<std::mutex> lock(m_textMutex);
    return m_error;
}

void WorkProgress::setError(const std::string& error) {
    std::lock_guard<std::mutex> lock(m_textMutex);
    m_error = error;
}

struct BackgroundWork::Run {
    Work work;
    Finished finished;
    std::shared_ptr<WorkProgress> progress;
    std::thread thread;
    // GUI thread only: who started it, null once that owner stopped waiting.
    BackgroundWork* owner = nullptr;
};

namespace {
// Every running work of the program (GUI thread only).
std::vector<BackgroundWork*>& owners() {
    static std::vector<BackgroundWork*> list;
    return list;
}

void forget(BackgroundWork* owner) {
    auto& list = owners();
    list.erase(std::remove(list.begin(), list.end(), owner), list.end());
}
} // namespace

BackgroundWork::~BackgroundWork() {
    stopAndJoin();
}

bool BackgroundWork::start(Work work, Finished finished) {
    // A second start while a work runs, or an empty work, is refused.
    if (m_run || !work) return false;
    auto run = std::make_shared<Run>();
    run->work = std::move(work);
    run->finished = std::move(finished);
    run->progress = std::make_shared<WorkProgress>();
    run->owner = this;
    m_lastProgress = run->progress;
    m_run = run;
    owners().push_back(this);
    std::weak_ptr<Run> weak = run;
    Run* raw = run.get();
    // The thread sees only the Run, which lives until the thread was joined.
    raw->thread = std::thread([raw, weak]() {
        // A throw becomes an error text plus a cancel, so finished sees completed as false.
        try {
            StopScope stops(raw->progress.get());
            raw->work(*raw->progress);
        } catch (const std::bad_alloc&) {
            raw->progress->setError("not enough memory");
            raw->progress->cancel();
        } catch (const std::exception& e) {
            raw->progress->setError(e.what());
            raw->progress->cancel();
        } catch (...) {
            raw->progress->setError("unknown failure");
            raw->progress->cancel();
        }
        // The end reaches the GUI thread as an event; an owner gone by then
        // has already joined this thread and dropped the run.
        if (wxTheApp) {
            // The weak pointer finds nothing once the owner has dropped the run, and a null owner
            // means stopAndJoin has already run.
            wxTheApp->CallAfter([weak]() {
                std::shared_ptr<Run> ended = weak.lock();
                if (ended && ended->owner) ended->owner->finish(ended);
            });
        }
    });
    return true;
}

void BackgroundWork::finish(const std::shared_ptr<Run>& run) {
    // An event left over from an earlier, stopped run is ignored.
    if (run != m_run) return;
    // The work has already returned; this join only waits for the thread's last steps.
    if (run->thread.joinable()) run->thread.join();
    forget(this);
    run->owner = nullptr;
    Finished finished = std::move(run->finished);
    const bool completed = !run->progress->cancelled();
    // What the work held goes here, on the GUI thread.
    run->work = nullptr;
    // Cleared before finished runs, so finished may start new work.
    m_run.reset();
    if (finished) finished(completed);
}

void BackgroundWork::cancel() {
    if (m_run) m_run->progress->cancel();
}

const WorkProgress& BackgroundWork::progress() const {
    if (!m_lastProgress) {
        static const WorkProgress none;
        return none;
    }
    return *m_lastProgress;
}

void BackgroundWork::stopAndJoin() {
    if (!m_run) return;
    std::shared_ptr<Run> run = std::move(m_run);
    // m_run is emptied first, so running() is false even while joining.
    run->progress->cancel();
    if (run->thread.joinable()) run->thread.join();
    run->owner = nullptr;
    // The callbacks are dropped here, on the GUI thread, and finished is never called.
    run->work = nullptr;
    run->finished = nullptr;
    forget(this);
}

int BackgroundWork::runningCount() {
    return static_cast<int>(owners().size());
}

bool BackgroundWork::waitForAll(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!owners().empty()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        // Pending CallAfter events run finish, which removes the owner from the list.
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        if (owners().empty()) break;
        wxMilliSleep(2);
    }
    return true;
}

void BackgroundWork::cancelAll() {
    // A copy, because stopAndJoin removes entries from the list. Every work is cancelled before
    // the first join, so all threads wind down together.
    const std::vector<BackgroundWork*> running = owners();
    for (BackgroundWork* owner : running)
        if (owner->m_run) owner->m_run->progress->cancel();
    for (BackgroundWork* owner : running)
        owner->stopAndJoin();
}
