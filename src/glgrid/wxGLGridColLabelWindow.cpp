/*
 * A child window of the grid that paints column labels with a device context. It offsets them by
 * the grid's horizontal scroll so they line up with the cells. Mouse input goes to the grid's
 * column-label handling and keys go to the grid's event handler.
 */
#include "wxGLGridColLabelWindow.h"

#include "wxGLGrid.h"

#include <wx/dcbuffer.h>

wxBEGIN_EVENT_TABLE(wxGLGridColLabelWindow, wxWindow)
    EVT_PAINT(wxGLGridColLabelWindow::OnPaint)
    EVT_MOUSE_EVENTS(wxGLGridColLabelWindow::OnMouseEvent)
    EVT_KEY_DOWN(wxGLGridColLabelWindow::OnKey)
    EVT_KEY_UP(wxGLGridColLabelWindow::OnKey)
    EVT_CHAR(wxGLGridColLabelWindow::OnKey)
    EVT_ERASE_BACKGROUND(wxGLGridColLabelWindow::OnEraseBackground)
wxEND_EVENT_TABLE()

wxGLGridColLabelWindow::wxGLGridColLabelWindow(wxGLGrid* grid, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size)
    : wxWindow(grid, id, pos, size, wxWANTS_CHARS | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_owner(grid) {}

void wxGLGridColLabelWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    int x = 0, y = 0;
    // Only the horizontal scroll is used; the strip does not scroll vertically.
    m_owner->CalcUnscrolledPosition(0, 0, &x, &y);
    const wxPoint origin = dc.GetDeviceOrigin();
    // With the origin moved left by the scroll, labels are drawn at their unscrolled column
    // positions.
    dc.SetDeviceOrigin(origin.x - x, origin.y);

    // The columns that touch the visible strip.
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    wxArrayInt cols;
    // The break assumes left edges grow with the column index.
    for (int col = 0; col < m_owner->GetNumberCols(); ++col) {
        if (m_owner->GetColRight(col) <= x) continue;
        if (m_owner->GetColLeft(col) >= x + width) break;
        cols.Add(col);
    }
    m_owner->DrawColLabels(dc, cols);
}

void wxGLGridColLabelWindow::OnMouseEvent(wxMouseEvent& event) {
    m_owner->ProcessColLabelMouseEvent(event);
}

void wxGLGridColLabelWindow::OnKey(wxKeyEvent& event) {
    // Unhandled keys are skipped so default processing still sees them.
    if (!m_owner->GetEventHandler()->ProcessEvent(event)) event.Skip();
}

// Left empty because OnPaint clears the whole strip itself.
void wxGLGridColLabelWindow::OnEraseBackground(wxEraseEvent&) {}
