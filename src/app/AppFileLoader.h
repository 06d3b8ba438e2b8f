#pragma once
// Loading files for the main frame on a worker thread, so that the window
// keeps drawing, resizing, switching tabs and answering while a large file is
// read.
//
// One file loads at a time; files asked for meanwhile wait in a queue and
// load in the order asked. While a file loads the frame's status line says
// which file and which step ("Loading quotes.db: preparing the tables (3 s)",
// with the number of files waiting) and shows a Cancel button at its right
// end, which cancels that file; nothing is modal.
//
// Threads: the work reads the file into a LoadedFile that it owns until it
// ends; it touches neither the registry nor any window. When its end arrives
// on the GUI thread as an event, the file is registered there
// (registerLoadedFile) and the frame is told (the Ended function). A load that
// was cancelled, timed out or failed registers nothing. shutDown() (the frame
// began to close) cancels the running load and waits for its thread; a result
// that arrives after that is dropped, and no function of the frame is called
// again.

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class BackgroundWork;
class SqlDatabase;
class wxButton;
class wxFrame;

class AppFileLoader : public wxEvtHandler {
public:
    /// Told on the GUI thread how one file's load ended: the registered
    /// database, or null with the reason in error.
    using Done = std::function<void(SqlDatabase* db, const std::string& error)>;
    /// How every load ended, for the frame to report (status line, boxes,
    /// recent files): cancelled is true when the user cancelled it (nothing
    /// to apologise for), error is empty when db is not null.
    using Ended = std::function<void(const std::string& fileName, SqlDatabase* db,
                                     const std::string& error, bool cancelled)>;

    /// For frame, whose status line shows the progress (the Cancel button is
    /// made as a child of its status bar when first needed). ended is called
    /// for every load before that load's Done.
    AppFileLoader(wxFrame* frame, Ended ended);
    /// Cancels the running load and waits for its thread, as shutDown().
    ~AppFileLoader() override;
    AppFileLoader(const AppFileLoader&) = delete;
    AppFileLoader& operator=(const AppFileLoader&) = delete;

    /// GUI thread. Loads fileName, or queues it behind the running load. A
    /// file registered already is not read again: its end (the registered
    /// database, open count raised) comes at its turn in the queue. done
    /// (optional) runs on the GUI thread when this load ended; never after
    /// shutDown(). Refused (done not called, false) once shut down.
    bool load(const std::string& fileName, Done done = Done());

    /// Cancels the running load (the Cancel button): it ends as cancelled,
    /// with the reason "loading was cancelled" and nothing registered, as
    /// soon as its worker stops, which it does at its next progress check
    /// (every 20 ms of work); a load cancelled after its worker finished
    /// is dropped all the same. The next queued file then starts.
    void cancel();

    /// The frame began to close: cancels the running load and waits for its
    /// worker, forgets the queue, and calls nothing any more.
    void shutDown();
    bool isShutDown() const { return m_shutDown; }

    /// Whether a load runs or waits.
    bool busy() const;
    /// Number of files waiting behind the running load.
    int queued() const { return static_cast<int>(m_queue.size()); }
    /// The file loading now (empty when none).
    const std::string& currentFile() const { return m_current; }
    /// The step the running load is at ("reading the file", ...; empty when
    /// none runs).
    std::string currentStep() const;
    /// The status line's Cancel button; null until a load first showed it.
    /// Shown only while a load runs.
    wxButton* cancelButton() const { return m_cancelButton; }

private:
    struct Job;
    struct Pending {
        std::string fileName;
        Done done;
    };
    void startNext();
    void finished(bool completed);
    void showProgress();
    void hideProgress();
    void placeCancelButton();
    void OnTimer(wxTimerEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnCancelButtonDestroyed(wxWindowDestroyEvent& event);

    wxFrame* m_frame;
    Ended m_ended;
    std::unique_ptr<BackgroundWork> m_work;
    std::shared_ptr<Job> m_job;
    std::deque<Pending> m_queue;
    Done m_currentDone;
    std::string m_current;
    // From a load's start until its end was handled: a load asked for while
    // its end is being reported (a message box runs its own event loop)
    // queues instead of starting at once.
    bool m_active = false;
    bool m_shutDown = false;
    // False once this loader is gone, for code that called out and returns.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    wxTimer m_timer;
    wxButton* m_cancelButton = nullptr;
    std::string m_shownText;
    std::chrono::steady_clock::time_point m_started;
};
