#pragma once
// The event sent when a column border has been dragged to a new width.

#include "wxGLGridEvent.h"

/// A row or column (GetRowOrCol) got a new size; (x, y) is the pointer
/// position in the window where the drag ended.
class wxGLGridSizeEvent : public wxNotifyEvent {
public:
    wxGLGridSizeEvent() = default;
    wxGLGridSizeEvent(int id, wxEventType type, wxObject* obj, int rowOrCol = -1, int x = -1,
                      int y = -1, bool control = false, bool shift = false, bool alt = false,
                      bool meta = false);

    /// The column that was sized (rows are never sized one by one).
    int GetRowOrCol() const { return m_rowOrCol; }
    /// Pointer position in pixels of the window that saw the drag end.
    wxPoint GetPosition() const { return wxPoint(m_x, m_y); }
    /// The modifier keys held when the drag ended.
    bool ControlDown() const { return m_control; }
    bool MetaDown() const { return m_meta; }
    bool ShiftDown() const { return m_shift; }
    bool AltDown() const { return m_alt; }

    wxEvent* Clone() const override { return new wxGLGridSizeEvent(*this); }

private:
    int m_rowOrCol = -1;
    int m_x = -1;
    int m_y = -1;
    bool m_control = false;
    bool m_meta = false;
    bool m_shift = false;
    bool m_alt = false;
};

typedef void (wxEvtHandler::*wxGLGridSizeEventFunction)(wxGLGridSizeEvent&);
#define wxGLGridSizeEventHandler(func) wxEVENT_HANDLER_CAST(wxGLGridSizeEventFunction, func)
#define EVT_GLGRID_COL_SIZE(fn)                                                                    \
    wx__DECLARE_EVT0(wxEVT_GLGRID_COL_SIZE, wxGLGridSizeEventHandler(fn))
#define EVT_GLGRID_ROW_SIZE(fn)                                                                    \
    wx__DECLARE_EVT0(wxEVT_GLGRID_ROW_SIZE, wxGLGridSizeEventHandler(fn))
