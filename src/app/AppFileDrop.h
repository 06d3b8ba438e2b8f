#pragma once
// Files dropped on the main window from the desktop's file manager: each is
// loaded as File > Open does (on a worker thread, one after the other), once
// the drop itself is over (a failed load shows a message box, which must not
// run inside the drop).

#include <wx/dnd.h>

class AppMainFrame;

class AppFileDropTarget : public wxFileDropTarget {
public:
    /// A target that opens dropped files in frame (which owns no reference to
    /// it: the window the target is set on owns it).
    explicit AppFileDropTarget(AppMainFrame* frame) : m_frame(frame) {}

    /// Accepts the drop and opens the files in the order given, after the
    /// drop returns. An empty list is refused.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    AppMainFrame* m_frame;
};
