#include "AppFileLoader.h"

#include "AppLoadProgress.h"
#include "BackgroundWork.h"
#include "SqlDatabase.h"
#include "StatusLog.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {
const char* const kCancelled = "loading was cancelled";
// The status line names the step at most this often.
const int kTickMs = 100;
} // namespace

// One load, shared by the work (on the worker, until it returns) and the GUI
// thread (before the start and after the end). The worker writes options,
// file and error; the GUI thread reads them only once the thread was joined.
struct AppFileLoader::Job {
    std::string fileName;
    double timeout = 0;
    std::chrono::steady_clock::time_point start;
    LoadOptions options;
    std::unique_ptr<LoadedFile> file;
    std::string error;
    std::atomic<bool> timedOut{false};
};

AppFileLoader::AppFileLoader(wxFrame* frame, Ended ended)
    : m_frame(frame), m_ended(std::move(ended)), m_work(new BackgroundWork), m_timer(this) {
    Bind(wxEVT_TIMER, &AppFileLoader::OnTimer, this);
}

AppFileLoader::~AppFileLoader() {
    *m_alive = false;
    shutDown();
}

bool AppFileLoader::load(const std::string& fileName, Done done) {
    if (m_shutDown) return false;
    m_queue.push_back(Pending{fileName, std::move(done)});
    if (m_active)
        statusLog("%s waits for %s to load", fileName.c_str(), m_current.c_str());
    else
        startNext();
    return true;
}

bool AppFileLoader::busy() const {
    return m_active || !m_queue.empty();
}

std::string AppFileLoader::currentStep() const {
    return m_active && m_work ? m_work->progress().step() : std::string();
}

void AppFileLoader::startNext() {
    std::shared_ptr<bool> alive = m_alive;
    while (!m_active && !m_shutDown && !m_queue.empty()) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        if (findDatabase(next.fileName)) {
            // Loaded already: the registered database, without reading again.
            std::string error;
            SqlDatabase* db = openDatabase(next.fileName, &error);
            m_active = true;
            if (m_ended) m_ended(next.fileName, db, error, false);
            if (!*alive) return;
            if (next.done && !m_shutDown) next.done(db, error);
            if (!*alive) return;
            m_active = false;
            continue;
        }
        auto job = std::make_shared<Job>();
        job->fileName = next.fileName;
        job->timeout = AppLoadProgress::timeout();
        job->start = std::chrono::steady_clock::now();
        // The names a text file's table must not take are read here, on the
        // GUI thread, where the registry lives.
        job->options.takenTableNames = registeredTableNames();
        // Full selections and row counts are made on the worker too: the
        // database view lists them as soon as the file is registered.
        job->options.prepareTables = true;
        m_job = job;
        m_currentDone = std::move(next.done);
        m_current = next.fileName;
        m_active = true;
        m_started = job->start;
        statusLog("Loading %s...", job->fileName.c_str());
        const bool started = m_work->start(
            [job](WorkProgress& progress) {
                progress.setStep("reading the file");
                job->options.progress = [&job, &progress] {
                    if (job->timeout > 0 &&
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - job->start)
                                .count() > job->timeout) {
                        job->timedOut = true;
                        progress.cancel();
                    }
                    return !progress.cancelled();
                };
                job->options.step = [&progress](const std::string& step) {
                    progress.setStep(step);
                };
                job->file = readDatabaseFile(job->fileName, &job->error, &job->options);
                // What remains happens on the GUI thread when this end
                // arrives. A load cancelled after its last check still ends
                // as cancelled: the GUI thread then drops what it made.
                progress.setStep("adding the tables");
            },
            [this](bool completed) { finished(completed); });
        if (!started) {
            // Cannot happen while m_active guards the start; end it as failed.
            const char* const reason = "the load could not start";
            m_job.reset();
            m_current.clear();
            Done done = std::move(m_currentDone);
            if (m_ended) m_ended(next.fileName, nullptr, reason, false);
            if (!*alive) return;
            if (done && !m_shutDown) done(nullptr, reason);
            if (!*alive) return;
            m_active = false;
            continue;
        }
        showProgress();
    }
}

