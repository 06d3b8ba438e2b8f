#pragma once
// The database view: one row per table of every loaded database, with the
// database's file name, the table name, its number of tuples and of columns.
// A left click on a filled row starts dragging that table's tuples as a tree
// (root plus one node per tuple) to a table view or a graphical view.
//
// There is one database view, created hidden by the main frame at start-up and
// destroyed only by the main frame's close handler: closing it with its close
// box only hides it. GUI thread only.

#include "AppMDIChild.h"
#include "DnDSelectionSource.h"
#include "RefCount.h"

#include <map>

class AppMainFrame;
class CsmSelection;
class TreeData;
class wxGrid;
class wxGridEvent;

class DatabaseUI : public AppMDIChild, public DnDSelectionSource {
public:
    /// Rows the grid always has, filled or not; it grows when more tables are
    /// loaded so that every table gets a row.
    static constexpr int kMinimumRows = 100;

    /// Creates the view as a child of parent with default position and size
    /// (it takes a view number like every child window), builds the grid and
    /// leaves the window hidden and empty: call refresh() before showing it.
    explicit DatabaseUI(AppMainFrame* parent);
    ~DatabaseUI() override;

    /// Rebuilds the rows and the title from the database registry: databases
    /// in ascending file-name order, each with its tables in ascending name
    /// order. The title is "Database: %d tables" with the number of rows, or
    /// "Database: <no tables>" when none is loaded. Creates each table's full
    /// selection on first use.
    void refresh();

    /// The tree to drag for the row last clicked: a new tree (the caller owns
    /// it) of the row's table selection, its root alone; null when no row is
    /// being dragged or the row is not filled. A drop onto a view that shows
    /// tuple nodes makes one node per tuple first (TupleNodesOnDrop).
    ::Ref<TreeData> GetDragData() override;
    bool TupleNodesOnDrop() const override { return true; }

    /// The grid of rows, a child window owned by the view (for tests and the
    /// main frame's layout).
    wxGrid* grid() const { return m_grid; }

    /// The row whose table is being dragged: -2 before the first click, -1
    /// when no drag is in progress.
    int dragRow() const { return m_dragRow; }
    /// Sets the drag row, as a click does before asking GetDragData.
    void setDragRow(int row) { m_dragRow = row; }

    /// The number of filled rows (tables listed) after the last refresh().
    int filledRows() const { return static_cast<int>(m_rowTables.size()); }
    /// The full selection shown in a row, or null for a row that is not filled.
    /// The database holds the selection; the view keeps a count of its own.
    CsmSelection* rowTable(int row) const;

private:
    void OnClose(wxCloseEvent& event);
    void OnCellLeftClick(wxGridEvent& event);
    void OnSelectCell(wxGridEvent& event);

    wxGrid* m_grid = nullptr;
    int m_dragRow = -2;
    std::map<int, ::Ref<CsmSelection>> m_rowTables;
};
