/*
 * Stores the grid's cells in one flat vector in row-major order, cell (r, c) at r * columns + c,
 * and keeps column labels in a separate vector that may be shorter than the column count. Reads
 * and writes outside the shape are answered with empty strings or ignored. Every successful shape
 * change updates the vector and the counts first and only then sends the attached grid a message,
 * so the grid sees the new shape when it handles it. Row changes edit the vector in place; column
 * changes rebuild it, because every row's layout shifts.
 */
#include "wxGLGridStringTable.h"

#include <algorithm>

// The counts are clamped before the vector is sized, and the product is taken in size_t so large
// counts do not overflow int; m_data is declared after both counts, so it is built from the
// clamped values.
wxGLGridStringTable::wxGLGridStringTable(int numRows, int numCols)
    : m_numRows(std::max(0, numRows)), m_numCols(std::max(0, numCols)),
      m_data(static_cast<size_t>(m_numRows) * static_cast<size_t>(m_numCols)) {}

std::string wxGLGridStringTable::GetValue(int row, int col) {
    // inside() must be checked before index(): a negative row or column would otherwise turn into
    // a huge size_t offset.
    return inside(row, col) ? m_data[index(row, col)] : std::string();
}

void wxGLGridStringTable::SetValue(int row, int col, const std::string& value) {
    if (inside(row, col)) m_data[index(row, col)] = value;
}

bool wxGLGridStringTable::IsEmptyCell(int row, int col) {
    // A cell outside the table counts as empty, so callers scanning past an edge stop as on blank
    // cells.
    return !inside(row, col) || m_data[index(row, col)].empty();
}

void wxGLGridStringTable::Clear() {
    for (std::string& s : m_data)
        s.clear();
}

bool wxGLGridStringTable::InsertRows(size_t pos, size_t numRows) {
    // A zero count returns false and sends no message, so the grid is never told about a change
    // that did not happen.
    if (numRows == 0) return false;
    // Clamping turns an insertion past the end into an append: with 5 rows and pos 9, pos becomes
    // 5 and the new rows start at element 5 * cols.
    pos = std::min(pos, static_cast<size_t>(m_numRows));
    const size_t cols = static_cast<size_t>(m_numCols);
    // Rows are contiguous, so inserting numRows * cols empty strings at pos * cols shifts the
    // later rows whole; with zero columns nothing is inserted, but the row count still grows.
    m_data.insert(m_data.begin() + static_cast<std::ptrdiff_t>(pos * cols), numRows * cols,
                  std::string());
    // The count is raised before the message goes out, because the grid reads GetNumberRows while
    // handling it.
    m_numRows += static_cast<int>(numRows);
    SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos),
                                    static_cast<int>(numRows)));
    return true;
}

bool wxGLGridStringTable::AppendRows(size_t numRows) {
    if (numRows == 0) return false;
    // resize adds empty strings at the end, which form whole new rows at the current width.
    m_data.resize(m_data.size() + numRows * static_cast<size_t>(m_numCols));
    m_numRows += static_cast<int>(numRows);
    SendToView(
        wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(numRows)));
    return true;
}

bool wxGLGridStringTable::DeleteRows(size_t pos, size_t numRows) {
    // A start at or past the last row, or a zero count, leaves the table unchanged and returns
    // false.
    if (pos >= static_cast<size_t>(m_numRows) || numRows == 0) return false;
    // The count is cut to the rows that exist from pos on: 4 rows, pos 2, numRows 5 deletes rows 2
    // and 3 only, and the message reports 2.
    numRows = std::min(numRows, static_cast<size_t>(m_numRows) - pos);
    const size_t cols = static_cast<size_t>(m_numCols);
    m_data.erase(m_data.begin() + static_cast<std::ptrdiff_t>(pos * cols),
                 m_data.begin() + static_cast<std::ptrdiff_t>((pos + numRows) * cols));
    m_numRows -= static_cast<int>(numRows);
    SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos),
                                    static_cast<int>(numRows)));
    return true;
}

