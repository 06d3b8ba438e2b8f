#pragma once
// The data source of a table view's grid: the tuples of one hierarchy as rows
// (in display order) and the columns of their table as grid columns. Label
// clicks sort and group the rows (ToggleSortColumn); the optimizing pass
// (SetOptimized) clusters every column's values in display order, so that a
// column whose rows are compressed below a pixel can be drawn one bar per
// cluster instead of one per row. A sorted column is drawn from its sort
// tree, so the pass leaves it out; a click that moves no row keeps the
// clusterings made for that order.
//
// A label click can leave the pass pending (ToggleSortColumn's deferPass):
// the sorted rows are then shown at once, drawn row by row in the columns not
// yet clustered, and OptimizeNextColumn clusters one column a call (the table
// view calls it from its idle events). The clusterings are made from column
// codes kept per table (ColumnCodes): the values, their equality and their
// place in the column's range do not depend on the rows' order, so a new
// order only walks the rows once per column before merging.
//
// The table keeps its own tree: a dropped hierarchy is shown through a
// private tree built from a copy of its root selection's tuples, so sorting
// here never reorders the database's full-table selection, nor truncates or
// re-clusters a tree another view shows.

#include "AttrValue.h"
#include "ColumnCodes.h"
#include "CushionTree.h"
#include "Progress.h"
#include "RefCount.h"
#include "TreeData.h"
#include "wxGLGridTableBase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CsmSelection;

/// The clustering of one column: the sort level it stands for and its tree.
struct ColumnClusterEntry {
    /// 1-based position in the sort stack (m_sortLevels); 0 for a value
    /// clustering of the optimizing pass; -1 for "no entry".
    int level = -1;
    /// 1 ascending, 2 descending (m_sortLevels); 0 otherwise.
    int order = 0;
    /// The column's clustering (owned), or null.
    std::shared_ptr<CushionTree> cushions;
};

class CTableData : public wxGLGridTableBase {
public:
    CTableData() = default;
    ~CTableData() override;

    // ---- table ----

    int GetNumberRows() override { return m_numRows; }
    int GetNumberCols() override { return m_numCols; }
    /// Always true: the values are not stored here.
    bool IsEmptyCell(int row, int col) override;
    /// The value of row's tuple in column col, formatted as text ("" outside
    /// the table or without data).
    std::string GetValue(int row, int col) override;
    /// Does nothing: the view is read-only.
    void SetValue(int row, int col, const std::string& value) override;
    /// The column's name ("" outside the table).
    std::string GetColLabelValue(int col) override;
    /// Empties m_rowTuples and m_columnNames and deletes every row and column.
    void Clear() override;
    /// Shape changes: adjust the counts and tell the grid; false (nothing
    /// changes) without a grid.
    bool InsertRows(size_t pos = 0, size_t numRows = 1) override;
    bool AppendRows(size_t numRows = 1) override;
    bool DeleteRows(size_t pos = 0, size_t numRows = 1) override;
    bool InsertCols(size_t pos = 0, size_t numCols = 1) override;
    bool AppendCols(size_t numCols = 1) override;
    bool DeleteCols(size_t pos = 0, size_t numCols = 1) override;

    // ---- own operations ----

