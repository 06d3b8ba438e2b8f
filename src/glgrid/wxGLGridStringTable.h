#pragma once
// A grid table that stores its cells as strings, with column labels.

#include "wxGLGridTableBase.h"

#include <string>
#include <vector>

/// rows x columns strings held in memory (row after row), plus column labels
/// (a column without a label of its own shows the base class's letters).
/// Shape changes notify the attached grid.
class wxGLGridStringTable : public wxGLGridTableBase {
public:
    wxGLGridStringTable() = default;
    /// numRows x numCols empty cells (negative counts count as 0).
    wxGLGridStringTable(int numRows, int numCols);

    /// The shape as made and changed by the shape operations below.
    int GetNumberRows() override { return m_numRows; }
    int GetNumberCols() override { return m_numCols; }
    /// The value; "" outside the table.
    std::string GetValue(int row, int col) override;
    /// Stores the value; ignored outside the table.
    void SetValue(int row, int col, const std::string& value) override;
    /// True for an empty string (and outside the table).
    bool IsEmptyCell(int row, int col) override;
    /// Empties every cell (the shape stays).
    void Clear() override;

    /// Shape changes: positions past the end are clamped (insertions append)
    /// and counts are clamped to what exists; false (and nothing changes)
    /// when nothing would be deleted. The grid is told with a table message.
    bool InsertRows(size_t pos = 0, size_t numRows = 1) override;
    bool AppendRows(size_t numRows = 1) override;
    bool DeleteRows(size_t pos = 0, size_t numRows = 1) override;
    bool InsertCols(size_t pos = 0, size_t numCols = 1) override;
    bool AppendCols(size_t numCols = 1) override;
    bool DeleteCols(size_t pos = 0, size_t numCols = 1) override;

    /// The column's own label, else the base class's letters.
    std::string GetColLabelValue(int col) override;
    /// Gives the column a label of its own; ignored for a column that does
    /// not exist.
    void SetColLabelValue(int col, const std::string& label) override;

private:
    bool inside(int row, int col) const {
        return row >= 0 && col >= 0 && row < m_numRows && col < m_numCols;
    }
    size_t index(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_numCols) + static_cast<size_t>(col);
    }

    int m_numRows = 0;
    int m_numCols = 0;
    std::vector<std::string> m_data;
    std::vector<std::string> m_colLabels;
};
