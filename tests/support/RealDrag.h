#pragma once
// A drag made with the real pointer through the X server (XTest), for tests of
// drag and drop between windows: the press must reach the source window, the
// toolkit's drag loop must start, and the release must land on the target.

#include "GuiTestHelpers.h"

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>

namespace guitest {

/// Moves the pointer to `screen` and waits until the X server has it there and
/// the toolkit finds `window` (or one of its children) under it, so that a press
/// that follows reaches that window. False (with a message) after a time-out.
inline bool pointerOver(wxUIActionSimulator& sim, wxWindow* window, const wxPoint& screen) {
    sim.MouseMove(screen);
    return waitUntil("the pointer to rest on the window it was moved to", [&] {
        if (wxGetMousePosition() != screen) return false;
        for (wxWindow* w = wxFindWindowAtPoint(screen); w; w = w->GetParent())
            if (w == window) return true;
        return false;
    });
}

struct DragOutcome {
    bool started = false; ///< dragStarted() held while the button was down
    bool dropped = false; ///< dropped() held before the time-out
};

/// Presses the left button over `source` at screen point `from`, and once
/// dragStarted() holds (the drag runs its own event loop inside the press
/// handler, so the pointer is moved from a timer) carries the pointer to `to`
/// in ten steps and releases it. Returns when dropped() holds, or after
/// timeoutMs, having released the button in every case, and after dragOver()
/// holds (the drag loop has ended; pass nullptr when there is nothing to wait
/// for).
inline DragOutcome realDrag(wxWindow* source, const wxPoint& from, const wxPoint& to,
                            const std::function<bool()>& dragStarted,
                            const std::function<bool()>& dropped,
                            const std::function<bool()>& dragOver, int timeoutMs = 8000) {
    DragOutcome outcome;
    wxUIActionSimulator sim;
    if (!pointerOver(sim, source, from)) return outcome;

    int step = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!outcome.started) {
            outcome.started = dragStarted();
            if (!outcome.started) return;
        }
        ++step;
        if (step <= 10) {
            sim.MouseMove(from + (to - from) * step / 10);
        } else if (step == 12) {
            sim.MouseUp();
            timer.Stop();
        }
    });
    timer.Start(40);
    sim.MouseDown();
    outcome.dropped = waitUntil("the drop to arrive", dropped, timeoutMs);
    timer.Stop();
    if (step < 12) sim.MouseUp();
    if (dragOver) waitUntil("the drag to end", dragOver);
    return outcome;
}

} // namespace guitest
