// wxGLGrid: mouse and keyboard handling, the current cell and the selection.

#include "GridGeometry.h"
#include "StatusLog.h"
#include "wxGLGrid.h"
#include "wxGLGridColLabelWindow.h"
#include "wxGLGridWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>

// ---- events ----

int wxGLGrid::SendEvent(wxEventType type, int row, int col, const wxMouseEvent& mouse) {
    // Returns -1 when a handler vetoed, 1 when a handler processed the event without skipping it,
    // and 0 otherwise; callers treat any non-zero result as "leave the grid's own reaction out".
    bool claimed = false;
    bool vetoed = false;
    // A size event takes one index: the row when one is given, else the column, so
    // SendEvent(wxEVT_GLGRID_COL_SIZE, -1, 3, e) reports column 3.
    if (type == wxEVT_GLGRID_COL_SIZE || type == wxEVT_GLGRID_ROW_SIZE) {
        const int rowOrCol = row == -1 ? col : row;
        wxGLGridSizeEvent event(GetId(), type, this, rowOrCol, mouse.GetX(), mouse.GetY(),
                                mouse.ControlDown(), mouse.ShiftDown(), mouse.AltDown(),
                                mouse.MetaDown());
        claimed = GetEventHandler()->ProcessEvent(event);
        vetoed = !event.IsAllowed();
    } else {
        // Selecting() is false in every cell or label event built here.
        wxGLGridEvent event(GetId(), type, this, row, col, mouse.GetX(), mouse.GetY(), false,
                            mouse.ControlDown(), mouse.ShiftDown(), mouse.AltDown(),
                            mouse.MetaDown());
        claimed = GetEventHandler()->ProcessEvent(event);
        vetoed = !event.IsAllowed();
    }
    // The veto is tested first, so a handler that both processes and vetoes gives -1.
    if (vetoed) return -1;
    return claimed ? 1 : 0;
}

// Without a mouse event the position stays (-1, -1), selecting stays true and no modifier is set.
int wxGLGrid::SendEvent(wxEventType type, int row, int col) {
    wxGLGridEvent event(GetId(), type, this, row, col);
    const bool claimed = GetEventHandler()->ProcessEvent(event);
    if (!event.IsAllowed()) return -1;
    return claimed ? 1 : 0;
}

// ---- current cell and selection ----

void wxGLGrid::SetCurrentCell(const wxGLGridCellCoords& coords) {
    // Only a veto stops the move; a handler that processes SELECT_CELL without vetoing still lets
    // the new current cell take effect.
    if (SendEvent(wxEVT_GLGRID_SELECT_CELL, coords.GetRow(), coords.GetCol()) == -1) return;
    m_currentCellCoords = coords;
    // While a batch is open (non-zero count) the repaint is left out.
    if (!GetBatchCount()) m_gridWin->Refresh(false);
}

void wxGLGrid::SetGridCursor(int row, int col) {
    // Coordinates outside the table are ignored, and no event is sent for them.
    if (row < 0 || col < 0 || row >= m_numRows || col >= m_numCols) return;
    SetCurrentCell(wxGLGridCellCoords(row, col));
}

// Stores the in-progress block, kept apart from m_selection until OnKeyUp or CellLeftUp commits
// it. Corners are normalised, e.g. a=(5,2), b=(3,7) gives top 3, bottom 5, left 2, right 7; in row
// mode left and right then become 0 and m_numCols-1, and in column mode the rows span the whole
// table.
void wxGLGrid::HighlightBlock(const wxGLGridCellCoords& a, const wxGLGridCellCoords& b) {
    int top = std::min(a.GetRow(), b.GetRow()), bottom = std::max(a.GetRow(), b.GetRow());
    int left = std::min(a.GetCol(), b.GetCol()), right = std::max(a.GetCol(), b.GetCol());
    if (m_selectionMode == wxGLGridSelectRows) {
        left = 0;
        right = m_numCols - 1;
    } else if (m_selectionMode == wxGLGridSelectColumns) {
        top = 0;
        bottom = m_numRows - 1;
    }
    m_selectingTopLeft.Set(top, left);
    m_selectingBottomRight.Set(bottom, right);
    if (!GetBatchCount()) m_gridWin->Refresh(false);
}

// All three Select methods do nothing without a selection object; when not adding, ClearSelection
// first drops both the committed selection and the pending block. These repaint even during a
// batch.
void wxGLGrid::SelectRow(int row, bool addToSelected) {
    if (!m_selection) return;
    if (!addToSelected) ClearSelection();
    m_selection->SelectRow(row);
    m_gridWin->Refresh(false);
}

void wxGLGrid::SelectCol(int col, bool addToSelected) {
    if (!m_selection) return;
    if (!addToSelected) ClearSelection();
    m_selection->SelectCol(col);
    m_gridWin->Refresh(false);
}

void wxGLGrid::SelectBlock(int topRow, int leftCol, int bottomRow, int rightCol,
                           bool addToSelected) {
    if (!m_selection) return;
    if (!addToSelected) ClearSelection();
    m_selection->SelectBlock(topRow, leftCol, bottomRow, rightCol);
    m_gridWin->Refresh(false);
}

