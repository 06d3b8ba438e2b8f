/*
 * Keeps a grid's selection in five lists: single cells, block corners held in two parallel
 * vectors, whole rows and whole columns; a cell counts as selected when any list covers it. The
 * select, toggle and clear calls edit the lists first and then, through sendRange, process a
 * range-select event on the grid's event handler. The mode steers what is stored: row mode widens
 * every block to full rows and column mode to full columns. Toggling a selected cell rebuilds the
 * blocks by splitting them around it. UpdateRows and UpdateCols renumber or drop entries as rows
 * and columns are inserted or deleted, and send no event.
 */
#include "wxGLGridSelection.h"

#include "wxGLGrid.h"
#include "wxGLGridRangeSelectEvent.h"

#include <algorithm>

// Every change calls the grid's PictureChanged first: selected cells are
// drawn differently, so the cell window's kept picture must not be shown
// again.
wxGLGridSelection::wxGLGridSelection(wxGLGrid* grid, wxGLGridSelectionModes mode)
    : m_grid(grid), m_mode(mode) {}

// m_blockBottomRight is not checked because every step in this file grows, shrinks or swaps it
// together with m_blockTopLeft.
bool wxGLGridSelection::IsSelection() const {
    return !m_cells.empty() || !m_blockTopLeft.empty() || !m_rows.empty() || !m_cols.empty();
}

// Checks the lists in turn and stops at the first hit, so a cell held by several entries still
// gives one answer; the cost grows with the number of entries, not with block area.
bool wxGLGridSelection::IsInSelection(int row, int col) const {
    for (const wxGLGridCellCoords& c : m_cells)
        if (c.GetRow() == row && c.GetCol() == col) return true;
    // The i-th top-left pairs with the i-th bottom-right, and both corners are inclusive.
    for (size_t i = 0; i < m_blockTopLeft.size(); ++i) {
        const wxGLGridCellCoords& tl = m_blockTopLeft[i];
        const wxGLGridCellCoords& br = m_blockBottomRight[i];
        if (row >= tl.GetRow() && row <= br.GetRow() && col >= tl.GetCol() && col <= br.GetCol())
            return true;
    }
    if (std::find(m_rows.begin(), m_rows.end(), row) != m_rows.end()) return true;
    if (std::find(m_cols.begin(), m_cols.end(), col) != m_cols.end()) return true;
    return false;
}

void wxGLGridSelection::SetSelectionMode(wxGLGridSelectionModes mode) {
    if (m_grid) m_grid->PictureChanged();
    if (mode == m_mode) return;
    // What the new mode cannot hold is dropped rather than reinterpreted.
    m_cells.clear();
    m_blockTopLeft.clear();
    m_blockBottomRight.clear();
    // Row mode keeps the selected rows and column mode keeps the selected columns; cells and
    // blocks are always dropped, even blocks that span whole rows.
    if (mode == wxGLGridSelectRows) m_cols.clear();
    if (mode == wxGLGridSelectColumns) m_rows.clear();
    if (mode == wxGLGridSelectCells) {
        m_rows.clear();
        m_cols.clear();
    }
    m_mode = mode;
}

// Uses the grid's id as the event id and the grid as its source, and processes the event at once,
// so handlers see the lists already changed.
void wxGLGridSelection::sendRange(int top, int left, int bottom, int right, bool selecting,
                                  bool control, bool shift, bool alt, bool meta) {
    if (!m_grid) return;
    wxGLGridRangeSelectEvent event(m_grid->GetId(), wxEVT_GLGRID_RANGE_SELECT, m_grid,
                                   wxGLGridCellCoords(top, left), wxGLGridCellCoords(bottom, right),
                                   selecting, control, shift, alt, meta);
    m_grid->GetEventHandler()->ProcessEvent(event);
}

void wxGLGridSelection::SelectRow(int row, bool control, bool shift, bool alt, bool meta) {
    if (m_grid) m_grid->PictureChanged();
    if (m_mode == wxGLGridSelectColumns || !m_grid) return;
    const int cols = m_grid->GetNumberCols();
    // Out-of-range rows and grids with no columns change nothing and send nothing.
    if (row < 0 || row >= m_grid->GetNumberRows() || cols <= 0) return;
    // A row already listed is not added twice, but the event is still sent.
    if (std::find(m_rows.begin(), m_rows.end(), row) == m_rows.end()) m_rows.push_back(row);
    sendRange(row, 0, row, cols - 1, true, control, shift, alt, meta);
}

