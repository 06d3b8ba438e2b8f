#pragma once
// Helpers for tests that drive real windows under the virtual X server.

#include <wx/app.h>
#include <wx/utils.h>

#include <functional>

namespace guitest {

/// Lets the toolkit handle pending events (paint, size, posted calls) and idle
/// work, including the deletion of windows destroyed with Destroy(), for about
/// the given time.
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
/// value of condition.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000) {
    const wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
    while (!condition()) {
        if (wxGetLocalTimeMillis() >= end) return condition();
        pumpEvents(10);
    }
    return true;
}

/// Deletes the windows whose Destroy() was deferred to idle time.
inline void processPendingDeletes() {
    wxTheApp->ProcessIdle();
    wxYield();
    wxTheApp->ProcessIdle();
}

} // namespace guitest
