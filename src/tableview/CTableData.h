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
// Where the work runs. Without background work (the default: tests, batch
// use) every call does its work before it returns. With SetBackground on (a
// table view on screen) the label click's sort and the optimizing pass run
// on a worker thread (BackgroundWork), each as a job (TableSortJob,
// TablePassJob) that owns everything it reads and writes until it ends:
// - the sort works on a private copy of the rows' selection, builds a new
//   private tree (the outer sort levels made again, then the new one), a new
//   row order and the new level's sort tree; the view's tree, order and
//   clusterings are not touched until the job's end reaches the GUI thread,
//   which puts the new ones in place (a cancelled sort changes nothing);
// - the pass reads the row order (shared, never changed once made: a new
//   order is a new vector) and the column codes (shared, immutable once
//   built), builds the codes a column lacks reading the view's selection
//   (shared: never changed once made, a sort makes a new one; only read on
//   either thread), and builds new cushion trees; the GUI thread puts them
//   in place at the end (a cancelled pass adds no clustering).
// Reading the table's rows (a sort, building codes) holds the table
// (TableWork, SqlTable::busy): the view then draws no cell and refuses
// commands that read rows. A pass whose columns are all coded reads no row,
// so the sorted rows stay drawable while their clusters are made.
// A click while a sort runs waits for it and then applies; a click while a
// pass runs cancels the pass first. New data, a closed file or the table
// going away cancel the work and wait for its thread.
//
// The clusterings are made from column codes kept per table (ColumnCodes):
// the values, their equality and their place in the column's range do not
// depend on the rows' order, so a new order only walks the rows once per
// column before merging.
//
// The table keeps its own tree: a dropped hierarchy is shown through a
// private tree built from a copy of its root selection's tuples, so sorting
// here never reorders the database's full-table selection, nor truncates or
// re-clusters a tree another view shows.

#include "AttrValue.h"
#include "BackgroundWork.h"
#include "ColumnCodes.h"
#include "CushionTree.h"
#include "Progress.h"
#include "RefCount.h"
#include "TreeData.h"
#include "wxGLGridTableBase.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CsmSelection;
class SqlTable;
struct TableSortJob;
struct TablePassJob;

/// The clustering of one column: the sort level it stands for and its tree.
struct ColumnClusterEntry {
    /// 1-based position in the sort stack (m_sortLevels); 0 for a value
    /// clustering of the optimizing pass; -1 for "no entry".
    int level = -1;
    /// 1 ascending, 2 descending (m_sortLevels); 0 otherwise.
    int order = 0;
    /// The column's clustering (shared, never changed once made), or null.
    std::shared_ptr<const CushionTree> cushions;
};

class CTableData : public wxGLGridTableBase {
public:
    CTableData();
    /// Cancels running work and waits for its thread.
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
    /// Empties the row order and the column names and deletes every row and
    /// column.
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
    /// Loads every column of a table of many rows into the table's row cache
    /// with one scan (GUI thread, table not busy): the ranges of the bars and
    /// the cells of a fitted view then read loaded columns instead of one
    /// scan per column or one query per row. Nothing for a small table.
    void LoadColumns();
    /// Tables from this many rows get their columns loaded by LoadColumns.
    static constexpr int LoadColumnsFrom = 65536;
    /// From this many rows the background pass merges one column at a time.
    static constexpr size_t OneMergeFrom = 4000000;
    /// Shows the tuples of tree's root selection (null: shows nothing). The
    /// table works on a private tree over a copy of those tuples; tree
    /// itself is neither kept nor changed. Sort levels and value clusterings
    /// are dropped; the optimizing pass runs again when it is on (with
    /// background work: pending, see StartPendingPass). Any running work is
    /// cancelled first.
    void SetTreeData(TreeData* tree);
    /// A label click on column col: cycles its order ascending, descending,
    /// none. add (Shift held) keeps the other sort levels as outer groups
    /// (clicking a column already in the stack drops it and every level
    /// under it first); a plain click drops every other level. Columns
    /// outside the table are ignored. Then the optimizing pass runs again
    /// (keeping the clusterings when no row moved). With background work the
    /// sort starts on a worker and this returns at once: the new order shows
    /// when the sort's end reaches the GUI thread (WorkListener
    /// SortInstalled), and the pass starts from StartPendingPass.
    void ToggleSortColumn(int col, bool add);
    /// Switches the optimizing pass on (computing it for every column that is
    /// not sorted) or off (dropping the value clusterings). Switching to the
    /// current state does nothing. With background work the pass waits for
    /// StartPendingPass.
    void SetOptimized(bool on);
    bool GetOptimized() const { return m_optimizeWanted; }
    /// Who watches the optimizing passes made without background work (not
    /// owned; null: nobody, the status line still shows "Optimizing column
    /// %d of %d..."). A pass reports report(c, count) before column c is
    /// clustered and report(count, count) at the end; a report answering
    /// false cancels the pass: the columns not yet clustered keep no entry
    /// and are drawn row by row. The watcher must outlive the table or be
    /// unset first.
    void SetOptimizeProgress(Progress* progress) { m_progress = progress; }

