/*
 * Defines the thirteen grid event types, tagging each with the event class it carries; the size
 * and range-select types need their own headers for that. The constructor stores the cell, the
 * pointer position, the selecting flag and the modifier keys, and records the sender so a handler
 * can reach the grid through GetEventObject().
 */
#include "wxGLGridEvent.h"

#include "wxGLGridRangeSelectEvent.h"
#include "wxGLGridSizeEvent.h"

wxDEFINE_EVENT(wxEVT_GLGRID_CELL_LEFT_CLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_CELL_LEFT_DCLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_CELL_BEGIN_DRAG, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_SELECT_CELL, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_LABEL_LEFT_CLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_LABEL_RIGHT_CLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_LABEL_LEFT_DCLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_LABEL_RIGHT_DCLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_CELL_RIGHT_CLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_CELL_RIGHT_DCLICK, wxGLGridEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_ROW_SIZE, wxGLGridSizeEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_COL_SIZE, wxGLGridSizeEvent);
wxDEFINE_EVENT(wxEVT_GLGRID_RANGE_SELECT, wxGLGridRangeSelectEvent);

wxGLGridEvent::wxGLGridEvent(int id, wxEventType type, wxObject* obj, int row, int col, int x,
                             int y, bool sel, bool control, bool shift, bool alt, bool meta)
    : wxNotifyEvent(type, id), m_row(row), m_col(col), m_x(x), m_y(y), m_selecting(sel),
      m_control(control), m_meta(meta), m_shift(shift), m_alt(alt) {
    SetEventObject(obj);
}
