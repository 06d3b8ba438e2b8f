/*
 * Builds a size event, keeping the row or column, the pointer position and the modifier keys, with
 * obj as source.
 */
#include "wxGLGridSizeEvent.h"

wxGLGridSizeEvent::wxGLGridSizeEvent(int id, wxEventType type, wxObject* obj, int rowOrCol, int x,
                                     int y, bool control, bool shift, bool alt, bool meta)
    : wxNotifyEvent(type, id), m_rowOrCol(rowOrCol), m_x(x), m_y(y), m_control(control),
      m_meta(meta), m_shift(shift), m_alt(alt) {
    SetEventObject(obj);
}