// Resets the pending block even when there is no selection object; this is the only method here
// that checks m_gridWin before repainting.
void wxGLGrid::ClearSelection() {
    m_selectingTopLeft = wxGLGridNoCellCoords;
    m_selectingBottomRight = wxGLGridNoCellCoords;
    if (m_selection) m_selection->ClearSelection();
    if (m_gridWin && !GetBatchCount()) m_gridWin->Refresh(false);
}

// A pending block counts as a selection even when no selection object exists.
bool wxGLGrid::IsSelection() const {
    return (m_selection && m_selection->IsSelection()) ||
           (m_selectingTopLeft != wxGLGridNoCellCoords &&
            m_selectingBottomRight != wxGLGridNoCellCoords);
}

// Without a selection object this is always false, even inside a pending block. HighlightBlock
// sets both corners together and this file resets them together, so testing the top-left alone
// tells whether a block is pending.
bool wxGLGrid::IsInSelection(int row, int col) const {
    if (!m_selection) return false;
    if (m_selection->IsInSelection(row, col)) return true;
    return m_selectingTopLeft != wxGLGridNoCellCoords && row >= m_selectingTopLeft.GetRow() &&
           col >= m_selectingTopLeft.GetCol() && row <= m_selectingBottomRight.GetRow() &&
           col <= m_selectingBottomRight.GetCol();
}

// The mode is also kept locally because HighlightBlock reads m_selectionMode; the getter prefers
// the selection object's mode when one exists.
void wxGLGrid::SetSelectionMode(wxGLGridSelectionModes selmode) {
    m_selectionMode = selmode;
    if (m_selection) m_selection->SetSelectionMode(selmode);
}

wxGLGridSelectionModes wxGLGrid::GetSelectionMode() const {
    return m_selection ? m_selection->GetSelectionMode() : m_selectionMode;
}

// Both corner lists are empty without a selection object.
std::vector<wxGLGridCellCoords> wxGLGrid::GetSelectionBlockTopLeft() const {
    return m_selection ? m_selection->GetBlockTopLeft() : std::vector<wxGLGridCellCoords>();
}

std::vector<wxGLGridCellCoords> wxGLGrid::GetSelectionBlockBottomRight() const {
    return m_selection ? m_selection->GetBlockBottomRight() : std::vector<wxGLGridCellCoords>();
}

// ---- scrolling into view ----

bool wxGLGrid::IsVisible(int row, int col, bool wholeCellVisible) const {
    // Compares the cell's pixel rectangle, in unscrolled coordinates, with the viewport from
    // (left, top) of size cw by ch. Row edges come from RowTopPixel as doubles. Example: top 100,
    // ch 50 and a row from 90 to 110 is partly visible but not wholly.
    if (row < 0 || col < 0 || row >= m_numRows || col >= m_numCols) return false;
    int cw = 0, ch = 0;
    m_gridWin->GetClientSize(&cw, &ch);
    int left = 0, top = 0;
    CalcUnscrolledPosition(0, 0, &left, &top);
    const double rowTop = RowTopPixel(row);
    const double rowBottom = RowTopPixel(row + 1);
    const int colLeft = GetColLeft(col), colRight = GetColRight(col);
    if (wholeCellVisible)
        return rowTop >= top && rowBottom <= top + ch && colLeft >= left && colRight <= left + cw;
    return rowBottom > top && rowTop < top + ch && colRight > left && colLeft < left + cw;
}

// Scrolls as little as possible. A cell above or left of the view gets its top or left edge
// aligned with the view's; a cell below or right of it gets its bottom or right edge aligned; -1
// leaves that axis alone. Row edges are floored and ceiled so a fractional row is covered. Pixels
// become scroll units by integer division: top 0, ch 200, rowBottom 260 gives ypos 60, which is
// unit 3 with 20-pixel lines.
void wxGLGrid::MakeCellVisible(int row, int col) {
    if (row < 0 || col < 0 || row >= m_numRows || col >= m_numCols) return;
    int cw = 0, ch = 0;
    m_gridWin->GetClientSize(&cw, &ch);
    int left = 0, top = 0;
    CalcUnscrolledPosition(0, 0, &left, &top);
    int xpos = -1, ypos = -1;
    const int rowTop = static_cast<int>(std::floor(RowTopPixel(row)));
    const int rowBottom = static_cast<int>(std::ceil(RowTopPixel(row + 1)));
    if (rowTop < top)
        ypos = rowTop;
    else if (rowBottom > top + ch)
        ypos = std::max(0, rowBottom - ch);
    const int colLeft = GetColLeft(col), colRight = GetColRight(col);
    if (colLeft < left)
        xpos = colLeft;
    else if (colRight > left + cw)
        xpos = std::max(0, colRight - cw);
    // The cell is already in view on both axes.
    if (xpos == -1 && ypos == -1) return;
    Scroll(xpos == -1 ? -1 : xpos / m_scrollLineX, ypos == -1 ? -1 : ypos / m_scrollLineY);
}

