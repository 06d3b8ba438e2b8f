#pragma once
// The two long pieces of a table view's work, each a job that owns what it
// reads and writes, so that it can run on a worker thread while the GUI
// thread keeps drawing the view as it was:
// - TableSortJob: a label click's sort. It gets a private copy of the rows'
//   selection and the sort levels (outer first, the clicked one last), makes
//   a new tree from them, the new row order and the clicked level's sort
//   tree. It reads the table's rows.
// - TablePassJob: the optimizing pass. It gets the row order and the column
//   codes (both shared and never changed), codes the columns that lack codes
//   and reads the values of columns that cannot be coded (both read the
//   table's rows, through the view's selection, which nobody changes; the
//   columns still to read are loaded together, with one scan), then builds
//   and merges one cushion tree per column, on several threads at once:
//   every tree is built first, then merged, the most leaves first.
// Whoever runs a job gives it a Progress: a report answering false stops it
// within a few milliseconds, and a stopped job's results are not to be used
// (apart from the codes it finished, which do not depend on the order).
// While a job reads rows, the caller holds the table (TableWork).

#include "ColumnCodes.h"
#include "CushionTree.h"
#include "RefCount.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CsmSelection;
class Progress;
class TreeData;

struct TableSortJob {
    // ---- given ----
    /// The rows to sort (a private copy: the job sorts and groups it).
    ::Ref<CsmSelection> rows;
    /// The sort levels, outer first: column name and order (1 ascending, 2
    /// descending). The last one is the clicked column; its order may be 0
    /// (the click took it out of the sort): the rows of each group of the
    /// levels above go back to their unsorted order.
    std::vector<std::pair<std::string, int>> levels;
    /// The order shown before (to tell whether any row moved); may be null.
    std::shared_ptr<const std::vector<int>> oldOrder;

    // ---- made ----
    /// The new private tree: one level of groups per sorted level.
    ::Ref<TreeData> tree;
    /// The new row order (rowids in display order).
    std::shared_ptr<std::vector<int>> order;
    /// The clicked level's sort tree, merged; null when its order is 0.
    std::shared_ptr<CushionTree> cushions;
    /// Whether any row changed place against oldOrder.
    bool rowsMoved = true;

    /// Makes the tree, order and sort tree; false when stopped (progress
    /// reports the levels done) or when there are no rows.
    bool Run(Progress* progress);
};

struct TablePassJob {
    // ---- given ----
    /// The rows in display order.
    std::shared_ptr<const std::vector<int>> order;
    /// Every grid column's name.
    std::vector<std::string> names;
    /// The grid columns to cluster, ascending.
    std::vector<int> columns;
    /// Per grid column: its codes, or null when not tried yet (the job codes
    /// it and puts the new codes here).
    std::vector<std::shared_ptr<const ColumnCodes>> codes;
    /// The rows' selection, needed only when NeedsRows(); only read (the
    /// view's own, never changed once made).
    ::Ref<CsmSelection> rows;
    /// Threads that build and merge trees at once (at least 1). With more
    /// than one, every tree is built before the first merge (all their
    /// leaves are held at once); with one, each column is built and merged
    /// in turn.
    int threads = 1;

    // ---- made ----
    /// Per entry of columns: its merged cushion tree.
    std::vector<std::shared_ptr<CushionTree>> trees;

    /// Whether some column to cluster must read the table's rows (codes not
    /// tried yet, or a column that cannot be coded).
    bool NeedsRows() const;
    /// Clusters the columns; the progress gets report(columns done, n) from
    /// the calling thread only, often, and report(n, n) at the end. False
    /// when stopped.
    bool Run(Progress* progress);
};