void wxGLGridSelection::SelectCol(int col, bool control, bool shift, bool alt, bool meta) {
    if (m_grid) m_grid->PictureChanged();
    if (m_mode == wxGLGridSelectRows || !m_grid) return;
    const int rows = m_grid->GetNumberRows();
    if (col < 0 || col >= m_grid->GetNumberCols() || rows <= 0) return;
    if (std::find(m_cols.begin(), m_cols.end(), col) == m_cols.end()) m_cols.push_back(col);
    sendRange(0, col, rows - 1, col, true, control, shift, alt, meta);
}

// A one-cell block is stored as a single cell, so GetBlockTopLeft lists only blocks of two or more
// cells.
void wxGLGridSelection::addBlock(int top, int left, int bottom, int right) {
    if (top == bottom && left == right) {
        m_cells.emplace_back(top, left);
        return;
    }
    m_blockTopLeft.emplace_back(top, left);
    m_blockBottomRight.emplace_back(bottom, right);
}

void wxGLGridSelection::SelectBlock(int topRow, int leftCol, int bottomRow, int rightCol,
                                    bool control, bool shift, bool alt, bool meta, bool sendEvent) {
    if (m_grid) m_grid->PictureChanged();
    if (!m_grid) return;
    const int rows = m_grid->GetNumberRows();
    const int cols = m_grid->GetNumberCols();
    if (rows <= 0 || cols <= 0) return;
    // Example on a 10-row, 4-column grid in cell mode: corners (12, -1) and (8, 2) become rows
    // 8..12 and columns -1..2 after the swaps, then rows 8..9 and columns 0..2 after clamping.
    if (topRow > bottomRow) std::swap(topRow, bottomRow);
    if (leftCol > rightCol) std::swap(leftCol, rightCol);
    // Widening comes before clamping, so a widened block spans exactly the grid's current rows or
    // columns.
    if (m_mode == wxGLGridSelectRows) {
        leftCol = 0;
        rightCol = cols - 1;
    } else if (m_mode == wxGLGridSelectColumns) {
        topRow = 0;
        bottomRow = rows - 1;
    }
    topRow = std::clamp(topRow, 0, rows - 1);
    bottomRow = std::clamp(bottomRow, 0, rows - 1);
    leftCol = std::clamp(leftCol, 0, cols - 1);
    rightCol = std::clamp(rightCol, 0, cols - 1);
    addBlock(topRow, leftCol, bottomRow, rightCol);
    // With sendEvent false the block is stored silently; the event carries the clamped corners,
    // not the ones passed in.
    if (sendEvent) sendRange(topRow, leftCol, bottomRow, rightCol, true, control, shift, alt, meta);
}

void wxGLGridSelection::SelectCell(int row, int col, bool control, bool shift, bool alt, bool meta,
                                   bool sendEvent) {
    if (m_grid) m_grid->PictureChanged();
    if (!m_grid || row < 0 || col < 0 || row >= m_grid->GetNumberRows() ||
        col >= m_grid->GetNumberCols())
        return;
    // Row and column modes hand off to SelectBlock, which adds the block even when it is already
    // covered.
    if (m_mode == wxGLGridSelectRows) {
        SelectBlock(row, 0, row, m_grid->GetNumberCols() - 1, control, shift, alt, meta, sendEvent);
        return;
    }
    if (m_mode == wxGLGridSelectColumns) {
        SelectBlock(0, col, m_grid->GetNumberRows() - 1, col, control, shift, alt, meta, sendEvent);
        return;
    }
    // In cell mode an already covered cell adds nothing and sends no event.
    if (IsInSelection(row, col)) return;
    m_cells.emplace_back(row, col);
    if (sendEvent) sendRange(row, col, row, col, true, control, shift, alt, meta);
}

