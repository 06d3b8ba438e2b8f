// The table view's model without a display: sorting and grouping by label
// clicks, the view's own tree, and the optimizing pass.

#include "CTableData.h"
#include "CsmSelection.h"
#include "Progress.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"
#include "TableCellRender.h"
#include "TableJobs.h"
#include "TestFiles.h"
#include "TreeData.h"
#include "TreeNode.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class TableDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // rowid: g  v   s
        //   1    b  3   x
        //   2    a  1   y
        //   3    b  1   z
        //   4    a  2   NULL
        //   5    b  2   x
        const std::string sql =
            "CREATE TABLE t(g TEXT, v INTEGER, s TEXT);"
            "INSERT INTO t VALUES('b',3,'x'),('a',1,'y'),('b',1,'z'),('a',2,NULL),('b',2,'x');";
        const std::string path = tmp.path("t.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        SqlDatabase* loaded = openDatabase(path);
        ASSERT_NE(loaded, nullptr);
        table = loaded->getTable("t");
        ASSERT_NE(table, nullptr);
        // A dropped tree as the database view makes it: root plus tuple nodes.
        dropped = ::Ref<TreeData>(new TreeData(table));
        dropped->expandTuples();
        data.SetOptimized(false);
        data.SetTreeData(dropped.get());
    }
    void TearDown() override {
        data.SetTreeData(nullptr);
        dropped = nullptr;
        unloadAllDatabases();
    }
    std::vector<int> rows() const { return data.GetRowTuples(); }

    testfiles::TempDir tmp;
    CsmSelection* table = nullptr;
    ::Ref<TreeData> dropped;
    CTableData data;
};

TEST(TableCellRenderTest, CloneMakesANewRendererOfTheSameKind) {
    const wxGLGridCellRendererPtr renderer(new TableCellRender);
    const wxGLGridCellRendererPtr clone = renderer->Clone();
    EXPECT_NE(clone.get(), renderer.get());
    EXPECT_NE(dynamic_cast<TableCellRender*>(clone.get()), nullptr);
    EXPECT_EQ(renderer->GetRefCount(), 1);
    EXPECT_EQ(clone->GetRefCount(), 1);
}

TEST_F(TableDataTest, ShowsTuplesAsTextAndColumnsByName) {
    EXPECT_EQ(data.GetNumberRows(), 5);
    EXPECT_EQ(data.GetNumberCols(), 3);
    EXPECT_EQ(data.GetColLabelValue(1), "v");
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(data.GetValue(0, 1), "3");
    EXPECT_EQ(data.GetValue(1, 0), "a");
    EXPECT_EQ(data.GetValue(3, 2), ""); // NULL
    EXPECT_EQ(data.GetValue(9, 0), "");
    EXPECT_EQ(data.GetValue(0, -1), "");
}

