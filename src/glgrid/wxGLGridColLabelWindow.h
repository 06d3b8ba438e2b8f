#pragma once
// The column label strip of a wxGLGrid, drawn with a device context.

#include <wx/wx.h>

class wxGLGrid;

/// Paints the visible column labels (scrolled with the cell area) and hands
/// mouse events to the grid; key events go to the grid's handler.
class wxGLGridColLabelWindow : public wxWindow {
public:
    /// The label strip of `grid`, its parent (which owns it, sets its
    /// colours and places it).
    wxGLGridColLabelWindow(wxGLGrid* grid, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    wxGLGrid* m_owner;

    wxDECLARE_EVENT_TABLE();
};