// The step in pixels comes from gridgeom with the default row height times m_rowScale as the
// pitch. It is subtracted from the current pixel offset, held in long long so y * m_scrollLineY
// cannot overflow, and clamped to [0, INT_MAX/2] before it becomes units. Example: view start 10,
// 20-pixel lines and a step of -60 give 260 pixels, which is unit 13.
void wxGLGrid::ScrollByWheel(int rotation, int delta, int linesPerAction) {
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    const int pixels = gridgeom::wheelScrollPixels(
        rotation, delta, linesPerAction, static_cast<float>(m_defaultRowHeight) * m_rowScale);
    // Down the table is a negative rotation (the wheel turned towards the
    // user).
    const long long target = static_cast<long long>(y) * m_scrollLineY - pixels;
    Scroll(-1, static_cast<int>(std::max(0LL, std::min<long long>(target, INT_MAX / 2))) /
                   m_scrollLineY);
}

// ---- cursor moves ----

namespace {
// A cell counts as set only when both its row and its column are non-negative.
bool valid(const wxGLGridCellCoords& c) {
    return c.GetRow() >= 0 && c.GetCol() >= 0;
}
} // namespace

// With expandSelection the current cell stays as the fixed corner and m_selectingKeyboard is the
// moving corner, starting at the current cell on the first press. Without it the selection is
// cleared and the current cell moves. Returns false at the top edge; it returns true even when
// SELECT_CELL is vetoed.
bool wxGLGrid::MoveCursorUp(bool expandSelection) {
    if (!valid(m_currentCellCoords)) return false;
    if (expandSelection) {
        if (m_selectingKeyboard == wxGLGridNoCellCoords) m_selectingKeyboard = m_currentCellCoords;
        if (m_selectingKeyboard.GetRow() <= 0) return false;
        m_selectingKeyboard.SetRow(m_selectingKeyboard.GetRow() - 1);
        MakeCellVisible(m_selectingKeyboard.GetRow(), m_selectingKeyboard.GetCol());
        HighlightBlock(m_currentCellCoords, m_selectingKeyboard);
        return true;
    }
    if (m_currentCellCoords.GetRow() <= 0) return false;
    ClearSelection();
    const int row = m_currentCellCoords.GetRow() - 1, col = m_currentCellCoords.GetCol();
    MakeCellVisible(row, col);
    SetCurrentCell(wxGLGridCellCoords(row, col));
    return true;
}

// Like MoveCursorUp, but stops at the last row (m_numRows-1).
bool wxGLGrid::MoveCursorDown(bool expandSelection) {
    if (!valid(m_currentCellCoords)) return false;
    if (expandSelection) {
        if (m_selectingKeyboard == wxGLGridNoCellCoords) m_selectingKeyboard = m_currentCellCoords;
        if (m_selectingKeyboard.GetRow() >= m_numRows - 1) return false;
        m_selectingKeyboard.SetRow(m_selectingKeyboard.GetRow() + 1);
        MakeCellVisible(m_selectingKeyboard.GetRow(), m_selectingKeyboard.GetCol());
        HighlightBlock(m_currentCellCoords, m_selectingKeyboard);
        return true;
    }
    if (m_currentCellCoords.GetRow() >= m_numRows - 1) return false;
    ClearSelection();
    const int row = m_currentCellCoords.GetRow() + 1, col = m_currentCellCoords.GetCol();
    MakeCellVisible(row, col);
    SetCurrentCell(wxGLGridCellCoords(row, col));
    return true;
}

// Like MoveCursorUp along the row, stopping at column 0.
bool wxGLGrid::MoveCursorLeft(bool expandSelection) {
    if (!valid(m_currentCellCoords)) return false;
    if (expandSelection) {
        if (m_selectingKeyboard == wxGLGridNoCellCoords) m_selectingKeyboard = m_currentCellCoords;
        if (m_selectingKeyboard.GetCol() <= 0) return false;
        m_selectingKeyboard.SetCol(m_selectingKeyboard.GetCol() - 1);
        MakeCellVisible(m_selectingKeyboard.GetRow(), m_selectingKeyboard.GetCol());
        HighlightBlock(m_currentCellCoords, m_selectingKeyboard);
        return true;
    }
    if (m_currentCellCoords.GetCol() <= 0) return false;
    ClearSelection();
    const int row = m_currentCellCoords.GetRow(), col = m_currentCellCoords.GetCol() - 1;
    MakeCellVisible(row, col);
    SetCurrentCell(wxGLGridCellCoords(row, col));
    return true;
}

