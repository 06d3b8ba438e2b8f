#include "AppLoadProgress.h"

#include "StatusLog.h"

#include <wx/progdlg.h>

#include <unistd.h>

#include <cstring>

namespace {
double g_timeout = 0;
bool g_anyTimedOut = false;
} // namespace

AppLoadProgress::AppLoadProgress(const std::string& fileName, wxWindow* parent)
    : m_fileName(fileName), m_parent(parent), m_start(std::chrono::steady_clock::now()) {
    m_options.progress = [this] { return onProgress(); };
    statusLog("Loading %s...", fileName.c_str());
}

AppLoadProgress::~AppLoadProgress() = default;

bool AppLoadProgress::onProgress() {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    if (g_timeout > 0 && elapsed > g_timeout) {
        m_timedOut = true;
        g_anyTimedOut = true;
        return false;
    }
    if (elapsed < 1.0) return true;
    if (!m_dialog) {
        m_dialog.reset(new wxProgressDialog(
            "Loading", wxString::Format("Loading %s", wxString::FromUTF8(m_fileName.c_str())), 100,
            m_parent, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME));
    }
    // Pulse runs the event loop (the window stays alive) and reports Cancel.
    return m_dialog->Pulse();
}

void AppLoadProgress::setTimeout(double seconds) {
    g_timeout = seconds > 0 ? seconds : 0;
}

double AppLoadProgress::timeout() {
    return g_timeout;
}

bool AppLoadProgress::anyTimedOut() {
    return g_anyTimedOut;
}

void reportFatalSignal() {
    // Only async-signal-safe calls: the process is in an undefined state.
    static const char kText[] = "brandolin: the program crashed (fatal signal)\n";
    ssize_t ignored = write(2, kText, sizeof kText - 1);
    (void)ignored;
}