bool wxGLGridStringTable::InsertCols(size_t pos, size_t numCols) {
    if (numCols == 0) return false;
    pos = std::min(pos, static_cast<size_t>(m_numCols));
    const size_t oldCols = static_cast<size_t>(m_numCols);
    const size_t newCols = oldCols + numCols;
    // A new vector of the new width is filled by moving each old cell; columns from pos on move
    // right by numCols. With 3 columns and 2 inserted at 1, old column 0 stays at 0, 1 goes to 3
    // and 2 goes to 4, leaving new columns 1 and 2 empty.
    std::vector<std::string> data(static_cast<size_t>(m_numRows) * newCols);
    for (size_t r = 0; r < static_cast<size_t>(m_numRows); ++r)
        for (size_t c = 0; c < oldCols; ++c)
            data[r * newCols + (c < pos ? c : c + numCols)] = std::move(m_data[r * oldCols + c]);
    m_data.swap(data);
    // Labels are stored only up to the last labelled column; inserting when the vector reaches
    // past pos keeps later labels with their columns, and a shorter vector needs nothing because
    // the new columns lie beyond it.
    if (m_colLabels.size() > pos)
        m_colLabels.insert(m_colLabels.begin() + static_cast<std::ptrdiff_t>(pos), numCols,
                           std::string());
    m_numCols = static_cast<int>(newCols);
    SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_COLS_INSERTED, static_cast<int>(pos),
                                    static_cast<int>(numCols)));
    return true;
}

bool wxGLGridStringTable::AppendCols(size_t numCols) {
    if (numCols == 0) return false;
    const size_t oldCols = static_cast<size_t>(m_numCols);
    const size_t newCols = oldCols + numCols;
    // Like InsertCols at the end: each cell keeps its column index and only the row stride grows,
    // so the labels need no change.
    std::vector<std::string> data(static_cast<size_t>(m_numRows) * newCols);
    for (size_t r = 0; r < static_cast<size_t>(m_numRows); ++r)
        for (size_t c = 0; c < oldCols; ++c)
            data[r * newCols + c] = std::move(m_data[r * oldCols + c]);
    m_data.swap(data);
    m_numCols = static_cast<int>(newCols);
    SendToView(
        wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(numCols)));
    return true;
}

bool wxGLGridStringTable::DeleteCols(size_t pos, size_t numCols) {
    if (pos >= static_cast<size_t>(m_numCols) || numCols == 0) return false;
    numCols = std::min(numCols, static_cast<size_t>(m_numCols) - pos);
    const size_t oldCols = static_cast<size_t>(m_numCols);
    const size_t newCols = oldCols - numCols;
    std::vector<std::string> data(static_cast<size_t>(m_numRows) * newCols);
    for (size_t r = 0; r < static_cast<size_t>(m_numRows); ++r)
        for (size_t c = 0; c < oldCols; ++c) {
            // Cells of deleted columns are dropped and later columns shift left by numCols: with 5
            // columns and 2 deleted at 1, old column 3 goes to 1 and old column 4 to 2.
            if (c >= pos && c < pos + numCols) continue;
            data[r * newCols + (c < pos ? c : c - numCols)] = std::move(m_data[r * oldCols + c]);
        }
    m_data.swap(data);
    // Only labels the vector actually holds are erased; the end is clamped to its size, so a
    // vector ending inside the deleted range just loses its tail.
    if (m_colLabels.size() > pos)
        m_colLabels.erase(m_colLabels.begin() + static_cast<std::ptrdiff_t>(pos),
                          m_colLabels.begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(m_colLabels.size(), pos + numCols)));
    m_numCols = static_cast<int>(newCols);
    SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(pos),
                                    static_cast<int>(numCols)));
    return true;
}

std::string wxGLGridStringTable::GetColLabelValue(int col) {
    // An empty stored label falls back to the base class's letters, so gap entries from
    // SetColLabelValue's resize and labels set to "" show letters.
    if (col >= 0 && static_cast<size_t>(col) < m_colLabels.size() &&
        !m_colLabels[static_cast<size_t>(col)].empty())
        return m_colLabels[static_cast<size_t>(col)];
    return wxGLGridTableBase::GetColLabelValue(col);
}

void wxGLGridStringTable::SetColLabelValue(int col, const std::string& label) {
    // The label vector grows on demand to col + 1 entries; the gap is filled with empty labels,
    // which GetColLabelValue shows as letters.
    if (col < 0 || col >= m_numCols) return;
    if (m_colLabels.size() <= static_cast<size_t>(col))
        m_colLabels.resize(static_cast<size_t>(col) + 1);
    m_colLabels[static_cast<size_t>(col)] = label;
}