void wxGLGridSelection::ToggleCellSelection(int row, int col, bool control, bool shift, bool alt,
                                            bool meta) {
    if (m_grid) m_grid->PictureChanged();
    if (!m_grid) return;
    // An unselected cell goes through SelectCell, so a selecting event is sent rather than a
    // deselecting one.
    if (!IsInSelection(row, col)) {
        SelectCell(row, col, control, shift, alt, meta);
        return;
    }
    const int rows = m_grid->GetNumberRows();
    const int cols = m_grid->GetNumberCols();
    // The removal area is the cell itself, its whole row in row mode, or its whole column in
    // column mode.
    int top = row, left = col, bottom = row, right = col;
    if (m_mode == wxGLGridSelectRows) {
        left = 0;
        right = cols - 1;
    } else if (m_mode == wxGLGridSelectColumns) {
        top = 0;
        bottom = rows - 1;
    }
    auto inside = [&](int r, int c) { return r >= top && r <= bottom && c >= left && c <= right; };

    m_cells.erase(
        std::remove_if(m_cells.begin(), m_cells.end(),
                       [&](const wxGLGridCellCoords& c) { return inside(c.GetRow(), c.GetCol()); }),
        m_cells.end());

    // Blocks, rows and columns that hold the removed area are split into the
    // parts around it.
    std::vector<wxGLGridCellCoords> tl, br;
    // The old blocks are moved out first, so addBlock can append the surviving parts to the
    // emptied members while the loop reads the old copies.
    tl.swap(m_blockTopLeft);
    br.swap(m_blockBottomRight);
    // A block the area misses is kept whole; otherwise up to four parts remain: full-width strips
    // above and below, and strips to the left and right on the rows it shares with the area.
    // Example: block rows 2..6, columns 1..4, with cell (4, 3) removed, leaves rows 2..3 and 5..6
    // across columns 1..4, row 4 columns 1..2, and the single cell (4, 4).
    auto splitAround = [&](int t, int l, int b, int r) {
        if (bottom < t || top > b || right < l || left > r) {
            addBlock(t, l, b, r);
            return;
        }
        if (t < top) addBlock(t, l, top - 1, r);
        if (b > bottom) addBlock(bottom + 1, l, b, r);
        const int midTop = std::max(t, top), midBottom = std::min(b, bottom);
        if (l < left) addBlock(midTop, l, midBottom, left - 1);
        if (r > right) addBlock(midTop, right + 1, midBottom, r);
    };
    for (size_t i = 0; i < tl.size(); ++i)
        splitAround(tl[i].GetRow(), tl[i].GetCol(), br[i].GetRow(), br[i].GetCol());
    std::vector<int> rowsKept, colsKept;
    // A selected row that the area touches stops being a row entry and comes back as blocks around
    // the area; in row mode nothing of it remains.
    for (int r : m_rows) {
        if (r >= top && r <= bottom)
            splitAround(r, 0, r, cols - 1);
        else
            rowsKept.push_back(r);
    }
    // Selected columns are split the same way; in column mode the touched column goes entirely.
    for (int c : m_cols) {
        if (c >= left && c <= right)
            splitAround(0, c, rows - 1, c);
        else
            colsKept.push_back(c);
    }
    m_rows.swap(rowsKept);
    m_cols.swap(colsKept);
    // One deselecting event names the removal area, even when several entries held it.
    sendRange(top, left, bottom, right, false, control, shift, alt, meta);
}

void wxGLGridSelection::ClearSelection() {
    if (m_grid) m_grid->PictureChanged();
    // had is taken before clearing, so an already empty selection sends no event.
    const bool had = IsSelection();
    m_cells.clear();
    m_blockTopLeft.clear();
    m_blockBottomRight.clear();
    m_rows.clear();
    m_cols.clear();
    // The deselection spans the whole grid and reports no modifier keys.
    if (had && m_grid)
        sendRange(0, 0, m_grid->GetNumberRows() - 1, m_grid->GetNumberCols() - 1, false, false,
                  false, false, false);
}

