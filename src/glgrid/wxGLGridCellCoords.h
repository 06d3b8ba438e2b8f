#pragma once
// A (row, column) pair naming one cell of a wxGLGrid; (-1, -1) names no cell.

/// Row and column indices of a cell (0-based); -1 in either means "none".
class wxGLGridCellCoords {
public:
    /// No cell: (-1, -1).
    wxGLGridCellCoords() = default;
    /// Any pair is kept as given; nothing checks it against a grid.
    wxGLGridCellCoords(int row, int col) : m_row(row), m_col(col) {}

    int GetRow() const { return m_row; }
    void SetRow(int row) { m_row = row; }
    int GetCol() const { return m_col; }
    void SetCol(int col) { m_col = col; }
    void Set(int row, int col) {
        m_row = row;
        m_col = col;
    }

    bool operator==(const wxGLGridCellCoords& other) const {
        return m_row == other.m_row && m_col == other.m_col;
    }
    bool operator!=(const wxGLGridCellCoords& other) const { return !(*this == other); }

private:
    int m_row = -1;
    int m_col = -1;
};

/// The coordinates that name no cell.
inline const wxGLGridCellCoords wxGLGridNoCellCoords(-1, -1);