// Like MoveCursorUp along the row, stopping at the last column.
bool wxGLGrid::MoveCursorRight(bool expandSelection) {
    if (!valid(m_currentCellCoords)) return false;
    if (expandSelection) {
        if (m_selectingKeyboard == wxGLGridNoCellCoords) m_selectingKeyboard = m_currentCellCoords;
        if (m_selectingKeyboard.GetCol() >= m_numCols - 1) return false;
        m_selectingKeyboard.SetCol(m_selectingKeyboard.GetCol() + 1);
        MakeCellVisible(m_selectingKeyboard.GetRow(), m_selectingKeyboard.GetCol());
        HighlightBlock(m_currentCellCoords, m_selectingKeyboard);
        return true;
    }
    if (m_currentCellCoords.GetCol() >= m_numCols - 1) return false;
    ClearSelection();
    const int row = m_currentCellCoords.GetRow(), col = m_currentCellCoords.GetCol() + 1;
    MakeCellVisible(row, col);
    SetCurrentCell(wxGLGridCellCoords(row, col));
    return true;
}

namespace {

// The toolkit's block move along one line of cells: from an empty cell to
// the next non-empty one; from the edge of a block to the next block; from
// inside a block to its edge. `empty(i)` tells whether position i is empty;
// positions run from `from` towards `limit` (inclusive) by `step`.
template <class Empty> int blockTarget(int from, int limit, int step, Empty empty) {
    // Example on positions 0 to 9 with cells 3 to 5 filled, stepping +1: from 0 (empty) it walks
    // to 3; from 3 (next filled) it walks to 5, where 6 is empty and it steps back; from 5 (next
    // empty) it skips the gap and stops at the next filled cell or, failing one, at the limit 9,
    // empty or not.
    int pos = from;
    // Also keeps empty(pos + step) from looking past the limit.
    if (pos == limit) return pos;
    if (empty(pos)) {
        while (pos != limit) {
            pos += step;
            if (!empty(pos)) break;
        }
    } else if (empty(pos + step)) {
        pos += step;
        while (pos != limit) {
            pos += step;
            if (!empty(pos)) break;
        }
    } else {
        while (pos != limit) {
            pos += step;
            if (empty(pos)) {
                pos -= step;
                break;
            }
        }
    }
    return pos;
}

} // namespace

// With expandSelection the moving corner jumps straight to the target and the block is highlighted
// from the current cell; otherwise the selection is cleared and the cell becomes current. Always
// returns true, even if the move is vetoed.
bool wxGLGrid::jumpCursorTo(int row, int col, bool expandSelection) {
    MakeCellVisible(row, col);
    if (expandSelection) {
        m_selectingKeyboard.Set(row, col);
        HighlightBlock(m_currentCellCoords, m_selectingKeyboard);
    } else {
        ClearSelection();
        SetCurrentCell(wxGLGridCellCoords(row, col));
    }
    return true;
}

// Needs a table, a set cursor and a row above. Emptiness comes from the table's IsEmptyCell down
// the current column.
bool wxGLGrid::MoveCursorUpBlock(bool expandSelection) {
    if (!m_table || !valid(m_currentCellCoords) || m_currentCellCoords.GetRow() <= 0) return false;
    const int col = m_currentCellCoords.GetCol();
    const int row = blockTarget(m_currentCellCoords.GetRow(), 0, -1,
                                [&](int r) { return m_table->IsEmptyCell(r, col); });
    return jumpCursorTo(row, col, expandSelection);
}

// Same as MoveCursorUpBlock towards the last row.
bool wxGLGrid::MoveCursorDownBlock(bool expandSelection) {
    if (!m_table || !valid(m_currentCellCoords) || m_currentCellCoords.GetRow() >= m_numRows - 1)
        return false;
    const int col = m_currentCellCoords.GetCol();
    const int row = blockTarget(m_currentCellCoords.GetRow(), m_numRows - 1, 1,
                                [&](int r) { return m_table->IsEmptyCell(r, col); });
    return jumpCursorTo(row, col, expandSelection);
}

// Walks the current row towards column 0.
bool wxGLGrid::MoveCursorLeftBlock(bool expandSelection) {
    if (!m_table || !valid(m_currentCellCoords) || m_currentCellCoords.GetCol() <= 0) return false;
    const int row = m_currentCellCoords.GetRow();
    const int col = blockTarget(m_currentCellCoords.GetCol(), 0, -1,
                                [&](int c) { return m_table->IsEmptyCell(row, c); });
    return jumpCursorTo(row, col, expandSelection);
}

// Walks the current row towards the last column.
bool wxGLGrid::MoveCursorRightBlock(bool expandSelection) {
    if (!m_table || !valid(m_currentCellCoords) || m_currentCellCoords.GetCol() >= m_numCols - 1)
        return false;
    const int row = m_currentCellCoords.GetRow();
    const int col = blockTarget(m_currentCellCoords.GetCol(), m_numCols - 1, 1,
                                [&](int c) { return m_table->IsEmptyCell(row, c); });
    return jumpCursorTo(row, col, expandSelection);
}

bool wxGLGrid::MovePageDown() {
    return movePage(+1);
}

bool wxGLGrid::MovePageUp() {
    return movePage(-1);
}