namespace {

// Moves index v for count inserted (> 0) or deleted (< 0) at pos; false when
// v was deleted.
bool moveIndex(int& v, int pos, int count) {
    // Example with pos 3 and count -2: index 2 stays, 3 and 4 are deleted, and 5 becomes 3; with
    // count 2, index 3 becomes 5.
    if (v < pos) return true;
    if (count < 0 && v < pos - count) return false;
    v += count;
    return true;
}

} // namespace

// Cells and selected rows go through moveIndex and blocks are remapped by their ends; selected
// columns do not depend on rows and are left as they are.
void wxGLGridSelection::UpdateRows(size_t pos, int numRows) {
    if (m_grid) m_grid->PictureChanged();
    const int p = static_cast<int>(pos);
    std::vector<wxGLGridCellCoords> cells;
    for (wxGLGridCellCoords c : m_cells) {
        int r = c.GetRow();
        if (moveIndex(r, p, numRows)) cells.emplace_back(r, c.GetCol());
    }
    m_cells.swap(cells);
    std::vector<wxGLGridCellCoords> tl, br;
    for (size_t i = 0; i < m_blockTopLeft.size(); ++i) {
        int t = m_blockTopLeft[i].GetRow(), b = m_blockBottomRight[i].GetRow();
        // A block keeps the rows that survive: its ends move or shrink.
        if (numRows < 0) {
            // A top end inside the deleted rows moves to p, the first surviving row after them,
            // and a bottom end there moves to p - 1. Example: a block over rows 4..6 with two rows
            // deleted at 5 (delEnd 7) becomes 4..4 and stays a block; a block over rows 5..6 maps
            // to 5..4 and is dropped.
            const int delEnd = p - numRows; // first row after the deleted ones
            auto mapRow = [&](int r) { return r < p ? r : (r >= delEnd ? r + numRows : p); };
            const int nt = mapRow(t);
            int nb = b < p ? b : (b >= delEnd ? b + numRows : p - 1);
            if (nb < nt) continue;
            t = nt;
            b = nb;
        } else {
            // An insertion at or before a block's top row shifts the whole block, and one inside
            // the block widens it.
            if (t >= p) t += numRows;
            if (b >= p) b += numRows;
        }
        tl.emplace_back(t, m_blockTopLeft[i].GetCol());
        br.emplace_back(b, m_blockBottomRight[i].GetCol());
    }
    m_blockTopLeft.swap(tl);
    m_blockBottomRight.swap(br);
    std::vector<int> rows;
    for (int r : m_rows)
        if (moveIndex(r, p, numRows)) rows.push_back(r);
    m_rows.swap(rows);
}

// Mirrors UpdateRows on columns: cells and selected columns go through moveIndex, block left and
// right ends are remapped the same way, and selected rows are left alone.
void wxGLGridSelection::UpdateCols(size_t pos, int numCols) {
    if (m_grid) m_grid->PictureChanged();
    const int p = static_cast<int>(pos);
    std::vector<wxGLGridCellCoords> cells;
    for (wxGLGridCellCoords c : m_cells) {
        int col = c.GetCol();
        if (moveIndex(col, p, numCols)) cells.emplace_back(c.GetRow(), col);
    }
    m_cells.swap(cells);
    std::vector<wxGLGridCellCoords> tl, br;
    for (size_t i = 0; i < m_blockTopLeft.size(); ++i) {
        int l = m_blockTopLeft[i].GetCol(), r = m_blockBottomRight[i].GetCol();
        if (numCols < 0) {
            const int delEnd = p - numCols;
            const int nl = l < p ? l : (l >= delEnd ? l + numCols : p);
            const int nr = r < p ? r : (r >= delEnd ? r + numCols : p - 1);
            if (nr < nl) continue;
            l = nl;
            r = nr;
        } else {
            if (l >= p) l += numCols;
            if (r >= p) r += numCols;
        }
        tl.emplace_back(m_blockTopLeft[i].GetRow(), l);
        br.emplace_back(m_blockBottomRight[i].GetRow(), r);
    }
    m_blockTopLeft.swap(tl);
    m_blockBottomRight.swap(br);
    std::vector<int> cols;
    for (int c : m_cols)
        if (moveIndex(c, p, numCols)) cols.push_back(c);
    m_cols.swap(cols);
}
