// Work asked to stop inside a long step: a column load of the row cache, one
// clustering algorithm over many tuples, the tuple expansion. The step ends
// at its next stop point, and what it leaves behind is usable: the table
// loads and clusters afterwards exactly as if nothing had been stopped.

#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Group.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSortAlgorithm.h"
#include "HierarchyFixture.h"
#include "NodePool.h"
#include "Progress.h"
#include "RowCache.h"
#include "SqlTable.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <thread>

namespace {

constexpr int kRows = 30000;

// Asks to stop from the stopAt-th question on (never with INT_MAX) and
// counts the questions. Questions may come from another thread.
class StopAfter : public Progress {
public:
    explicit StopAfter(int stopAt) : m_stopAt(stopAt) {}
    bool report(int, int) override { return true; }
    bool stopRequested() const override { return ++m_asked >= m_stopAt; }
    int asked() const { return m_asked.load(); }

private:
    int m_stopAt;
    mutable std::atomic<int> m_asked{0};
};

// kRows quotes: 12 categories, 300 names, dates over 40 days, a price of
// many distinct values. `gaps`: rowids 2, 4, 6, ... (the cache cannot read
// such a table in rowid order without its rowids).
std::string quotesSql(bool gaps) {
    return "CREATE TABLE q(category TEXT, name TEXT, date TEXT, price REAL, volume INTEGER);"
           "WITH RECURSIVE r(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM r WHERE i < " +
           std::to_string(kRows - 1) +
           ") INSERT INTO q(rowid, category, name, date, price, volume) SELECT " +
           (gaps ? "2 * i + 2" : "i + 1") +
           ", 'category ' || (i * 7 % 12), 'company ' || (i * 13 % 300), "
           "'2024-03-' || printf('%02d', 1 + i % 28), i * 0.37 + (i % 11) * 1000, i % 97 FROM r;";
}

// Everything a tree shows of itself, as text: labels, sizes and tuples.
void describe(const TreeNode* node, std::string& out) {
    const CsmSelection* s = node->selection();
    out += "(";
    if (s) out += s->label() + ":" + std::to_string(s->size());
    if (!node->hasChildren() && s && s->size() == 1) out += "#" + std::to_string(s->tupleAt(0));
    for (int i = 0; i < node->childCount(); ++i)
        describe(node->child(i), out);
    out += ")";
}

Ref<ClusterAlgorithmStack> marketStack() {
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
    stack->addAlgorithm(new CsmClusterAlgorithm_Group("price", GroupEqualCount, 4));
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
    stack->addAlgorithm(new CsmSortAlgorithm(1, "date"));
    stack->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "date"));
    return stack;
}

std::string built(CsmSelection* table, ClusterAlgorithmStack* stack, Progress* progress,
                  bool* completed = nullptr) {
    Ref<TreeData> tree(new TreeData(table));
    const bool done = stack->apply(tree.get(), progress);
    if (completed) *completed = done;
    std::string out;
    describe(tree->getRoot(), out);
    return out;
}

} // namespace

class StopTest : public HierarchyTest {};

TEST_F(StopTest, AStoppedColumnLoadLeavesTheColumnUnloadedAndLoadsWholeLater) {
    // Loaded alone and together; coded columns (few distinct values) and
    // columns kept as values (too many).
    const std::vector<std::vector<std::string>> loads = {
        {"price"}, {"category"}, {"category", "price", "name", "volume"}};
    for (bool gaps : {false, true}) {
        for (const std::vector<std::string>& names : loads) {
            SCOPED_TRACE(std::string(gaps ? "rowids with gaps, " : "rowids 1..n, ") + names[0] +
                         (names.size() > 1 ? " and more" : ""));
            CsmSelection* q = table(quotesSql(gaps), "q");
            ASSERT_NE(q, nullptr);
            RowCache& cache = q->tableHandle()->cache();
            std::vector<int> columns;
            for (const std::string& n : names)
                columns.push_back(cache.columnIndex(n));
            {
                StopAfter stop(2);
                StopScope scope(&stop);
                EXPECT_FALSE(columns.size() == 1 ? cache.loadColumn(columns[0])
                                                 : cache.loadColumns(columns));
                // Stopped at its second question, a few thousand rows in.
                EXPECT_EQ(stop.asked(), 2);
                for (int c : columns)
                    EXPECT_FALSE(cache.columnLoaded(c)) << names[0];
                // While stopping, a value not in memory is not fetched.
                const long long queries = dataQueryCount();
                int status = 0;
                cache.value(gaps ? 200 : 100, columns[0], &status);
                EXPECT_EQ(status, 1);
                EXPECT_EQ(dataQueryCount(), queries);
            }
            EXPECT_TRUE(columns.size() == 1 ? cache.loadColumn(columns[0])
                                            : cache.loadColumns(columns));
            // Every value as a cache that was never stopped reads it.
            RowCache fresh(q->database()->connection(), "q");
            for (size_t k = 0; k < columns.size(); ++k) {
                EXPECT_TRUE(cache.columnLoaded(columns[k]));
                for (int i = 0; i < kRows; i += 7) {
                    const int rowid = gaps ? 2 * i + 2 : i + 1;
                    int a = -1, b = -1;
                    const AttrValue* got = cache.value(rowid, columns[k], &a);
                    const AttrValue* want = fresh.value(rowid, columns[k], &b);
                    ASSERT_EQ(a, 0);
                    ASSERT_EQ(b, 0);
                    ASSERT_EQ(orderCompare(*got, *want), 0) << names[k] << " of " << rowid;
                }
            }
            unloadAllDatabases();
        }
    }
}