// Moves by as many rows as fit in the window at the default pitch. The pitch has a tiny floor so
// the division never divides by zero, and a page is at least 1 row. Example: ch 400 and pitch 20
// give 20 rows, so row 5 goes to 25, clamped to [0, m_numRows-1]. The selection is not cleared.
bool wxGLGrid::movePage(int direction) {
    if (!valid(m_currentCellCoords)) return false;
    const int row = m_currentCellCoords.GetRow();
    if (direction > 0 ? row >= m_numRows - 1 : row <= 0) return false;
    int cw = 0, ch = 0;
    m_gridWin->GetClientSize(&cw, &ch);
    const double pitch = static_cast<double>(m_defaultRowHeight) * m_rowScale;
    const int page = std::max(1, static_cast<int>(ch / std::max(pitch, 1e-9)));
    const int newRow = static_cast<int>(
        std::clamp<long long>(1LL * row + 1LL * direction * page, 0, m_numRows - 1));
    // The window moves by a window's height and the cursor by as many rows,
    // so it keeps its place in the window; at the ends the window stops and
    // the cursor goes on to the first or last row.
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // Pixel arithmetic is done in long long, then clamped and turned into scroll units.
    const long long target = 1LL * y * m_scrollLineY + 1LL * direction * std::max(1, ch);
    Scroll(-1, static_cast<int>(std::clamp<long long>(target, 0, INT_MAX / 2)) / m_scrollLineY);
    // Where the scroll was clamped at an end, this brings the new row into view; SetCurrentCell
    // may still be vetoed after the window has moved.
    MakeCellVisible(newRow, m_currentCellCoords.GetCol());
    SetCurrentCell(wxGLGridCellCoords(newRow, m_currentCellCoords.GetCol()));
    return true;
}

// ---- keyboard ----

void wxGLGrid::OnKeyDown(wxKeyEvent& event) {
    // The parent sees the key first, as it would for any control.
    wxWindow* parent = GetParent();
    // A copy is sent, with the parent as its object; if the parent processes it, the grid does
    // nothing with the key.
    if (parent) {
        wxKeyEvent keyEvent(event);
        keyEvent.SetEventObject(parent);
        if (parent->GetEventHandler()->ProcessEvent(keyEvent)) return;
    }
    // On an empty grid every key is passed on.
    if (m_numRows <= 0 || m_numCols <= 0) {
        event.Skip();
        return;
    }
    // With no current cell, the first key puts the cursor at (0, 0) directly, with no SELECT_CELL
    // event, and then acts from there.
    if (m_currentCellCoords == wxGLGridNoCellCoords) m_currentCellCoords.Set(0, 0);
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    // Ctrl turns arrows into block moves and Shift extends the selection.
    switch (event.GetKeyCode()) {
    case WXK_UP:
        ctrl ? MoveCursorUpBlock(shift) : MoveCursorUp(shift);
        break;
    case WXK_DOWN:
        ctrl ? MoveCursorDownBlock(shift) : MoveCursorDown(shift);
        break;
    case WXK_LEFT:
        ctrl ? MoveCursorLeftBlock(shift) : MoveCursorLeft(shift);
        break;
    case WXK_RIGHT:
        ctrl ? MoveCursorRightBlock(shift) : MoveCursorRight(shift);
        break;
    // Enter moves down with Shift extending, does nothing on the last row, and Ctrl+Enter is
    // passed on.
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (ctrl)
            event.Skip();
        else if (GetGridCursorRow() < m_numRows - 1)
            MoveCursorDown(shift);
        break;
    case WXK_ESCAPE:
        ClearSelection();
        break;
    // Tab moves sideways and never extends the selection.
    case WXK_TAB:
        shift ? MoveCursorLeft(false) : MoveCursorRight(false);
        break;
    // Home and End act only with Ctrl (first or last cell); alone they are passed on.
    case WXK_HOME:
        if (ctrl) {
            ClearSelection();
            MakeCellVisible(0, 0);
            SetCurrentCell(wxGLGridCellCoords(0, 0));
        } else {
            event.Skip();
        }
        break;
    case WXK_END:
        if (ctrl) {
            ClearSelection();
            MakeCellVisible(m_numRows - 1, m_numCols - 1);
            SetCurrentCell(wxGLGridCellCoords(m_numRows - 1, m_numCols - 1));
        } else {
            event.Skip();
        }
        break;
    case WXK_PAGEUP:
        MovePageUp();
        break;
    case WXK_PAGEDOWN:
        MovePageDown();
        break;
    // Ctrl+Space toggles the current cell in the selection; plain Space moves right.
    case WXK_SPACE:
        if (ctrl) {
            if (m_selection)
                m_selection->ToggleCellSelection(GetGridCursorRow(), GetGridCursorCol());
            m_gridWin->Refresh(false);
        } else {
            MoveCursorRight(false);
        }
        break;
    default:
        event.Skip();
        break;
    }
}

