#pragma once
// A small bitmap button for a view's status bar that starts a drag of the
// view's hierarchy when pressed.

#include <wx/bmpbuttn.h>

class DnDSelectionSource;

class wxDnDButton : public wxBitmapButton {
public:
    /// parent: the status bar (or any window) that owns the button.
    /// source: what a press drags; not owned, must outlive the button (it is
    /// the view frame that owns the status bar). Shows "bitmaps/copy.png";
    /// when that file is missing or broken the button shows a blank 16x16
    /// image instead.
    wxDnDButton(wxWindow* parent, DnDSelectionSource* source);

    DnDSelectionSource* source() const { return m_source; }

private:
    /// Left button down: asks the source for its tree and drags it from this
    /// button; does nothing when the source has no tree.
    void OnLeftDown(wxMouseEvent& event);

    DnDSelectionSource* m_source;
};
