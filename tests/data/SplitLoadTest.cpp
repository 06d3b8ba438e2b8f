// A column load of a big table of a loaded file reads its two halves at once,
// the second on a thread of its own through a second connection. Whatever
// the halves meet (NULLs, several kinds in one column, texts, blobs, more
// distinct values than the codes hold in one half or only in both together),
// the columns must read exactly as after one scan; a load stopped midway
// leaves nothing loaded, and the next load is whole.

#include "DataFixture.h"
#include "Progress.h"
#include "RowCache.h"
#include "SqlTable.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows 1..rows; h is the last rowid of the first half. The columns:
//   rowid   a real column of that name (the cache reads rowids as _rowid_)
//   every   all distinct: values in both halves
//   upper   few values in the first half, all distinct in the second
//   lower   the other way round
//   spread  each half codes alone, both together hold too many values
//   label   NULL, the text "NULL", labels, labels met in one half only
//   mixed   integers, reals, texts, blobs, NULL and times in one column
//   words   all distinct texts
std::string tableSql(int rows) {
    const std::string h = std::to_string(rows / 2);
    return "CREATE TABLE t(\"rowid\" TEXT, every INTEGER, upper INTEGER, lower INTEGER, "
           "spread INTEGER, label TEXT, mixed, words TEXT);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(rows) +
           ") INSERT INTO t(_rowid_, \"rowid\", every, upper, lower, spread, label, mixed, words) "
           "SELECT i, 'r' || (i % 5), i, "
           "CASE WHEN i <= " +
           h + " THEN i % 10 ELSE i END, CASE WHEN i <= " + h +
           " THEN i ELSE i % 10 END, CASE WHEN i <= " + h +
           " THEN i % 40000 ELSE 40000 + i % 30000 END, "
           "CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN 'NULL' WHEN 2 THEN 'w' || (i % 3) "
           "ELSE (CASE WHEN i > " +
           h +
           " THEN 'late ' ELSE 'early ' END) || (i % 5) END, "
           "CASE i % 6 WHEN 0 THEN i WHEN 1 THEN i / 4.0 WHEN 2 THEN 'text ' || (i % 9) "
           "WHEN 3 THEN x'00ff41' WHEN 4 THEN NULL ELSE '12:' || printf('%02d', i % 60) END, "
           "'word ' || i FROM n WHERE " +
           std::to_string(rows) + " > 0;";
}

// Asks to stop from the stopAt-th question on.
class StopAfter : public Progress {
public:
    explicit StopAfter(int stopAt) : m_stopAt(stopAt) {}
    bool report(int, int) override { return true; }
    bool stopRequested() const override { return ++m_asked >= m_stopAt; }

private:
    int m_stopAt;
    mutable std::atomic<int> m_asked{0};
};

std::vector<int> allColumns(RowCache& cache) {
    std::vector<int> columns;
    for (int c = 0; c < cache.columnCount(); ++c)
        columns.push_back(c);
    return columns;
}

// Every value of every column of `got` is the value of `want`, of the same
// kind; equal texts of one column share one address in `got` (values borrow
// them from one pool).
void expectSameValues(RowCache& got, RowCache& want, int rows) {
    ASSERT_EQ(got.columnCount(), want.columnCount());
    for (int c = 0; c < want.columnCount(); ++c) {
        SCOPED_TRACE("column " + want.columnNames()[static_cast<size_t>(c)]);
        EXPECT_TRUE(got.columnLoaded(c));
        EXPECT_EQ(got.columnCoded(c), want.columnCoded(c));
        std::map<std::string, const char*> texts;
        for (int rowid = 1; rowid <= rows; ++rowid) {
            int a = -1, b = -1;
            const AttrValue* x = got.value(rowid, c, &a);
            const AttrValue* y = want.value(rowid, c, &b);
            ASSERT_EQ(a, 0) << rowid;
            ASSERT_EQ(b, 0) << rowid;
            ASSERT_EQ(x->kind(), y->kind()) << rowid;
            ASSERT_EQ(orderCompare(*x, *y), 0) << rowid;
            ASSERT_EQ(x->format(), y->format()) << rowid;
            if (x->kind() == AttrValue::String) {
                const char* text = x->stringValue();
                ASSERT_STREQ(text, y->stringValue()) << rowid;
                auto seen = texts.emplace(text, text).first;
                ASSERT_EQ(seen->second, text) << "a second copy of " << text << " at " << rowid;
            }
        }
    }
}

class SplitLoad : public DataTest {};

TEST_F(SplitLoad, HalvesReadAtOnceGiveTheValuesOfOneScan) {
    for (int rows : {0, 1, 2, 3, 140000}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        SqlDatabase* db = load(tableSql(rows), "t" + std::to_string(rows) + ".db");
        ASSERT_NE(db, nullptr);
        RowCache one(db->connection(), "t");
        one.setSplitRows(SIZE_MAX);
        RowCache two(db->connection(), "t");
        two.setSplitRows(2);
        // A row read on its own before the load keeps its value.
        const AttrValue* early = rows > 0 ? two.row(rows) : nullptr;
        const std::vector<int> columns = allColumns(one);
        EXPECT_EQ(columns.empty(), rows == 0);
        EXPECT_TRUE(one.loadColumns(columns));
        EXPECT_TRUE(two.loadColumns(columns));
        expectSameValues(two, one, rows);
        if (early) {
            EXPECT_EQ(early[1].intValue(), rows);
            EXPECT_EQ(std::string(early[7].stringValue()), "word " + std::to_string(rows));
        }
        if (rows == 140000) {
            // The cases the table was made for did happen: too many values
            // in one half, in the other, only in both together.
            for (const char* name : {"every", "upper", "lower", "spread", "words"})
                EXPECT_FALSE(one.columnCoded(one.columnIndex(name))) << name;
            for (const char* name : {"rowid", "label", "mixed"})
                EXPECT_TRUE(one.columnCoded(one.columnIndex(name))) << name;
        }
        // Loaded alone, a column reads the same too.
        RowCache single(db->connection(), "t");
        single.setSplitRows(2);
        for (int c : columns)
            EXPECT_TRUE(single.loadColumn(c));
        expectSameValues(single, one, rows);
    }
}

TEST_F(SplitLoad, AStoppedLoadLeavesNothingAndTheNextIsWhole) {
    const int rows = 140000;
    SqlDatabase* db = load(tableSql(rows));
    ASSERT_NE(db, nullptr);
    RowCache one(db->connection(), "t");
    one.setSplitRows(SIZE_MAX);
    RowCache two(db->connection(), "t");
    two.setSplitRows(2);
    const std::vector<int> columns = allColumns(one);
    ASSERT_TRUE(one.loadColumns(columns));
    // Stopped at the first half's second stop point, while the second half
    // runs too; and at once.
    for (int stopAt : {2, 1}) {
        StopAfter stop(stopAt);
        StopScope scope(&stop);
        EXPECT_FALSE(two.loadColumns(columns));
        for (int c : columns)
            EXPECT_FALSE(two.columnLoaded(c));
    }
    EXPECT_TRUE(two.loadColumns(columns));
    expectSameValues(two, one, rows);
}

} // namespace