void wxGLGrid::OnKeyUp(wxKeyEvent& event) {
    // Releasing Shift commits the block made with Shift+arrows.
    if (event.GetKeyCode() == WXK_SHIFT) {
        // The pending block is committed with the event's modifier flags; the three corners are
        // reset even when no block was pending, so the next Shift+arrow starts again from the
        // current cell.
        if (m_selectingTopLeft != wxGLGridNoCellCoords &&
            m_selectingBottomRight != wxGLGridNoCellCoords && m_selection)
            m_selection->SelectBlock(m_selectingTopLeft.GetRow(), m_selectingTopLeft.GetCol(),
                                     m_selectingBottomRight.GetRow(),
                                     m_selectingBottomRight.GetCol(), event.ControlDown(), true,
                                     event.AltDown(), event.MetaDown());
        m_selectingTopLeft = wxGLGridNoCellCoords;
        m_selectingBottomRight = wxGLGridNoCellCoords;
        m_selectingKeyboard = wxGLGridNoCellCoords;
    }
    event.Skip();
}

// Characters are not used by the grid and always go on.
void wxGLGrid::OnChar(wxKeyEvent& event) {
    event.Skip();
}

// ---- mouse ----

void wxGLGrid::ChangeCursorMode(CursorMode mode, wxWindow* win) {
    // The mode is stored even without a window; only column resizing shows the west-east cursor,
    // and every other mode shows the standard one.
    m_cursorMode = mode;
    if (!win) return;
    win->SetCursor(mode == WXGRID_CURSOR_RESIZE_COL ? wxCursor(wxCURSOR_SIZEWE)
                                                    : *wxSTANDARD_CURSOR);
}

// The width is the pointer's x minus the column's left edge, but never below the column's minimum:
// left 100, x 130 and minimum 40 give 40. It is called during the drag too, so the column follows
// the pointer.
void wxGLGrid::EndColResize(int x) {
    if (m_dragRowOrCol < 0 || m_dragRowOrCol >= m_numCols) return;
    const int width = std::max(x - GetColLeft(m_dragRowOrCol), GetColMinimalWidth(m_dragRowOrCol));
    SetColSize(m_dragRowOrCol, width);
}

// Calls the OnCellMotion hook, then, if a table exists, logs a hover message built from the row,
// the column label and the cell value.
void wxGLGrid::HoverCell(const wxGLGridCellCoords& coords, const wxPoint& pos) {
    OnCellMotion(pos);
    if (!m_table) return;
    const std::string value = m_table->GetValue(coords.GetRow(), coords.GetCol());
    const std::string label = m_table->GetColLabelValue(coords.GetCol());
    hoverLog("%s", gridgeom::hoverMessage(coords.GetRow(), label, value).c_str());
}

// Wheel events are handled before any coordinates are worked out. Any event that is not a drag
// resets the drag state, so each drag measures its threshold from a fresh start point. Left down
// and double click need a cell under the pointer; left up is handled anywhere.
void wxGLGrid::ProcessGridCellMouseEvent(wxMouseEvent& event) {
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        CellWheel(event);
        return;
    }
    int x = 0, y = 0;
    CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
    const wxGLGridCellCoords coords = XYToCell(x, y);

    if (event.Dragging()) {
        CellDrag(event, x, coords);
        return;
    }

    m_isDragging = false;
    m_startDragPos = wxDefaultPosition;

    if (event.LeftDown() && coords != wxGLGridNoCellCoords)
        CellLeftDown(event, x, y, coords);
    else if (event.LeftDClick() && coords != wxGLGridNoCellCoords)
        CellLeftDClick(event, coords);
    else if (event.LeftUp())
        CellLeftUp(event, x);
    else if (event.Moving() && !event.IsButton())
        CellMove(event, x, y, coords);
    // A right button on a cell sends nothing.
}

// The wheel event is first offered to the grid's own handler; if it is claimed, the grid does not
// scroll. A horizontal wheel or an empty grid passes it on.
void wxGLGrid::CellWheel(wxMouseEvent& event) {
    if (GetEventHandler()->ProcessEvent(event)) return;
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || m_numRows <= 0) {
        event.Skip();
        return;
    }
    ScrollByWheel(event.GetWheelRotation(), event.GetWheelDelta(), event.GetLinesPerAction());
}

// The first drag event only records the start point; the drag begins once the pointer has moved 4
// pixels or more on either axis. From (10,10), (12,13) does not start it but (15,11) does.
void wxGLGrid::CellDrag(const wxMouseEvent& event, int x, const wxGLGridCellCoords& coords) {
    if (!event.LeftIsDown()) return;
    if (!m_isDragging) {
        if (m_startDragPos == wxDefaultPosition) {
            m_startDragPos = event.GetPosition();
            return;
        }
        if (std::abs(m_startDragPos.x - event.GetX()) < 4 &&
            std::abs(m_startDragPos.y - event.GetY()) < 4)
            return;
    }
    const bool firstDrag = !m_isDragging;
    m_isDragging = true;
    // Ctrl-drag highlights from the anchor to the pointer. With cell dragging allowed, BEGIN_DRAG
    // is sent once at the start for the anchor cell. Otherwise the block runs from the current
    // cell if a selection exists, else from the cell under the pointer. In resize mode the column
    // is resized live.
    if (m_cursorMode == WXGRID_CURSOR_SELECT_CELL && coords != wxGLGridNoCellCoords) {
        if (event.ControlDown()) {
            if (m_selectingKeyboard == wxGLGridNoCellCoords) m_selectingKeyboard = coords;
            HighlightBlock(m_selectingKeyboard, coords);
        } else if (CanDragCell()) {
            if (firstDrag) {
                if (m_selectingKeyboard == wxGLGridNoCellCoords) m_selectingKeyboard = coords;
                SendEvent(wxEVT_GLGRID_CELL_BEGIN_DRAG, m_selectingKeyboard.GetRow(),
                          m_selectingKeyboard.GetCol(), event);
            }
        } else {
            HighlightBlock(IsSelection() ? m_currentCellCoords : coords, coords);
        }
    } else if (m_cursorMode == WXGRID_CURSOR_RESIZE_COL) {
        m_dragLastPos = x;
        EndColResize(x);
    }
}