void AppFileLoader::finished(bool completed) {
    std::shared_ptr<Job> job = std::move(m_job);
    Done done = std::move(m_currentDone);
    m_current.clear();
    hideProgress();
    if (m_shutDown || !job) return; // the frame is closing: nothing is registered
    SqlDatabase* db = nullptr;
    std::string error;
    bool cancelled = false;
    if (job->timedOut) {
        AppLoadProgress::noteTimedOut();
        char text[96];
        std::snprintf(text, sizeof text, "it took longer than the time limit of %g seconds",
                      job->timeout);
        error = text;
    } else if (!completed) {
        error = m_work->progress().error();
        if (error.empty()) {
            error = kCancelled;
            cancelled = true;
        }
    } else if (!job->file) {
        error = job->error.empty() ? std::string("unknown error") : job->error;
    } else {
        db = registerLoadedFile(std::move(job->file));
    }
    const std::string fileName = job->fileName;
    job.reset(); // a dropped copy closes its connection here, on the GUI thread
    std::shared_ptr<bool> alive = m_alive;
    if (m_ended) m_ended(fileName, db, error, cancelled);
    if (!*alive) return;
    if (done && !m_shutDown) done(db, error);
    if (!*alive) return;
    m_active = false;
    startNext();
}

void AppFileLoader::cancel() {
    if (m_active && m_work) m_work->cancel();
}

void AppFileLoader::shutDown() {
    if (m_shutDown) return;
    m_shutDown = true;
    m_queue.clear();
    m_timer.Stop();
    // Destroying the work cancels it and joins its thread; its end is never
    // delivered, and what it made goes with it here.
    m_work.reset();
    m_job.reset();
    m_currentDone = nullptr;
    m_current.clear();
    m_active = false;
    if (m_cancelButton && !m_cancelButton->IsBeingDeleted()) m_cancelButton->Hide();
}

void AppFileLoader::showProgress() {
    m_shownText.clear();
    m_timer.Start(kTickMs);
}

void AppFileLoader::hideProgress() {
    m_timer.Stop();
    if (m_cancelButton) m_cancelButton->Hide();
}

void AppFileLoader::placeCancelButton() {
    wxStatusBar* bar = m_frame ? m_frame->GetStatusBar() : nullptr;
    if (!bar) return;
    if (!m_cancelButton) {
        m_cancelButton = new wxButton(bar, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize,
                                      wxBU_EXACTFIT);
        m_cancelButton->SetToolTip("Stop loading (nothing of the file is loaded)");
        // Bound to this handler's methods, so that the toolkit disconnects
        // them when this loader goes before the button (the status bar owns it).
        m_cancelButton->Bind(wxEVT_BUTTON, &AppFileLoader::OnCancelButton, this);
        m_cancelButton->Bind(wxEVT_DESTROY, &AppFileLoader::OnCancelButtonDestroyed, this);
    }
    wxRect field;
    if (!bar->GetFieldRect(0, field)) return;
    const wxSize best = m_cancelButton->GetBestSize();
    const int height = std::min(best.y, std::max(field.height, 10));
    const wxPoint at(field.GetRight() - best.x - 2, field.y + (field.height - height) / 2);
    if (m_cancelButton->GetPosition() != at || m_cancelButton->GetSize() != wxSize(best.x, height))
        m_cancelButton->SetSize(at.x, at.y, best.x, height);
    if (!m_cancelButton->IsShown()) m_cancelButton->Show();
}

void AppFileLoader::OnCancelButton(wxCommandEvent&) {
    if (!m_active) return;
    statusLog("Cancelling the load of %s...", m_current.c_str());
    cancel();
}

void AppFileLoader::OnCancelButtonDestroyed(wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == m_cancelButton) m_cancelButton = nullptr;
    event.Skip();
}

void AppFileLoader::OnTimer(wxTimerEvent&) {
    if (!m_active || m_current.empty() || !m_frame) return;
    placeCancelButton();
    const int seconds = static_cast<int>(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count());
    std::string text = "Loading " + m_current;
    const std::string step = currentStep();
    if (!step.empty()) text += ": " + step;
    text += " (" + std::to_string(seconds) + " s)";
    if (!m_queue.empty()) text += ", " + std::to_string(m_queue.size()) + " more waiting";
    // Only when the text changes: the line also carries other messages.
    if (text != m_shownText && m_frame->GetStatusBar()) {
        m_shownText = text;
        m_frame->SetStatusText(wxString::FromUTF8(text.c_str()));
    }
}
