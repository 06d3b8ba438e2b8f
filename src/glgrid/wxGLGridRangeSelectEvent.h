#pragma once
// The event sent when a block of cells is selected or the selection cleared.

#include "wxGLGridCellCoords.h"
#include "wxGLGridEvent.h"

/// A block from top-left to bottom-right (inclusive) was selected (Selecting)
/// or deselected; clearing the whole selection sends one deselection of the
/// whole grid.
class wxGLGridRangeSelectEvent : public wxNotifyEvent {
public:
    wxGLGridRangeSelectEvent() = default;
    wxGLGridRangeSelectEvent(int id, wxEventType type, wxObject* obj,
                             const wxGLGridCellCoords& topLeft,
                             const wxGLGridCellCoords& bottomRight, bool sel = true,
                             bool control = false, bool shift = false, bool alt = false,
                             bool meta = false);

    /// Corners of the block (inclusive).
    wxGLGridCellCoords GetTopLeftCoords() const { return m_topLeft; }
    wxGLGridCellCoords GetBottomRightCoords() const { return m_bottomRight; }
    /// True when the block was selected, false when it was deselected.
    bool Selecting() const { return m_selecting; }
    /// The modifier keys held by the gesture that caused the change.
    bool ControlDown() const { return m_control; }
    bool MetaDown() const { return m_meta; }
    bool ShiftDown() const { return m_shift; }
    bool AltDown() const { return m_alt; }

    wxEvent* Clone() const override { return new wxGLGridRangeSelectEvent(*this); }

private:
    wxGLGridCellCoords m_topLeft;
    wxGLGridCellCoords m_bottomRight;
    bool m_selecting = true;
    bool m_control = false;
    bool m_meta = false;
    bool m_shift = false;
    bool m_alt = false;
};

typedef void (wxEvtHandler::*wxGLGridRangeSelectEventFunction)(wxGLGridRangeSelectEvent&);
#define wxGLGridRangeSelectEventHandler(func)                                                      \
    wxEVENT_HANDLER_CAST(wxGLGridRangeSelectEventFunction, func)
#define EVT_GLGRID_RANGE_SELECT(fn)                                                                \
    wx__DECLARE_EVT0(wxEVT_GLGRID_RANGE_SELECT, wxGLGridRangeSelectEventHandler(fn))
