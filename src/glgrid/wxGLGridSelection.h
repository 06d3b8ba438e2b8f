#pragma once
// The selection of a GL grid: single cells, blocks, whole rows and whole
// columns, in one of three modes. Changes are announced with range-select
// events sent through the grid.

#include "wxGLGridCellCoords.h"

#include <cstddef>
#include <vector>

class wxGLGrid;

/// What a click and the selection operations select.
enum wxGLGridSelectionModes {
    wxGLGridSelectCells = 0,
    wxGLGridSelectRows = 1,
    wxGLGridSelectColumns = 2
};

/// Owned by its grid. Row and column indices are grid positions; the
/// selection follows inserted and deleted rows and columns (UpdateRows,
/// UpdateCols).
class wxGLGridSelection {
public:
    /// An empty selection of `grid` (not owned; events go through it).
    wxGLGridSelection(wxGLGrid* grid, wxGLGridSelectionModes mode = wxGLGridSelectCells);

    /// Whether any cell, block, row or column is selected.
    bool IsSelection() const;
    /// Whether the cell is selected as a cell, inside a block, in a selected
    /// row or in a selected column.
    bool IsInSelection(int row, int col) const;
    /// Changing the mode clears what the new mode cannot hold.
    void SetSelectionMode(wxGLGridSelectionModes mode);
    wxGLGridSelectionModes GetSelectionMode() const { return m_mode; }

    /// Each adds to the selection and sends a range-select event (when
    /// sendEvent): SelectRow is ignored in column mode and SelectCol in row
    /// mode; blocks are widened to whole rows (row mode) or whole columns
    /// (column mode); corners may come in any order and are clipped to the
    /// grid. Empty grids select nothing.
    void SelectRow(int row, bool control = false, bool shift = false, bool alt = false,
                   bool meta = false);
    void SelectCol(int col, bool control = false, bool shift = false, bool alt = false,
                   bool meta = false);
    void SelectBlock(int topRow, int leftCol, int bottomRow, int rightCol, bool control = false,
                     bool shift = false, bool alt = false, bool meta = false,
                     bool sendEvent = true);
    /// One cell; in row or column mode its whole row or column.
    void SelectCell(int row, int col, bool control = false, bool shift = false, bool alt = false,
                    bool meta = false, bool sendEvent = true);
    /// Selects the cell when it is not selected; otherwise takes it out of
    /// whatever holds it (a block or row is split around it; in row mode the
    /// whole row goes, in column mode the whole column).
    void ToggleCellSelection(int row, int col, bool control = false, bool shift = false,
                             bool alt = false, bool meta = false);
    /// Empties the selection; when something was selected, sends one
    /// deselection event for the whole grid.
    void ClearSelection();

    /// Rows inserted (numRows > 0) or deleted (< 0) at pos; the same for
    /// columns.
    void UpdateRows(size_t pos, int numRows);
    void UpdateCols(size_t pos, int numCols);

    /// The selected blocks as corners (inclusive), the n-th top-left with
    /// the n-th bottom-right. Single cells, rows and columns are not listed.
    const std::vector<wxGLGridCellCoords>& GetBlockTopLeft() const { return m_blockTopLeft; }
    const std::vector<wxGLGridCellCoords>& GetBlockBottomRight() const {
        return m_blockBottomRight;
    }

private:
    void addBlock(int top, int left, int bottom, int right);
    void sendRange(int top, int left, int bottom, int right, bool selecting, bool control,
                   bool shift, bool alt, bool meta);

    wxGLGrid* m_grid;
    wxGLGridSelectionModes m_mode;
    std::vector<wxGLGridCellCoords> m_cells;
    std::vector<wxGLGridCellCoords> m_blockTopLeft;
    std::vector<wxGLGridCellCoords> m_blockBottomRight;
    std::vector<int> m_rows;
    std::vector<int> m_cols;
};