TEST_F(TableDataTest, SameLabelThreeTimesSortsUpDownThenRestores) {
    data.ToggleSortColumn(1, false);
    EXPECT_EQ(rows(), (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_EQ(data.GetSortEntry(1).level, 1);
    EXPECT_EQ(data.GetSortEntry(1).order, 1);
    ASSERT_TRUE(data.GetSortEntry(1).cushions);
    EXPECT_EQ(data.GetSortEntry(1).cushions->root.count(), 5);
    data.ToggleSortColumn(1, false);
    EXPECT_EQ(rows(), (std::vector<int>{1, 4, 5, 2, 3}));
    EXPECT_EQ(data.GetSortEntry(1).order, 2);
    data.ToggleSortColumn(1, false);
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(data.GetSortEntry(1).level, -1);
    EXPECT_EQ(data.GetSortLevelCount(), 0);
}

TEST_F(TableDataTest, ShiftClickAddsLevelsAndReclickingAnOuterLevelDropsThoseUnderIt) {
    data.ToggleSortColumn(0, false); // g ascending
    data.ToggleSortColumn(1, true);  // v ascending inside each g
    EXPECT_EQ(rows(), (std::vector<int>{2, 4, 3, 5, 1}));
    EXPECT_EQ(data.GetSortEntry(0).level, 1);
    EXPECT_EQ(data.GetSortEntry(1).level, 2);
    // Shift+click on g again: both levels go, g is sorted again (descending,
    // the next order of its cycle) at level 1.
    data.ToggleSortColumn(0, true);
    EXPECT_EQ(data.GetSortLevelCount(), 1);
    EXPECT_EQ(data.GetSortEntry(0).level, 1);
    EXPECT_EQ(data.GetSortEntry(0).order, 2);
    EXPECT_EQ(data.GetSortEntry(1).level, -1);
    EXPECT_EQ(data.GetValue(0, 0), "b");
    EXPECT_EQ(data.GetValue(4, 0), "a");
    // A plain click on another column removes every other level.
    data.ToggleSortColumn(0, false); // g: next is none
    data.ToggleSortColumn(1, false);
    data.ToggleSortColumn(2, false);
    EXPECT_EQ(data.GetSortLevelCount(), 1);
    EXPECT_EQ(data.GetSortEntry(1).level, -1);
    EXPECT_EQ(data.GetSortEntry(2).level, 1);
    EXPECT_EQ(rows().front(), 4); // the missing value comes first
}

TEST_F(TableDataTest, ClicksOutsideTheColumnsAreIgnored) {
    data.ToggleSortColumn(-1, false);
    data.ToggleSortColumn(3, true);
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(data.GetSortLevelCount(), 0);
}

TEST_F(TableDataTest, SortingNeverChangesTheDroppedTreeNorTheTableSelection) {
    int inner = 0, leaves = 0;
    dropped->countNodes(inner, leaves);
    const std::vector<int> tableOrder = table->order();
    data.ToggleSortColumn(1, false);
    data.ToggleSortColumn(0, true);
    EXPECT_EQ(table->order(), tableOrder);
    EXPECT_EQ(table->tupleAt(0), 1);
    int inner2 = 0, leaves2 = 0;
    dropped->countNodes(inner2, leaves2);
    EXPECT_EQ(inner2, inner);
    EXPECT_EQ(leaves2, leaves);
    EXPECT_EQ(dropped->getRoot()->childCount(), 5);
    EXPECT_NE(data.GetTableSelection(), table);
}

TEST_F(TableDataTest, OptimizingPassClustersEveryColumnOnceAndShowsProgress) {
    std::vector<std::pair<int, int>> calls;
    ProgressFunction progress([&](int c, int n) {
        calls.emplace_back(c, n);
        return true;
    });
    data.SetOptimizeProgress(&progress);
    data.SetOptimized(true);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(data.GetClusterEntry(c).level, 0) << c;
        EXPECT_EQ(data.GetClusterEntry(c).cushions->root.count(), 5);
    }
    const CushionTree* first = data.GetClusterEntry(1).cushions.get();
    data.SetOptimized(true); // already on: nothing is computed
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(data.GetClusterEntry(1).cushions.get(), first);
    // A sorted column shows its sort tree; a label click runs the pass again.
    data.ToggleSortColumn(1, false);
    EXPECT_EQ(data.GetClusterEntry(1).level, 1);
    EXPECT_EQ(calls.size(), 8u);
    data.SetOptimized(false);
    EXPECT_EQ(data.GetClusterEntry(0).level, -1);
    EXPECT_EQ(data.GetClusterEntry(1).level, 1);
}

TEST_F(TableDataTest, OptimizingPassPostsItsStatusAndCanBeCancelled) {
    std::vector<std::string> messages;
    StatusSink old = setStatusSink([&](const std::string& m) { messages.push_back(m); });
    ProgressFunction cancelAtSecond([](int c, int) { return c < 1; });
    data.SetOptimizeProgress(&cancelAtSecond);
    data.SetOptimized(true);
    setStatusSink(old);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Optimizing column 0 of 3...");
    EXPECT_EQ(messages.back(), "");
    EXPECT_EQ(data.GetClusterEntry(0).level, 0);
    // Cancelled before column 1: those columns are drawn row by row.
    EXPECT_EQ(data.GetClusterEntry(1).level, -1);
    EXPECT_EQ(data.GetClusterEntry(2).level, -1);
}

TEST_F(TableDataTest, ANewTreeDropsSortLevelsAndKeepsNothingOfTheOld) {
    data.ToggleSortColumn(1, false);
    data.SetTreeData(dropped.get());
    EXPECT_EQ(data.GetSortLevelCount(), 0);
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3, 4, 5}));
    data.SetTreeData(nullptr);
    EXPECT_EQ(data.GetNumberRows(), 0);
    EXPECT_EQ(data.GetNumberCols(), 0);
    EXPECT_EQ(data.GetValue(0, 0), "");
}