    // ---- background work ----

    /// What the GUI thread is told about background work.
    enum class WorkEvent {
        /// A sort ended and its rows are in place (the picture changed).
        SortInstalled,
        /// A pass ended and its clusterings are in place.
        PassInstalled,
        /// Work ended without a result (cancelled or failed); nothing changed.
        WorkDropped,
        /// Work started (a sort or a pass).
        WorkStarted,
    };
    /// Turns background work on (listener called on the GUI thread for each
    /// event; may be empty) or off (cancelling any work and waiting for it).
    void SetBackground(bool on, std::function<void(WorkEvent)> listener = {});
    bool IsBackground() const { return m_background; }
    /// Starts the optimizing pass a change left waiting (background work
    /// only; the view calls it once the new rows are on screen). Nothing
    /// when none waits or work runs.
    void StartPendingPass();
    /// True while a pass waits for StartPendingPass.
    bool IsPassPending() const { return m_passPending; }
    /// True while background work runs or clicks wait for it.
    bool IsWorking() const { return (m_work && m_work->running()) || !m_clicks.empty(); }
    /// True while the running work is a sort (false for a pass or none).
    bool IsSorting() const { return IsWorking() && m_workIsSort; }
    /// Asks the running work to stop and drops the clicks waiting for it:
    /// the view stays as it was before that work (GUI thread).
    void CancelWork();
    /// The running (or last) work's progress: its step text and counts.
    const WorkProgress& GetWorkProgress() const;
    /// Whether work on a worker thread holds the shown table (this view's or
    /// another's): the GUI thread must not read its rows meanwhile.
    bool IsTableBusy() const;
    /// Runs on the worker before each sort or pass, which waits for it to
    /// return (it should return soon once the progress is cancelled). Taken
    /// when the work starts; empty normally. Tests hold work back with it.
    static std::function<void(WorkProgress&)>& WorkGate();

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
    const std::vector<int>& GetRowTuples() const { return *m_order; }
    const std::vector<std::string>& GetColumnNames() const { return m_columnNames; }
    /// Heap bytes the table holds of its own: row order, private tree
    /// selections and nodes of the sort levels, clusterings (not the
    /// database's row cache).
    size_t memoryBytes() const;

private:
    /// The optimizing pass after the rows changed: the value clusterings are
    /// made again, except those still valid when rowsInPlace (no row moved).
    /// With background work it is left pending instead.
    void runOptimizeAgain(bool rowsInPlace = false);
    /// The sort job of a click on col (add: Shift held) from the current
    /// levels; also gives the sort levels the click keeps. Null for a column
    /// outside the table.
    std::unique_ptr<TableSortJob> makeSortJob(int col, bool add,
                                              std::map<int, ColumnClusterEntry>& keptLevels);
    void installSort(TableSortJob& job, std::map<int, ColumnClusterEntry> keptLevels);
    /// The pass job over every column that is not sorted and has no
    /// clustering; null when there is nothing to do.
    std::unique_ptr<TablePassJob> makePassJob();
    void installPass(TablePassJob& job, bool completed);
    /// Runs the optimizing pass here, reporting to m_progress.
    void optimizeColumns();
    void startSort(int col, bool add);
    void startPass();
    /// Cancels the running work and waits for its thread (its end is never
    /// installed); clicks waiting are dropped.
    void stopWork();
    void notify(WorkEvent event);
    void dropEntries();
    void pictureChanged();

    int m_numRows = 0;
    int m_numCols = 0;
    CsmSelection* m_selection = nullptr; // root selection of m_tree
    SqlTable* m_table = nullptr;         // m_selection's table
    ::Ref<TreeData> m_tree;
    // The rows' tuple identifiers in display order; shared with a running
    // pass, so a new order is always a new vector.
    std::shared_ptr<const std::vector<int>> m_order;
    std::vector<std::string> m_columnNames;
    std::vector<int> m_columnIndex; // per grid column: index in the row cache
    std::map<int, ColumnClusterEntry> m_sortLevels;
    std::map<int, ColumnClusterEntry> m_valueClusters;
    bool m_optimizeWanted = true;
    Progress* m_progress = nullptr;
    // Per grid column: its values coded once per table (null until the first
    // clustering of the column; codes that are not valid say the column
    // cannot be coded). Shared with a running pass, never changed once made.
    std::vector<std::shared_ptr<const ColumnCodes>> m_codes;

    bool m_background = false;
    bool m_passPending = false;
    bool m_workIsSort = false;
    std::function<void(WorkEvent)> m_listener;
    // Clicks made while a sort ran: (column, Shift held), applied in turn.
    std::deque<std::pair<int, bool>> m_clicks;
    // Last member: destroyed first, so its thread is gone before anything
    // else of the table.
    std::unique_ptr<BackgroundWork> m_work;
};