// A handler that claims or vetoes the click cancels the default. Shift commits a block from the
// current cell to the clicked one without moving the cursor. Off a border, Ctrl toggles the cell
// and makes it the drag anchor; a plain click makes it current and, in row or column mode,
// highlights that line at once. A click on a border only clears the selection.
void wxGLGrid::CellLeftDown(const wxMouseEvent& event, int x, int y,
                            const wxGLGridCellCoords& coords) {
    if (SendEvent(wxEVT_GLGRID_CELL_LEFT_CLICK, coords.GetRow(), coords.GetCol(), event) != 0)
        return;
    if (!event.ControlDown()) ClearSelection();
    if (event.ShiftDown()) {
        if (m_selection && valid(m_currentCellCoords))
            m_selection->SelectBlock(m_currentCellCoords.GetRow(), m_currentCellCoords.GetCol(),
                                     coords.GetRow(), coords.GetCol(), event.ControlDown(), true,
                                     event.AltDown(), event.MetaDown());
    } else if (XToEdgeOfCol(x) < 0 && YToEdgeOfRow(y) < 0) {
        MakeCellVisible(coords.GetRow(), coords.GetCol());
        if (event.ControlDown()) {
            if (m_selection)
                m_selection->ToggleCellSelection(coords.GetRow(), coords.GetCol(), true,
                                                 event.ShiftDown(), event.AltDown(),
                                                 event.MetaDown());
            m_selectingTopLeft = wxGLGridNoCellCoords;
            m_selectingBottomRight = wxGLGridNoCellCoords;
            m_selectingKeyboard = coords;
        } else {
            SetCurrentCell(coords);
            if (m_selection && m_selection->GetSelectionMode() != wxGLGridSelectCells)
                HighlightBlock(coords, coords);
        }
    }
    m_gridWin->Refresh(false);
}

// Only the event is sent; a double click has no default action.
void wxGLGrid::CellLeftDClick(const wxMouseEvent& event, const wxGLGridCellCoords& coords) {
    SendEvent(wxEVT_GLGRID_CELL_LEFT_DCLICK, coords.GetRow(), coords.GetCol(), event);
}

// In select mode the pending block is committed with the event's modifiers. In resize mode the
// cursor is restored, the final width is applied and COL_SIZE reports the column.
void wxGLGrid::CellLeftUp(const wxMouseEvent& event, int x) {
    if (m_cursorMode == WXGRID_CURSOR_SELECT_CELL) {
        if (m_selectingTopLeft != wxGLGridNoCellCoords &&
            m_selectingBottomRight != wxGLGridNoCellCoords) {
            if (m_selection)
                m_selection->SelectBlock(m_selectingTopLeft.GetRow(), m_selectingTopLeft.GetCol(),
                                         m_selectingBottomRight.GetRow(),
                                         m_selectingBottomRight.GetCol(), event.ControlDown(),
                                         event.ShiftDown(), event.AltDown(), event.MetaDown());
            m_selectingTopLeft = wxGLGridNoCellCoords;
            m_selectingBottomRight = wxGLGridNoCellCoords;
            m_gridWin->Refresh(false);
        }
    } else if (m_cursorMode == WXGRID_CURSOR_RESIZE_COL) {
        ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, m_gridWin);
        EndColResize(x);
        SendEvent(wxEVT_GLGRID_COL_SIZE, -1, m_dragRowOrCol, event);
    }
    m_dragLastPos = -1;
}

// Sets the cursor for what lies under the pointer: outside the cells and on row borders the normal
// cursor, on a column border the resize cursor if resizing is allowed, and over a cell's inside
// the normal cursor plus hover handling. The border column is recorded for a drag that follows.
void wxGLGrid::CellMove(const wxMouseEvent& event, int x, int y, const wxGLGridCellCoords& coords) {
    if (coords == wxGLGridNoCellCoords) {
        if (m_cursorMode != WXGRID_CURSOR_SELECT_CELL)
            ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, m_gridWin);
        return;
    }
    if (YToEdgeOfRow(y) >= 0) {
        // Rows share one height: a row border is not grabbed.
        if (m_cursorMode != WXGRID_CURSOR_SELECT_CELL)
            ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, m_gridWin);
        return;
    }
    const int dragCol = XToEdgeOfCol(x);
    if (dragCol >= 0) {
        m_dragRowOrCol = dragCol;
        if (m_cursorMode == WXGRID_CURSOR_SELECT_CELL && CanDragColSize())
            ChangeCursorMode(WXGRID_CURSOR_RESIZE_COL, m_gridWin);
        return;
    }
    if (m_cursorMode != WXGRID_CURSOR_SELECT_CELL)
        ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, m_gridWin);
    HoverCell(coords, event.GetPosition());
}