// The value clusterings hang on the row order: a click that moves no row
// keeps them, one that moves rows makes them again, and a sorted column has
// none of its own (its sort tree is what is drawn).
TEST_F(TableDataTest, LabelClicksKeepValueClusteringsWhileNoRowMoves) {
    // k and m already ascend in rowid order (m with a tie); w does not.
    const std::string path = tmp.path("u.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE u(k INTEGER, m INTEGER, w INTEGER);"
                           "INSERT INTO u VALUES(1,10,5),(2,20,3),(3,20,9),(4,30,1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    SqlDatabase* loaded = openDatabase(path);
    ASSERT_NE(loaded, nullptr);
    ::Ref<TreeData> tree(new TreeData(loaded->getTable("u")));
    CTableData view;
    view.SetTreeData(tree.get()); // the pass is on
    int progress = 0;
    ProgressFunction counting([&](int, int) {
        ++progress;
        return true;
    });
    view.SetOptimizeProgress(&counting);
    const ColumnClusterEntry w = view.GetClusterEntry(2);
    ASSERT_EQ(w.level, 0);

    view.ToggleSortColumn(0, false); // k ascending: every row stays
    EXPECT_EQ(view.GetRowTuples(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(progress, 4); // the pass still reports every column
    EXPECT_EQ(view.GetClusterEntry(2).cushions, w.cushions);
    EXPECT_EQ(view.GetClusterEntry(0).level, 1);

    view.ToggleSortColumn(1, false); // m ascending: still in place, k unsorted
    EXPECT_EQ(view.GetClusterEntry(2).cushions, w.cushions);
    ASSERT_EQ(view.GetClusterEntry(0).level, 0); // made now, for this order
    EXPECT_EQ(view.GetClusterEntry(0).cushions->leafCount, 4);

    view.ToggleSortColumn(1, false); // m descending: rows move
    EXPECT_EQ(view.GetRowTuples(), (std::vector<int>{4, 2, 3, 1}));
    const ColumnClusterEntry moved = view.GetClusterEntry(2);
    ASSERT_EQ(moved.level, 0);
    EXPECT_NE(moved.cushions, w.cushions);
    // w in the new order: 1, 3, 9, 5 over the range 1 .. 9.
    ASSERT_EQ(moved.cushions->leafCount, 4);
    EXPECT_FLOAT_EQ(moved.cushions->cluster(1).mean, 2.0f / 8);
    EXPECT_FLOAT_EQ(moved.cushions->cluster(3).mean, 4.0f / 8);
    view.SetTreeData(nullptr);
}

} // namespace

namespace {

// The optimizing pass as a job: on two threads it makes, column by column,
// the trees one thread makes (and the table's own pass keeps), though the
// two threads merge the columns in another order (the most leaves first); a
// progress answering false stops it, as a cancelled view's work.
TEST(TablePassJobTest, TwoThreadsMakeTheTreesOfOneAndAStopEndsIt) {
    testfiles::TempDir dir;
    const std::string path = dir.path("p.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Many distinct values (long merges), runs, NULLs and texts.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE p(a INTEGER, b REAL, c TEXT, d INTEGER);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 30000) INSERT INTO p SELECT (i * 7919) % 10007, "
                           "(i * 104729) % 30011 / 7.0, 'k' || (i % 97), "
                           "CASE WHEN i % 13 = 0 THEN NULL ELSE i / 50 END FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    SqlDatabase* loaded = openDatabase(path);
    ASSERT_NE(loaded, nullptr);
    CsmSelection* table = loaded->getTable("p");
    ::Ref<TreeData> tree(new TreeData(table));
    CTableData shown;
    shown.SetTreeData(tree.get()); // the pass, on this thread

    auto makeJob = [&](int threads) {
        TablePassJob job;
        job.order = std::make_shared<std::vector<int>>(shown.GetRowTuples());
        job.names = shown.GetColumnNames();
        job.columns = {0, 1, 2, 3};
        job.codes.resize(job.names.size());
        job.rows = table;
        EXPECT_TRUE(job.NeedsRows());
        job.threads = threads;
        return job;
    };
    TablePassJob one = makeJob(1), two = makeJob(2);
    ASSERT_TRUE(one.Run(nullptr));
    int reports = 0;
    ProgressFunction counting([&](int done, int steps) {
        EXPECT_LE(done, steps);
        ++reports;
        return true;
    });
    ASSERT_TRUE(two.Run(&counting));
    EXPECT_GT(reports, 0);
    EXPECT_FALSE(two.NeedsRows()) << "every column coded now";
    for (size_t i = 0; i < 4; ++i) {
        const std::vector<CushionCluster>& x = two.trees[i]->allClusters();
        const std::vector<CushionCluster>& y = one.trees[i]->allClusters();
        const std::vector<CushionCluster>& z =
            shown.GetClusterEntry(static_cast<int>(i)).cushions->allClusters();
        ASSERT_EQ(x.size(), y.size()) << i;
        ASSERT_EQ(z.size(), y.size()) << i;
        for (size_t k = 0; k < x.size(); ++k)
            ASSERT_TRUE(x[k].first == y[k].first && x[k].last == y[k].last &&
                        x[k].mean == y[k].mean && x[k].spread == y[k].spread &&
                        x[k].left == y[k].left && x[k].right == y[k].right &&
                        z[k].mean == y[k].mean && z[k].left == y[k].left)
                << "column " << i << " cluster " << k;
    }

    TablePassJob stopped = makeJob(2);
    stopped.codes = two.codes; // coded: the stop falls in the merges
    int answered = 0;
    ProgressFunction stopAtThird([&](int, int) { return ++answered < 3; });
    EXPECT_FALSE(stopped.Run(&stopAtThird));

    // A work asked to stop while the columns are read and coded (as a view
    // closed during its pass) ends without codes: a column cut short is
    // coded again next time, never taken for one that cannot be coded.
    struct Stopping : Progress {
        bool report(int, int) override { return true; }
        bool stopRequested() const override { return true; }
    } stopping;
    TablePassJob cut = makeJob(1);
    {
        StopScope scope(&stopping);
        EXPECT_FALSE(cut.Run(nullptr));
        ColumnCodes codes;
        EXPECT_FALSE(codes.Build(table, *cut.order, "a"));
        EXPECT_FALSE(codes.IsValid());
    }
    for (size_t c = 0; c < cut.codes.size(); ++c)
        EXPECT_FALSE(cut.codes[c]) << "column " << c;
    EXPECT_TRUE(cut.Run(nullptr));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cut.trees[i]->allClusters().size(), one.trees[i]->allClusters().size()) << i;
    shown.SetTreeData(nullptr);
    tree = nullptr;
    unloadAllDatabases();
}

} // namespace

namespace {

// A large table's cells are read column by column: LoadColumns loads every
// column with one scan, and the cells then come from the loaded columns, not
// from a store of whole rows fetched one query each (which would double the
// memory a fitted view of millions of rows holds). NULL cells stay empty
// values; cells outside the table stay null.
TEST(TableDataColumnsTest, ALargeTablesCellsComeFromItsLoadedColumns) {
    testfiles::TempDir dir;
    const std::string path = dir.path("big.db");
    const int n = CTableData::LoadColumnsFrom + 1000;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TABLE big(a INTEGER, b TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < " +
                            std::to_string(n) +
                            ") INSERT INTO big SELECT CASE WHEN i % 7 = 0 THEN NULL ELSE i * 3 "
                            "END, 'w' || (i % 5) FROM n;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    SqlDatabase* loaded = openDatabase(path);
    ASSERT_NE(loaded, nullptr);
    ::Ref<TreeData> tree(new TreeData(loaded->getTable("big")));
    CTableData shown;
    shown.SetOptimized(false);
    shown.SetTreeData(tree.get());
    ASSERT_EQ(shown.GetNumberRows(), n);

    RowCache& cache = loaded->tableHandle("big")->cache();
    shown.LoadColumns();
    EXPECT_TRUE(cache.columnLoaded(0));
    EXPECT_TRUE(cache.columnLoaded(1));
    const size_t before = cache.memoryBytes();
    for (int row = 0; row < n; ++row) {
        const int rowid = shown.GetRowTuples()[static_cast<size_t>(row)];
        const AttrValue* a = shown.GetAttrValuePtr(row, 0);
        const AttrValue* b = shown.GetAttrValuePtr(row, 1);
        ASSERT_NE(a, nullptr) << "row " << row;
        ASSERT_NE(b, nullptr) << "row " << row;
        if (rowid % 7 == 0)
            EXPECT_TRUE(a->isEmpty()) << "row " << row;
        else
            EXPECT_EQ(a->format(), std::to_string(rowid * 3)) << "row " << row;
        EXPECT_EQ(b->format(), "w" + std::to_string(rowid % 5)) << "row " << row;
    }
    EXPECT_EQ(cache.memoryBytes(), before) << "cells fetched rows of their own";
    EXPECT_EQ(shown.GetAttrValuePtr(n, 0), nullptr);
    EXPECT_EQ(shown.GetAttrValuePtr(0, 2), nullptr);
    shown.SetTreeData(nullptr);
    tree = nullptr;
    unloadAllDatabases();
}

} // namespace