    /// The typed value of a cell (empty outside the table or without data).
    AttrValue GetAttrValue(int row, int col) const;
    /// Pointer to the cached typed value of a cell, owned by the table's row
    /// cache (valid while the database lives); null outside the table or
    /// for a missing row. Cheaper than GetAttrValue for drawing.
    const AttrValue* GetAttrValuePtr(int row, int col) const;
    /// Shows the tuples of tree's root selection (null: shows nothing). The
    /// table works on a private tree over a copy of those tuples; tree
    /// itself is neither kept nor changed. Sort levels and value clusterings
    /// are dropped; the optimizing pass runs again when it is on.
    void SetTreeData(TreeData* tree);
    /// A label click on column col: cycles its order ascending, descending,
    /// none. add (Shift held) keeps the other sort levels as outer groups
    /// (clicking a column already in the stack drops it and every level
    /// under it first); a plain click drops every other level. Columns
    /// outside the table are ignored. With deferPass the optimizing pass
    /// that follows is only made pending (IsOptimizePending): the value
    /// clusterings a row move outdates are dropped at once, and
    /// OptimizeNextColumn makes them again.
    void ToggleSortColumn(int col, bool add, bool deferPass = false);
    /// True while a deferred optimizing pass has columns left to cluster.
    bool IsOptimizePending() const { return m_pendingColumn >= 0; }
    /// Clusters the next column the pending pass has left (posting "Optimizing
    /// column %d of %d..." on the status line, without the progress callback,
    /// which may open a modal dialog); returns whether columns remain. At the
    /// end the status line is cleared and the grid told that the picture
    /// changed. Does nothing and returns false when no pass is pending.
    bool OptimizeNextColumn();
    /// Switches the optimizing pass on (computing it now for every column
    /// that is not sorted) or off (dropping the value clusterings). Switching
    /// to the current state does nothing.
    void SetOptimized(bool on);
    bool GetOptimized() const { return m_optimizeWanted; }
    /// Who watches the optimizing passes (not owned; null: nobody, the status
    /// line still shows "Optimizing column %d of %d..."). A pass reports
    /// report(c, count) before column c is clustered and report(count, count)
    /// at the end; a report answering false cancels the pass: the columns not
    /// yet clustered keep no entry and are drawn row by row. The watcher
    /// must outlive the table or be unset first.
    void SetOptimizeProgress(Progress* progress) { m_progress = progress; }

    /// The sort entry of col, or the empty entry.
    ColumnClusterEntry GetSortEntry(int col) const;
    /// The sort entry of col if any, else its value clustering, else empty.
    ColumnClusterEntry GetClusterEntry(int col) const;
    /// Number of sorted columns.
    int GetSortLevelCount() const { return static_cast<int>(m_sortLevels.size()); }

    /// The private tree (null before data is set). Not counted for the caller.
    TreeData* GetTreeData() const { return m_tree.get(); }
    /// The selection of the private tree's root (values are read through
    /// it); null without data.
    CsmSelection* GetTableSelection() const { return m_selection; }
    /// Tuple identifier (rowid) of each grid row, in display order.
    const std::vector<int>& GetRowTuples() const { return m_rowTuples; }
    const std::vector<std::string>& GetColumnNames() const { return m_columnNames; }
    /// Heap bytes the table holds of its own: row order, private tree
    /// selections and nodes of the sort levels, clusterings (not the
    /// database's row cache).
    size_t memoryBytes() const;

private:
    /// The optimizing pass after the rows changed: the value clusterings are
    /// made again, except those still valid when rowsInPlace (no row moved).
    void runOptimizeAgain(bool rowsInPlace = false);
    /// Makes the value clustering of every column that has none and is not
    /// sorted, with progress, until cancelled.
    void optimizeColumns();
    /// Makes column c's value clustering unless it is sorted (then it has
    /// none) or already has one.
    void clusterColumn(int c);
    void dropEntries();
    void pictureChanged();

    int m_numRows = 0;
    int m_numCols = 0;
    CsmSelection* m_selection = nullptr; // root selection of m_tree
    ::Ref<TreeData> m_tree;
    std::vector<int> m_rowTuples;
    std::vector<std::string> m_columnNames;
    std::vector<int> m_columnIndex; // per grid column: index in the row cache
    std::map<int, ColumnClusterEntry> m_sortLevels;
    std::map<int, ColumnClusterEntry> m_valueClusters;
    bool m_optimizeWanted = true;
    Progress* m_progress = nullptr;
    // Per grid column: its values coded once per table (empty until the
    // first clustering of the column, or when the column cannot be coded;
    // m_codesTried then says it was tried).
    std::vector<ColumnCodes> m_codes;
    std::vector<char> m_codesTried;
    // The next column of a deferred pass, -1 when none is pending.
    int m_pendingColumn = -1;
};
