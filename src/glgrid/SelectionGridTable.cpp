/*
 * Copies the selection's tuple rowids and column names once, when the table is made, then answers
 * each cell by looking up the stored rowid and formatting the selection's value for that column
 * into a stack buffer. Every accessor range-checks first, returning "" or -1 outside that copy.
 */
#include "SelectionGridTable.h"

SelectionGridTable::SelectionGridTable(CsmSelection* selection) : m_selection(selection) {
    if (!selection) return;
    m_columns = selection->columnNames();
    m_rowids.reserve(static_cast<size_t>(selection->size()));
    for (int i = 0; i < selection->size(); ++i)
        m_rowids.push_back(selection->tupleAt(i));
}

int SelectionGridTable::RowidAt(int row) const {
    // The negative check comes first, so the size_t cast only ever sees a non-negative row.
    if (row < 0 || static_cast<size_t>(row) >= m_rowids.size()) return -1;
    return m_rowids[static_cast<size_t>(row)];
}

std::string SelectionGridTable::GetValue(int row, int col) {
    const int rowid = RowidAt(row);
    // An empty string here is also what IsEmptyCell reports as empty.
    if (rowid < 0 || col < 0 || static_cast<size_t>(col) >= m_columns.size() || !m_selection)
        return std::string();
    char buf[256];
    return m_selection->value(rowid, m_columns[static_cast<size_t>(col)]).formatTo(buf, sizeof buf);
}

void SelectionGridTable::SetValue(int, int, const std::string&) {}

bool SelectionGridTable::IsEmptyCell(int row, int col) {
    return GetValue(row, col).empty();
}

std::string SelectionGridTable::GetColLabelValue(int col) {
    if (col < 0 || static_cast<size_t>(col) >= m_columns.size()) return std::string();
    return m_columns[static_cast<size_t>(col)];
}
