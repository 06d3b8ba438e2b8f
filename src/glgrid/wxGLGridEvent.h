#pragma once
// Cell and label events of the GL grid and the thirteen event types of the
// grid family. The types are the grid's own (not the toolkit grid's).

#include <wx/event.h>

class wxGLGridEvent;
class wxGLGridSizeEvent;
class wxGLGridRangeSelectEvent;

/// From the cell area: a left click, a left double click, the start of a
/// left-button drag, a new current cell.
wxDECLARE_EVENT(wxEVT_GLGRID_CELL_LEFT_CLICK, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_CELL_LEFT_DCLICK, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_CELL_BEGIN_DRAG, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_SELECT_CELL, wxGLGridEvent);
/// From the column label window (row -1, the clicked column).
wxDECLARE_EVENT(wxEVT_GLGRID_LABEL_LEFT_CLICK, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_LABEL_RIGHT_CLICK, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_LABEL_LEFT_DCLICK, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_LABEL_RIGHT_DCLICK, wxGLGridEvent);
/// Declared for completeness and never sent: a right button on a cell sends
/// nothing, and rows are not sized one by one.
wxDECLARE_EVENT(wxEVT_GLGRID_CELL_RIGHT_CLICK, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_CELL_RIGHT_DCLICK, wxGLGridEvent);
wxDECLARE_EVENT(wxEVT_GLGRID_ROW_SIZE, wxGLGridSizeEvent);
/// A column border was dragged to a new width.
wxDECLARE_EVENT(wxEVT_GLGRID_COL_SIZE, wxGLGridSizeEvent);
/// A block of cells was selected or the selection was cleared.
wxDECLARE_EVENT(wxEVT_GLGRID_RANGE_SELECT, wxGLGridRangeSelectEvent);

/// An event about one cell or one column label. A handler that does not call
/// Skip() replaces the grid's own reaction (selection, cursor move); Veto()
/// stops a new current cell.
class wxGLGridEvent : public wxNotifyEvent {
public:
    wxGLGridEvent() = default;
    /// row and col name the cell (-1 for "none", e.g. the row of a label);
    /// (x, y) is the pointer position in the window that saw it (-1 when the
    /// event has no pointer); sel tells selecting from deselecting.
    wxGLGridEvent(int id, wxEventType type, wxObject* obj, int row = -1, int col = -1, int x = -1,
                  int y = -1, bool sel = true, bool control = false, bool shift = false,
                  bool alt = false, bool meta = false);

    /// The cell (row -1 for a column label).
    int GetRow() const { return m_row; }
    int GetCol() const { return m_col; }
    /// Pointer position in pixels of the window that saw it ((-1, -1)
    /// without a pointer).
    wxPoint GetPosition() const { return wxPoint(m_x, m_y); }
    bool Selecting() const { return m_selecting; }
    /// The modifier keys held by the gesture.
    bool ControlDown() const { return m_control; }
    bool MetaDown() const { return m_meta; }
    bool ShiftDown() const { return m_shift; }
    bool AltDown() const { return m_alt; }

    wxEvent* Clone() const override { return new wxGLGridEvent(*this); }

private:
    int m_row = -1;
    int m_col = -1;
    int m_x = -1;
    int m_y = -1;
    bool m_selecting = true;
    bool m_control = false;
    bool m_meta = false;
    bool m_shift = false;
    bool m_alt = false;
};

typedef void (wxEvtHandler::*wxGLGridEventFunction)(wxGLGridEvent&);
#define wxGLGridEventHandler(func) wxEVENT_HANDLER_CAST(wxGLGridEventFunction, func)

#define EVT_GLGRID_CELL_LEFT_CLICK(fn)                                                             \
    wx__DECLARE_EVT0(wxEVT_GLGRID_CELL_LEFT_CLICK, wxGLGridEventHandler(fn))
#define EVT_GLGRID_CELL_LEFT_DCLICK(fn)                                                            \
    wx__DECLARE_EVT0(wxEVT_GLGRID_CELL_LEFT_DCLICK, wxGLGridEventHandler(fn))
#define EVT_GLGRID_CELL_BEGIN_DRAG(fn)                                                             \
    wx__DECLARE_EVT0(wxEVT_GLGRID_CELL_BEGIN_DRAG, wxGLGridEventHandler(fn))
#define EVT_GLGRID_SELECT_CELL(fn)                                                                 \
    wx__DECLARE_EVT0(wxEVT_GLGRID_SELECT_CELL, wxGLGridEventHandler(fn))
#define EVT_GLGRID_LABEL_LEFT_CLICK(fn)                                                            \
    wx__DECLARE_EVT0(wxEVT_GLGRID_LABEL_LEFT_CLICK, wxGLGridEventHandler(fn))
#define EVT_GLGRID_LABEL_RIGHT_CLICK(fn)                                                           \
    wx__DECLARE_EVT0(wxEVT_GLGRID_LABEL_RIGHT_CLICK, wxGLGridEventHandler(fn))
#define EVT_GLGRID_LABEL_LEFT_DCLICK(fn)                                                           \
    wx__DECLARE_EVT0(wxEVT_GLGRID_LABEL_LEFT_DCLICK, wxGLGridEventHandler(fn))
#define EVT_GLGRID_LABEL_RIGHT_DCLICK(fn)                                                          \
    wx__DECLARE_EVT0(wxEVT_GLGRID_LABEL_RIGHT_DCLICK, wxGLGridEventHandler(fn))
#define EVT_GLGRID_CELL_RIGHT_CLICK(fn)                                                            \
    wx__DECLARE_EVT0(wxEVT_GLGRID_CELL_RIGHT_CLICK, wxGLGridEventHandler(fn))
#define EVT_GLGRID_CELL_RIGHT_DCLICK(fn)                                                           \
    wx__DECLARE_EVT0(wxEVT_GLGRID_CELL_RIGHT_DCLICK, wxGLGridEventHandler(fn))