// Only x is converted because the label window does not scroll vertically. While dragging,
// m_labelDragging stays set so entering or leaving the window does not reset the cursor mode
// mid-drag.
void wxGLGrid::ProcessColLabelMouseEvent(wxMouseEvent& event) {
    int x = 0, y = 0;
    CalcUnscrolledPosition(event.GetX(), 0, &x, &y);

    if (event.Dragging()) {
        m_labelDragging = true;
        if (event.LeftIsDown()) {
            if (m_cursorMode == WXGRID_CURSOR_RESIZE_COL) {
                m_dragLastPos = x;
                EndColResize(x);
            } else if (m_cursorMode == WXGRID_CURSOR_SELECT_COL) {
                const int col = XToCol(x);
                if (col >= 0 && m_selection)
                    m_selection->SelectCol(col, event.ControlDown(), event.ShiftDown(),
                                           event.AltDown(), event.MetaDown());
                m_gridWin->Refresh(false);
            }
        }
        return;
    }
    if (m_labelDragging && (event.Entering() || event.Leaving())) return;
    m_labelDragging = false;

    if (event.Entering() || event.Leaving()) {
        ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, m_colLabelWin);
    } else if (event.LeftDown()) {
        // Off a border, an unclaimed LABEL_LEFT_CLICK selects the column, or with Shift a block
        // from the current cell's column to this one, and then enters column-select mode for a
        // drag. On a border it starts a resize if resizing is allowed.
        const int edge = XToEdgeOfCol(x);
        if (edge < 0) {
            const int col = XToCol(x);
            if (col >= 0 && SendEvent(wxEVT_GLGRID_LABEL_LEFT_CLICK, -1, col, event) == 0) {
                if (!event.ShiftDown() && !event.ControlDown()) ClearSelection();
                if (m_selection) {
                    if (event.ShiftDown() && valid(m_currentCellCoords))
                        m_selection->SelectBlock(0, m_currentCellCoords.GetCol(), m_numRows - 1,
                                                 col, event.ControlDown(), true, event.AltDown(),
                                                 event.MetaDown());
                    else
                        m_selection->SelectCol(col, event.ControlDown(), event.ShiftDown(),
                                               event.AltDown(), event.MetaDown());
                }
                ChangeCursorMode(WXGRID_CURSOR_SELECT_COL, m_colLabelWin);
                m_gridWin->Refresh(false);
            }
        } else if (CanDragColSize()) {
            m_dragRowOrCol = edge;
            ChangeCursorMode(WXGRID_CURSOR_RESIZE_COL, m_colLabelWin);
        }
    }

    // This chain runs after the one above. A left up ends a resize with the final width and a
    // COL_SIZE event, and always returns to cell-select mode.
    if (event.LeftDClick()) {
        if (XToEdgeOfCol(x) < 0) {
            const int col = XToCol(x);
            if (col >= 0) SendEvent(wxEVT_GLGRID_LABEL_LEFT_DCLICK, -1, col, event);
        }
    } else if (event.LeftUp()) {
        if (m_cursorMode == WXGRID_CURSOR_RESIZE_COL) {
            EndColResize(x);
            SendEvent(wxEVT_GLGRID_COL_SIZE, -1, m_dragRowOrCol, event);
        }
        ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, m_colLabelWin);
        m_dragLastPos = -1;
    } else if (event.RightDown()) {
        const int col = XToCol(x);
        if (col >= 0) SendEvent(wxEVT_GLGRID_LABEL_RIGHT_CLICK, -1, col, event);
    } else if (event.RightDClick()) {
        const int col = XToCol(x);
        if (col >= 0) SendEvent(wxEVT_GLGRID_LABEL_RIGHT_DCLICK, -1, col, event);
    } else if (event.Moving()) {
        // The border under the pointer, or -1, is recorded for a resize that may follow.
        m_dragRowOrCol = XToEdgeOfCol(x);
        if (m_dragRowOrCol >= 0) {
            if (m_cursorMode == WXGRID_CURSOR_SELECT_CELL && CanDragColSize())
                ChangeCursorMode(WXGRID_CURSOR_RESIZE_COL, m_colLabelWin);
        } else if (m_cursorMode != WXGRID_CURSOR_SELECT_CELL) {
            ChangeCursorMode(WXGRID_CURSOR_SELECT_CELL, m_colLabelWin);
        }
    }
}

// An empty hook called by HoverCell with the pointer position.
void wxGLGrid::OnCellMotion(const wxPoint&) {}