TEST_F(StopTest, AClusteringStoppedAnywhereIsDroppedAndTheNextRunIsWhole) {
    CsmSelection* q = table(quotesSql(false), "q");
    ASSERT_NE(q, nullptr);
    Ref<ClusterAlgorithmStack> stack = marketStack();
    // The columns loaded first: the questions below all come from the
    // clustering and the tuple expansion.
    Ref<TreeData>(new TreeData(q))->preloadColumns(stack->columnsRead());
    StopAfter never(INT_MAX);
    bool completed = false;
    const std::string whole = built(q, stack.get(), &never, &completed);
    ASSERT_TRUE(completed);
    const int questions = never.asked();
    // One algorithm over all tuples asks every few thousand of them.
    ASSERT_GT(questions, 20);

    // Stopped at the first questions (before and inside the first
    // algorithm's passes), at ones in the middle and at the very last.
    for (int stopAt :
         {1, 2, 3, 4, 5, 6, 8, questions / 3, questions / 2, questions - 1, questions}) {
        SCOPED_TRACE("stopped at question " + std::to_string(stopAt));
        StopAfter stop(stopAt);
        built(q, stack.get(), &stop, &completed);
        EXPECT_FALSE(completed);
        // Asked no more once it said stop.
        EXPECT_EQ(stop.asked(), stopAt);
        EXPECT_EQ(built(q, stack.get(), nullptr), whole);
    }
}

// The first algorithm stopped inside its pass over the tuples makes no
// clusters at all (nothing half filled).
TEST_F(StopTest, AnAlgorithmStoppedInsideItsPassMakesNoClusters) {
    CsmSelection* q = table(quotesSql(false), "q");
    ASSERT_NE(q, nullptr);
    q->prepareColumns({"name", "price"});
    struct Case {
        const char* what;
        Ref<CsmClusterAlgorithm> algorithm;
    };
    const Case cases[] = {
        {"distinct texts", new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name")},
        {"equal-count ranges", new CsmClusterAlgorithm_Group("price", GroupEqualCount, 5)},
        {"distinct values", new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "name")},
    };
    // The run asks once as it starts, the read of the column's values every
    // 4096 tuples (7 times), once after it, then the pass every 4096 tuples:
    // stopped in the read, and in the algorithm's own pass.
    for (const Case& c : cases)
        for (int stopAt : {3, 10, 12}) {
            SCOPED_TRACE(std::string(c.what) + ", stopped at question " + std::to_string(stopAt));
            StopAfter stop(stopAt);
            {
                StopScope scope(&stop);
                c.algorithm->run(q);
            }
            EXPECT_EQ(stop.asked(), stopAt);
            EXPECT_EQ(c.algorithm->getClusterCount(), 0);
            // Whole again without the stop.
            c.algorithm->run(q);
            int tuples = 0;
            for (int i = 0; i < c.algorithm->getClusterCount(); ++i)
                tuples += c.algorithm->cluster(i)->size();
            EXPECT_EQ(tuples, kRows);
        }
}

// The stop is asked on the thread of the work, which loads and clusters a
// table the other thread uses again once the work ended.
TEST_F(StopTest, AWorkerStoppedMidwayLeavesTheTableToTheOtherThread) {
    CsmSelection* q = table(quotesSql(false), "q");
    ASSERT_NE(q, nullptr);
    Ref<ClusterAlgorithmStack> stack = marketStack();
    StopAfter stop(5);
    bool completed = true;
    std::thread worker([&] { built(q, stack.get(), &stop, &completed); });
    worker.join();
    EXPECT_FALSE(completed);
    StopAfter never(INT_MAX);
    const std::string afterStop = built(q, stack.get(), &never);
    unloadAllDatabases();
    CsmSelection* again = table(quotesSql(false), "q");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(built(again, stack.get(), nullptr), afterStop);
}

TEST_F(StopTest, ABigTreeIsExpandedWithItsNodesMemoryMadeAheadAndNothingIsLeftOver) {
    // From kNodesAhead tuples on, a second thread makes the nodes' memory
    // while the tuples are expanded; whether the expansion ends or stops,
    // that thread has ended and no memory stays behind the tree.
    const int rows = static_cast<int>(TreeData::kNodesAhead) + 1000;
    CsmSelection* q = table("CREATE TABLE big(g INTEGER);"
                            "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                            "WHERE i < " +
                                std::to_string(rows) + ") INSERT INTO big(g) SELECT i % 3 FROM r;",
                            "big");
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(NodePool::blockBytes(), 0u);
    Ref<CsmClusterAlgorithm_Attr> byG(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "g"));
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "whole");
        Ref<TreeData> tree(new TreeData(q));
        ASSERT_EQ(tree->applyAlgorithm(byG.get()), 3);
        StopAfter stop(stopped ? 1 : INT_MAX);
        StopScope scope(&stop);
        EXPECT_EQ(tree->expandTuples(), stopped ? 0 : rows);
        if (!stopped) {
            int tuples = 0;
            for (int c = 0; c < 3; ++c) {
                const TreeNode* group = tree->getRoot()->child(c);
                tuples += group->childCount();
                EXPECT_EQ(group->child(0)->tupleId(), group->selection()->tupleAt(0));
            }
            EXPECT_EQ(tuples, rows);
        }
        EXPECT_LE(NodePool::blockBytes(), NodePool::liveCount() * sizeof(TreeNode) + (4u << 20));
        tree.reset();
        EXPECT_EQ(NodePool::liveCount(), 0u);
        EXPECT_EQ(NodePool::blockBytes(), 0u);
    }
}
