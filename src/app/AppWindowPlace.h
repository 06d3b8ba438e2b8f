#pragma once
// Where the main window opens: where it was when last closed (size, position,
// maximised state, kept in the user's configuration through the toolkit's
// persistence support), on a screen that is still there; on the first run a
// useful size in the middle of the screen.

#include <wx/gdicmn.h>

#include <vector>

class wxTopLevelWindow;

/// The first run's place on a screen whose usable area is `area`: two thirds
/// of its width and height (at least `minimum`, at most the area), centred.
wxRect firstRunFrameRect(const wxRect& area, const wxSize& minimum);

/// Whether a window at `rect` can be reached on one of `screens` (usable
/// areas): at least a 100 x 50 pixel corner of its top edge lies on one.
bool frameRectReachable(const wxRect& rect, const std::vector<wxRect>& screens);

/// Restores the window's remembered geometry and has it saved when the window
/// is destroyed. Without a remembered one (first run), or when it would not
/// be reachable on today's screens, places the window as firstRunFrameRect on
/// the screen the window is on (else the first). Returns true when a
/// remembered geometry was used.
bool rememberFramePlace(wxTopLevelWindow* frame, const wxSize& minimum);
