#pragma once
// A grid table over a selection of tuples: one row per tuple in the
// selection's tuple order, one column per column of its table, values read
// and formatted on demand. It lets any GL grid show a database table; the
// table view keeps its own richer model.

#include "CsmSelection.h"
#include "RefCount.h"
#include "wxGLGridTableBase.h"

#include <string>
#include <vector>

class SelectionGridTable : public wxGLGridTableBase {
public:
    /// Shows `selection` (held by reference; null shows an empty table).
    /// The rows are the selection's tuples in its tuple order as it is now;
    /// the columns are its table's columns.
    explicit SelectionGridTable(CsmSelection* selection);

    /// Tuples and columns as they were when the table was made.
    int GetNumberRows() override { return static_cast<int>(m_rowids.size()); }
    int GetNumberCols() override { return static_cast<int>(m_columns.size()); }
    /// The tuple's value as text ("" outside the table, for a missing row
    /// or a NULL).
    std::string GetValue(int row, int col) override;
    /// Does nothing: a selection is read-only.
    void SetValue(int row, int col, const std::string& value) override;
    /// Whether the value reads as empty.
    bool IsEmptyCell(int row, int col) override;
    /// The column's name.
    std::string GetColLabelValue(int col) override;

    /// The SQLite rowid shown in `row` (-1 outside the table).
    int RowidAt(int row) const;

private:
    // Qualified: inside a wxObject, plain "Ref" names wxObject::Ref.
    ::Ref<CsmSelection> m_selection;
    std::vector<int> m_rowids;
    std::vector<std::string> m_columns;
};
