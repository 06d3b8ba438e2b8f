#pragma once
// Feedback while a file loads: the status line names the file, and once a
// load has taken more than a second a progress dialog with a Cancel button
// appears and keeps the window alive. Batch runs (--timeout) end a load that
// takes too long instead.

#include "SqlDatabase.h"

#include <chrono>
#include <memory>
#include <string>

class wxProgressDialog;
class wxWindow;

class AppLoadProgress {
public:
    /// For one load of fileName; parent owns the dialog when one appears.
    AppLoadProgress(const std::string& fileName, wxWindow* parent);
    ~AppLoadProgress();
    AppLoadProgress(const AppLoadProgress&) = delete;
    AppLoadProgress& operator=(const AppLoadProgress&) = delete;

    /// The options to pass to openDatabase (valid while this object lives).
    const LoadOptions* options() const { return &m_options; }
    /// Whether the load was ended because it took longer than the timeout.
    bool timedOut() const { return m_timedOut; }

    /// Seconds after which any load is cancelled (0, the default: never).
    /// Set by --timeout for batch runs.
    static void setTimeout(double seconds);
    static double timeout();
    /// Whether some load of this run timed out (the batch exit status says so).
    static bool anyTimedOut();

private:
    bool onProgress();

    std::string m_fileName;
    wxWindow* m_parent;
    LoadOptions m_options;
    std::chrono::steady_clock::time_point m_start;
    std::unique_ptr<wxProgressDialog> m_dialog;
    bool m_timedOut = false;
};

/// Makes a fatal signal (a crash) say so on standard error before the
/// process ends, instead of the program vanishing without a word.
void reportFatalSignal();
