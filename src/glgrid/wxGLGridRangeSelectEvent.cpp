/*
 * Builds a range-select event, keeping the id, type, corners, selecting flag and modifier keys as
 * given and making obj the event's source object.
 */
#include "wxGLGridRangeSelectEvent.h"

wxGLGridRangeSelectEvent::wxGLGridRangeSelectEvent(int id, wxEventType type, wxObject* obj,
                                                   const wxGLGridCellCoords& topLeft,
                                                   const wxGLGridCellCoords& bottomRight, bool sel,
                                                   bool control, bool shift, bool alt, bool meta)
    : wxNotifyEvent(type, id), m_topLeft(topLeft), m_bottomRight(bottomRight), m_selecting(sel),
      m_control(control), m_meta(meta), m_shift(shift), m_alt(alt) {
    SetEventObject(obj);
}
