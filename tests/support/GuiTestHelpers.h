#pragma once
// Helpers for tests that drive real windows under the virtual X server.

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>
#include <functional>
#include <string>

namespace guitest {

/// Lets the toolkit handle pending events (paint, size, posted calls) and idle
/// work, including the deletion of windows destroyed with Destroy(), for about
/// the given time. Tests wait for a condition with waitUntil instead of pumping
/// for a fixed time before an assertion.
inline void pumpEvents(int milliseconds = 50) {
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    do {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    } while (wxGetLocalTimeMillis() < end);
}

/// Pumps events until condition holds or timeoutMs passes; returns the last
/// value of condition. On a time-out, says on standard error what it waited
/// for (`what`, e.g. "the view to be shown"), so a failure names its cause.
inline bool waitUntil(const std::string& what, const std::function<bool()>& condition,
                      int timeoutMs = 3000) {
    const wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
    while (!condition()) {
        if (wxGetLocalTimeMillis() >= end) {
            if (condition()) return true;
            std::fprintf(stderr, "timed out after %d ms waiting for %s\n", timeoutMs, what.c_str());
            return false;
        }
        pumpEvents(10);
    }
    return true;
}

/// The same without a description (the message then says "a condition").
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000) {
    return waitUntil("a condition", condition, timeoutMs);
}

/// Waits until `window` is shown on screen and its place on screen has stayed
/// the same over several rounds of event handling (the toolkit lays windows out
/// in steps after a resize), so that screen points computed afterwards hold.
inline bool waitUntilSettled(wxWindow* window, int timeoutMs = 3000) {
    wxRect last;
    int same = 0;
    return waitUntil(
        "the window to settle on screen",
        [&] {
            if (!window->IsShownOnScreen()) return false;
            const wxRect now = window->GetScreenRect();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 5;
        },
        timeoutMs);
}

/// Deletes the windows whose Destroy() was deferred to idle time.
inline void processPendingDeletes() {
    wxTheApp->ProcessIdle();
    wxYield();
    wxTheApp->ProcessIdle();
}

} // namespace guitest
