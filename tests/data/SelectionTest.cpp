// Selections and table access through the per-table row cache.

#include "CsmSelection.h"
#include "DataFixture.h"
#include "RowCache.h"
#include "SqlDatabase.h"

// The build fails if a selection grows past 80 bytes.
static_assert(sizeof(CsmSelection) <= 80, "every tree node holds one: keep it small");

namespace {

// The rowids a cursor visits, in the current order of the selection.
std::vector<int> walk(const CsmSelection* s) {
    std::vector<int> out;
    for (SelectionCursor c(s); !c.atEnd(); c.next())
        out.push_back(c.rowid());
    return out;
}

// Rowids follow insertion, as the trailing comments number them; row 5 has NULL open and close.
// Texts such as '05-1-4' read as dates (2005-01-04 below).
const char* kQuotes = "CREATE TABLE quotes(category TEXT, name TEXT, date TEXT, time TEXT,"
                      " open REAL, close REAL);"
                      "INSERT INTO quotes VALUES"
                      "('Tech', 'Bee', '05-1-4', '09:30', 10, 10.5),"   // 1
                      "('Bank', 'Cee', '05-1-3', '10:00', 7, 7.25),"    // 2
                      "('Tech', 'Ant', '05-1-3', '09:30', 12, 12),"     // 3
                      "('Bank', 'Ant', '05-1-4', '09:30', 11, 10.5),"   // 4
                      "('Tech', 'Ant', '05-1-3', '09:45', NULL, NULL);" // 5
                      "CREATE TABLE companies(name TEXT, close TEXT);"
                      "INSERT INTO companies VALUES('Other', 'x'), ('Table', 'y');";

} // namespace

// Every test starts with kQuotes loaded; quotes is the full selection the database keeps for that
// table, held by the database, so the tests take no Ref on it.
class Selection : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        db = load(kQuotes);
        ASSERT_NE(db, nullptr);
        quotes = db->getTable("quotes");
        ASSERT_NE(quotes, nullptr);
    }
    SqlDatabase* db = nullptr;
    CsmSelection* quotes = nullptr;
};

TEST_F(Selection, FullTableWalksAscendingRowids) {
    EXPECT_EQ(quotes->size(), 5);
    EXPECT_EQ(walk(quotes), (std::vector<int>{1, 2, 3, 4, 5}));
    // A cursor without a selection is at its end at once; it gives rowid -1 and empty values with
    // status 1.
    SelectionCursor done(nullptr);
    EXPECT_TRUE(done.atEnd());
    EXPECT_EQ(done.rowid(), -1);
    int st = 0;
    EXPECT_TRUE(done.value("close", &st).isEmpty());
    EXPECT_EQ(st, 1);
}

TEST_F(Selection, SortsAreStableAndReversible) {
    quotes->sortBy("close", 1);
    // NULL (an empty value) first, ties 1 and 4 keep ascending rowid.
    EXPECT_EQ(walk(quotes), (std::vector<int>{5, 2, 1, 4, 3}));
    quotes->sortBy("close", 2);
    // Direction 2 reverses the order: 12 (row 3) first, the tie of 1 and 4 still in ascending
    // rowid, and the NULL of row 5 last.
    EXPECT_EQ(walk(quotes), (std::vector<int>{3, 1, 4, 2, 5}));
    // Direction 0 removes the order: rowid order returns and order() is empty.
    quotes->sortBy("close", 0);
    EXPECT_EQ(walk(quotes), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(quotes->order().empty());

    quotes->sortByKeys({"category", "name"}, 1);
    // By category then name: Bank gives 4 (Ant) and 2 (Cee); Tech gives 3 and 5 (both Ant, so by
    // rowid), then 1 (Bee).
    EXPECT_EQ(walk(quotes), (std::vector<int>{4, 2, 3, 5, 1}));
    quotes->sortByKeys({"date", "time"}, 1);
    // Dates compare first: 05-1-3 holds rows 2, 3 and 5, ordered by time 09:30 (3), 09:45 (5),
    // 10:00 (2); 05-1-4 holds 1 and 4, both 09:30, so by rowid.
    EXPECT_EQ(walk(quotes), (std::vector<int>{3, 5, 2, 1, 4}));
    quotes->sortByKeys({"date", "time"}, -1);
    // Direction -1 reverses the keys but not the tie: 1 still comes before 4.
    EXPECT_EQ(walk(quotes), (std::vector<int>{1, 4, 2, 5, 3}));

    // An unknown column leaves every key unreadable: ascending rowid.
    quotes->sortBy("nosuch", 1);
    EXPECT_EQ(walk(quotes), (std::vector<int>{1, 2, 3, 4, 5}));

    quotes->sortBy("close", 1);
    // add drops any order even when the rowid is already present, and does not add it twice.
    quotes->add(3); // already there: still drops the order
    EXPECT_EQ(walk(quotes), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(quotes->size(), 5);
}

TEST_F(Selection, SortOfMixedAndMissingKeys) {
    // Integers, texts, NULLs and a real in one column: the order must be a
    // consistent one (no crash, same result every time); missing rows first.
    ASSERT_EQ(sqlite3_exec(db->connection(),
                           "CREATE TABLE mixed(v); INSERT INTO mixed VALUES"
                           "(3),('10'),(NULL),(2.5),('abc'),(1),('NULL'),(3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Ref<CsmSelection> s(new CsmSelection("mixed", db));
    // Rowid 100 has no row, so its key cannot be read and it goes first.
    s->add(100); // no such row: its key is unreadable
    s->sortBy("v", 1);
    std::vector<int> once = walk(s.get());
    EXPECT_EQ(once.front(), 100);
    // Eight rows plus the added rowid 100.
    EXPECT_EQ(once.size(), 9u);
    s->sortBy("v", 0);
    s->sortBy("v", 1);
    // Removing the order and sorting again gives the same sequence.
    EXPECT_EQ(walk(s.get()), once);
    s->sortBy("v", -1);
    EXPECT_EQ(walk(s.get()).front(), 100); // unreadable keys first in both directions
}

TEST_F(Selection, SortOrderTable) {
    // Numbers of any kind by value; kinds that cannot be compared (texts,
    // empty values) by kind: empty first, then numbers, then texts.
    struct C {
        const char* values; // rows 1, 2, 3, ... of a one-column table
        int direction;
        std::vector<int> order;
    } cases[] = {
        {"(3),(12),(7.25),(8),(10.5)", 1, {1, 3, 4, 5, 2}},
        {"(3),(12),(7.25),(8),(10.5)", -1, {2, 5, 4, 3, 1}},
        {"(9223372036854775807),(9.2e18),(-9223372036854775808),(9007199254740993),"
         "(9007199254740992.0)",
         1,
         {3, 5, 4, 2, 1}},
        {"(3),('10'),(2.5),('abc'),(NULL),(-1)", 1, {5, 6, 3, 1, 2, 4}},
        {"(1e300),(-1e300),(0)", 1, {2, 3, 1}},
    };
    // The counter names each case's table t0, t1 and so on.
    int n = 0;
    for (const C& c : cases) {
        std::string table = "t" + std::to_string(n++);
        std::string sql =
            "CREATE TABLE " + table + "(v); INSERT INTO " + table + " VALUES " + c.values + ";";
        ASSERT_EQ(sqlite3_exec(db->connection(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql;
        Ref<CsmSelection> s(new CsmSelection(table, db));
        // In the third case the rows hold the largest 64-bit integer, the real 9.2e18, the
        // smallest 64-bit integer, 2^53 + 1 and the real 2^53; the expected 3, 5, 4, 2, 1 puts
        // 2^53 before 2^53 + 1, whereas through doubles the two would tie and rowid 4 would come
        // first.
        s->sortBy("v", c.direction);
        // In the fourth case the NULL (row 5) comes first, then the numbers -1, 2.5, 3 (rows 6, 3,
        // 1), then the texts '10' and 'abc' (rows 2, 4): '10' stays a text and is not read as a
        // number.
        EXPECT_EQ(walk(s.get()), c.order) << c.values << " direction " << c.direction;
        s->sortByKeys({"v", "v"}, c.direction);
        // Sorting by the same column twice must give the same order as one key.
        EXPECT_EQ(walk(s.get()), c.order) << c.values << " (two keys)";
    }
}

TEST_F(Selection, SortOfLargeSelectionMatchesSqlOrder) {
    ASSERT_EQ(sqlite3_exec(db->connection(), "CREATE TABLE big(k REAL, s TEXT);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db->connection(), "INSERT INTO big VALUES(?, ?)", -1, &ins, nullptr),
        SQLITE_OK);
    // A fixed linear congruential sequence, so every run inserts the same 5000 rows: k takes one
    // of 97 values and s one of 331 texts, leaving many ties for the second key and rowid to
    // settle.
    unsigned x = 12345;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        sqlite3_bind_double(ins, 1, (x >> 16) % 97);
        std::string s = "s" + std::to_string((x >> 8) % 331);
        sqlite3_bind_text(ins, 2, s.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Ref<CsmSelection> s(new CsmSelection("big", db));
    ASSERT_EQ(s->size(), 5000);
    long long before = dataQueryCount();
    s->sortByKeys({"k", "s"}, 1);
    // At most six queries for 5000 rows shows that the keys were loaded by column.
    EXPECT_LE(dataQueryCount() - before, 6); // bulk column loads, not a query per tuple
    std::vector<int> expected;
    sqlite3_stmt* q = nullptr;
    // SQLite's own ORDER BY, with rowid last as the tie-break the sort keeps, gives the expected
    // order.
    sqlite3_prepare_v2(db->connection(), "SELECT rowid FROM big ORDER BY k, s, rowid", -1, &q,
                       nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        expected.push_back(sqlite3_column_int(q, 0));
    sqlite3_finalize(q);
    ASSERT_EQ(expected.size(), 5000u);
    EXPECT_EQ(walk(s.get()), expected);
}

TEST_F(Selection, RangeIsCachedAndDropped) {
    // Built from quotes, the new selection starts empty on the same table; rows 1, 2, 3 and 5 are
    // then added.
    Ref<CsmSelection> s(new CsmSelection(*quotes));
    for (int id : {1, 2, 3, 5})
        s->add(id);
    AttrValue lo, hi;
    // Close values 10.5, 7.25, 12 and NULL: the NULL is left out, giving 7.25 to 12.
    EXPECT_TRUE(s->range("close", lo, hi));
    EXPECT_EQ(lo.format(), "7.250000");
    EXPECT_EQ(hi.format(), "12.000000");
    long long before = dataQueryCount();
    AttrValue lo2, hi2;
    EXPECT_TRUE(s->range("close", lo2, hi2));
    // The second range costs no query: it comes from the range kept with the selection.
    EXPECT_EQ(dataQueryCount(), before);
    EXPECT_TRUE(lo2.equals(lo) && hi2.equals(hi));

    s->clear();
    // An empty selection has no range; lo is set to the real 0 rather than left as before.
    EXPECT_FALSE(s->range("close", lo, hi));
    EXPECT_EQ(lo.kind(), AttrValue::Real);
    EXPECT_EQ(lo.format(), "0.000000");

    s->add(4);
    // Only row 4 is in the selection now, whose date '05-1-4' reads as 2005-01-04.
    EXPECT_TRUE(s->range("date", lo, hi));
    EXPECT_EQ(lo.format(), "2005-01-04");
    EXPECT_TRUE(quotes->range("name", lo, hi));
    EXPECT_EQ(lo.format(), "Ant");
    EXPECT_EQ(hi.format(), "Cee");

    // A column of integers and reals: its exact extremes, whatever their kind.
    ASSERT_EQ(sqlite3_exec(db->connection(),
                           "CREATE TABLE mix(v, w); INSERT INTO mix VALUES"
                           "(3, 9223372036854775807), (12.5, -9223372036854775808),"
                           "(7, 1), (-0.5, 9223372036854775806);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Ref<CsmSelection> mix(new CsmSelection("mix", db));
    EXPECT_TRUE(mix->range("v", lo, hi));
    // Column v mixes integers and reals; its extremes are the reals -0.5 and 12.5.
    EXPECT_EQ(lo.format(), "-0.500000");
    EXPECT_EQ(hi.format(), "12.500000");
    EXPECT_TRUE(mix->range("w", lo, hi));
    // Column w holds the 64-bit extremes, which come back exactly as integers.
    EXPECT_EQ(lo.format(), "-9223372036854775808");
    EXPECT_EQ(hi.format(), "9223372036854775807");

    Ref<CsmSelection> none(new CsmSelection("quotes", nullptr));
    mix.reset();
    unloadAllDatabases();
    Ref<CsmSelection> orphan(new CsmSelection("quotes", nullptr)); // no database at all
    // Without a database the range is false.
    EXPECT_FALSE(orphan->range("close", lo, hi));
}

TEST_F(Selection, MatchesAll) {
    Ref<CsmSelection> s(new CsmSelection(*quotes));
    s->setIds({3, 4, 5});
    AttrSet set;
    // An empty set of attributes matches any selection.
    EXPECT_TRUE(s->matchesAll(set));
    set.setAttr("name", AttrValue::makeString("Ant"));
    // Rows 3, 4 and 5 all have the name Ant.
    EXPECT_TRUE(s->matchesAll(set));
    set.setAttr("category", AttrValue::makeString("Tech"));
    // Row 4 is in category Bank, so adding Tech fails.
    EXPECT_FALSE(s->matchesAll(set));
    s->setIds({5, 3});
    // setIds keeps the ids ascending whatever order it is given.
    EXPECT_EQ(s->ids(), (std::vector<int>{3, 5}));
    // Rows 3 and 5 are both Tech and Ant.
    EXPECT_TRUE(s->matchesAll(set));
    set.setAttr("nosuch", AttrValue());
    // An attribute that names no column matches no row.
    EXPECT_FALSE(s->matchesAll(set));
    s->clear();
    // An empty selection has no row to fail, so it matches.
    EXPECT_TRUE(s->matchesAll(set));
}

// A selection built from another shares its table and database but starts with no rows and no
// label, and holds its own open count on the database.
TEST_F(Selection, SiblingIsEmptyAndCountsTheDatabase) {
    quotes->setLabel("all");
    int count = db->openCount();
    {
        CsmSelection sibling(*quotes);
        EXPECT_EQ(sibling.size(), 0);
        EXPECT_EQ(sibling.tableName(), "quotes");
        EXPECT_EQ(sibling.database(), db);
        EXPECT_EQ(sibling.label(), "");
        EXPECT_EQ(db->openCount(), count + 1);
        sibling.copyTuples(*quotes);
        EXPECT_EQ(sibling.size(), 5);
        // setOrder takes only a reordering of exactly the rows of the selection; three of five
        // rowids are refused.
        EXPECT_TRUE(sibling.setOrder({5, 4, 3, 2, 1}));
        EXPECT_FALSE(sibling.setOrder({5, 4, 3}));
        EXPECT_EQ(sibling.tupleAt(0), 5);
    }
    // Destroying the sibling gives its count back.
    EXPECT_EQ(db->openCount(), count);
    EXPECT_EQ(quotes->label(), "all");
}

// A column's type is taken from its value in row 1: a text in the form of a date or time gets that
// type, the text 'NULL' is text, and a NULL gives Unknown even though row 2 of nl holds 5.
TEST_F(Selection, ColumnTypesFromFirstRow) {
    ASSERT_EQ(sqlite3_exec(db->connection(),
                           "CREATE TABLE kinds(i, r, t, d, tm, n, nl, b);"
                           "INSERT INTO kinds VALUES(1, 12.5, 'Bank', '2005-03-01', '09:30',"
                           " 'NULL', NULL, x'00ff');"
                           "INSERT INTO kinds VALUES(2, 1, 'x', 'y', 'z', 'w', 5, 'v');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Ref<CsmSelection> k(new CsmSelection("kinds", db));
    struct C {
        const char* column;
        ColumnType type;
    } cases[] = {{"i", ColumnInteger},  {"r", ColumnReal},  {"t", ColumnText},
                 {"d", ColumnDate},     {"tm", ColumnTime}, {"n", ColumnText},
                 {"nl", ColumnUnknown}, {"b", ColumnBlob},  {"nosuch", ColumnUnknown}};
    for (const C& c : cases) {
        int st = -1;
        EXPECT_EQ(k->columnType(c.column, &st), c.type) << c.column;
        // Status 0 even for the unknown column name.
        EXPECT_EQ(st, 0) << c.column;
    }
    // Values: the text "NULL" and SQL NULL read as empty values with status 0.
    int st = -1;
    EXPECT_TRUE(k->value(1, "n", &st).isEmpty());
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(k->value(1, "nl", &st).isEmpty());
    EXPECT_EQ(st, 0);
    EXPECT_EQ(k->value(2, "nl").intValue(), 5);
    // Each value's kind follows its own text: '2005-03-01' is a date, while 'y' in the same column
    // is a plain string.
    EXPECT_EQ(k->value(1, "d").kind(), AttrValue::Date);
    EXPECT_EQ(k->value(2, "d").kind(), AttrValue::String);
}

// Statuses seen here: 0 read, 1 no such row, 2 no such column, 3 no such table.
TEST_F(Selection, ReadStatusesAndQueryCounts) {
    std::vector<std::string> expectedNames{"category", "name", "date", "time", "open", "close"};
    int st = -1;
    EXPECT_EQ(quotes->columnNames(&st), expectedNames);
    EXPECT_EQ(st, 0);

    long long q0 = dataQueryCount();
    AttrValue v = quotes->value(2, "close", &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(v.format(), "7.250000");
    // The first value of row 2 costs one query, which reads the whole row.
    EXPECT_EQ(dataQueryCount() - q0, 1);
    quotes->value(2, "close", &st);
    quotes->value(2, "name", &st);
    EXPECT_EQ(dataQueryCount() - q0, 1); // one query per row, not per value

    EXPECT_TRUE(quotes->value(2, "nosuch", &st).isEmpty());
    EXPECT_EQ(st, 2);
    EXPECT_TRUE(quotes->value(99, "close", &st).isEmpty());
    EXPECT_EQ(st, 1);

    std::vector<AttrValue> values;
    std::vector<bool> valid;
    quotes->tupleValues(2, {"name", "close", "nosuch"}, values, valid);
    // Each name gets its own flag; the unknown one is false.
    EXPECT_EQ(valid, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(values[0].format(), "Cee");
    quotes->tupleValues(99, {"name"}, values, valid);
    // A missing row makes every flag false.
    EXPECT_EQ(valid, std::vector<bool>{false});

    ASSERT_EQ(sqlite3_exec(db->connection(), "CREATE TABLE empty(a, b)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    Ref<CsmSelection> empty(new CsmSelection("empty", db));
    // The empty table has columns a and b, yet no names come back, with status 0; reading its
    // column a then gives status 2.
    EXPECT_TRUE(empty->columnNames(&st).empty());
    EXPECT_EQ(st, 0);
    empty->value(1, "a", &st);
    EXPECT_EQ(st, 2);

    Ref<CsmSelection> gone(new CsmSelection("nosuch", db));
    EXPECT_EQ(gone->size(), 0);
    EXPECT_TRUE(gone->columnNames(&st).empty());
    // A table that does not exist gives size 0 and status 3.
    EXPECT_EQ(st, 3);
}

TEST_F(Selection, TablesOfOneDatabaseNeverMix) {
    // Both tables have rowid 1 and a column "close"; each reads its own.
    CsmSelection* companies = db->getTable("companies");
    EXPECT_EQ(quotes->value(1, "close").format(), "10.500000");
    // Rowid 1 of companies reads its own text 'x', not the 10.5 of quotes.
    EXPECT_EQ(companies->value(1, "close").format(), "x");
    EXPECT_EQ(companies->value(1, "name").format(), "Other");
    EXPECT_EQ(quotes->value(1, "name").format(), "Bee");
    int st = -1;
    companies->value(1, "date", &st);
    // quotes has a date column but companies has none: status 2.
    EXPECT_EQ(st, 2);
}

TEST_F(Selection, LargeScansUseOneQueryPerColumn) {
    ASSERT_EQ(sqlite3_exec(db->connection(),
                           "CREATE TABLE many(v INTEGER, w TEXT);"
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                           "WHERE x < 3000) INSERT INTO many SELECT x, 'w' || (x % 7) FROM c;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    CsmSelection* many = new CsmSelection("many", db);
    Ref<CsmSelection> hold(many);
    // A single row fetched first must not keep the scan below from loading whole columns.
    many->value(10, "v"); // one row fetched on its own first
    long long q0 = dataQueryCount();
    long long sum = 0;
    int n = 0;
    for (SelectionCursor c(many); !c.atEnd(); c.next()) {
        sum += c.value("v").intValue();
        ++n;
    }
    EXPECT_EQ(n, 3000);
    // 1 + 2 + ... + 3000 = 3000 × 3001 / 2 = 4501500.
    EXPECT_EQ(sum, 3000LL * 3001 / 2);
    // Walking all 3000 rows costs at most three queries, not one per row.
    EXPECT_LE(dataQueryCount() - q0, 3);

    std::vector<const AttrValue*> col;
    int st = -1;
    ASSERT_TRUE(many->columnValues("w", col, &st));
    EXPECT_EQ(col.size(), 3000u);
    // Entry 6 is rowid 7, and 7 % 7 = 0 gives "w0".
    EXPECT_EQ(col[6]->format(), "w0");
    EXPECT_FALSE(many->columnValues("nosuch", col, &st));
    EXPECT_EQ(st, 2);
    // cachedRow gives the row's values in column order: v, then w.
    const AttrValue* row = many->cachedRow(7);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0].intValue(), 7);
    EXPECT_EQ(row[1].format(), "w0");
    // Rowid 3001 lies past the end of the table.
    EXPECT_EQ(many->cachedRow(3001), nullptr);
}

// With no database loaded, a selection named after a table gets no table and no database; reads
// give status 1, sorting still runs, and matchesAll of an empty set is true.
TEST(SelectionNoDatabase, EmptyWithoutTable) {
    unloadAllDatabases();
    Ref<CsmSelection> s(new CsmSelection("quotes"));
    EXPECT_EQ(s->size(), 0);
    EXPECT_EQ(s->tableName(), "");
    EXPECT_EQ(s->database(), nullptr);
    int st = -1;
    EXPECT_TRUE(s->value(1, "close", &st).isEmpty());
    EXPECT_EQ(st, 1);
    EXPECT_EQ(s->columnType("close", &st), ColumnUnknown);
    EXPECT_EQ(st, 1);
    s->sortBy("close", 1);
    EXPECT_TRUE(s->matchesAll(AttrSet()));
}

TEST_F(Selection, WideTableRowsStayApart) {
    // 100 columns make small row chunks, so 3000 rows span many of them:
    // every cached row must hold its own values.
    std::string create = "CREATE TABLE wide(";
    std::string select = "SELECT ";
    for (int c = 0; c < 100; ++c) {
        // Column c holds x * 1000 + c for row x, so each value names its own row and column.
        create += (c ? ", c" : "c") + std::to_string(c);
        select += (c ? ", x * 1000 + " : "x * 1000 + ") + std::to_string(c);
    }
    std::string sql =
        create + ");" +
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x < 3000) "
        "INSERT INTO wide " +
        select + " FROM n;";
    ASSERT_EQ(sqlite3_exec(db->connection(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    Ref<CsmSelection> wide(new CsmSelection("wide", db));
    ASSERT_EQ(wide->size(), 3000);
    // 2999 × 1000 + 99.
    EXPECT_EQ(wide->value(2999, "c99").intValue(), 2999099); // single fetch first
    std::vector<const AttrValue*> col;
    ASSERT_TRUE(wide->columnValues("c42", col));
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(col[static_cast<size_t>(i)]->intValue(), (i + 1) * 1000 + 42) << i;
    // Rowids on both sides of powers of two and at both ends of the table.
    for (int id : {1, 64, 65, 128, 1025, 2048, 2999, 3000}) {
        const AttrValue* row = wide->cachedRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row[0].intValue(), id * 1000) << id;
        EXPECT_EQ(row[99].intValue(), id * 1000 + 99) << id;
    }
}

TEST_F(Selection, UnusualRowidsKeepTheirValues) {
    // Negative and huge rowids beside compact ones: the rowid index and the
    // column arrays must still give every row its own value.
    ASSERT_EQ(sqlite3_exec(db->connection(),
                           "CREATE TABLE odd(v INTEGER);"
                           "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n "
                           "WHERE x < 300) INSERT INTO odd(rowid, v) SELECT x, x * 10 FROM n;"
                           "INSERT INTO odd(rowid, v) VALUES(-1, -10), (-2, -20), (-3, -30),"
                           " (2000000000, 7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Ref<CsmSelection> odd(new CsmSelection("odd", db));
    // 300 compact rows plus three negative rowids and one huge one.
    ASSERT_EQ(odd->size(), 304);
    // Ids are ascending, so the smallest negative comes first.
    EXPECT_EQ(odd->ids().front(), -3);
    EXPECT_EQ(odd->value(-2, "v").intValue(), -20); // a single fetch first
    std::vector<const AttrValue*> col;
    ASSERT_TRUE(odd->columnValues("v", col));
    for (int i = 0; i < odd->size(); ++i) {
        int id = odd->tupleAt(i);
        // Every row holds rowid × 10, negatives included, except 2000000000, which holds 7.
        ASSERT_EQ(col[static_cast<size_t>(i)]->intValue(), id == 2000000000 ? 7 : id * 10) << id;
        ASSERT_EQ(odd->value(id, "v").intValue(), col[static_cast<size_t>(i)]->intValue());
    }
    int st = -1;
    odd->value(-4, "v", &st);
    // Rowid -4 was never inserted.
    EXPECT_EQ(st, 1);
}

TEST_F(Selection, ColumnLoadsMatchRowidsWithAndWithoutGaps) {
    // Rowids 1..max in order are loaded without reading rowids, also after a
    // row was read out of order; every other layout (a gap, a start at 0 or
    // 2, a large table with a hole) must still give each row its own values.
    struct Case {
        // Rows first..last are inserted without gap; a gap outside that span removes nothing.
        int first, last, gap;
        bool scrolled; // a row near the end is read before the column load
    };
    const Case cases[] = {
        {1, 3000, 0, false},     {1, 3000, 0, true},   {1, 3000, 1500, false},
        {1, 3000, 1500, true},   {0, 2999, -1, false}, {2, 3001, 0, true},
        {1, 70000, 0, false},    {1, 70000, 0, true},  {1, 70001, 35000, false},
        {1, 70001, 35000, true},
    };
    int made = 0;
    for (const Case& k : cases) {
        const bool scrolled = k.scrolled;
        // The last row but one; in a scrolled case it is read on its own before the columns load.
        const int nearEnd = k.last - 1; // beyond the dense index of a large table
        SCOPED_TRACE(std::to_string(k.first) + ".." + std::to_string(k.last) + " without " +
                     std::to_string(k.gap) + (scrolled ? ", a row read near the end" : ""));
        std::string table = "t" + std::to_string(made++);
        std::string sql = "CREATE TABLE " + table +
                          "(v INTEGER, w INTEGER);"
                          "WITH RECURSIVE n(x) AS (SELECT " +
                          std::to_string(k.first) + " UNION ALL SELECT x+1 FROM n WHERE x < " +
                          std::to_string(k.last) + ") INSERT INTO " + table +
                          "(rowid, v, w) SELECT x, x * 10, x * 10 + 1 FROM n WHERE x <> " +
                          std::to_string(k.gap) + ";";
        ASSERT_EQ(sqlite3_exec(db->connection(), sql.c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        Ref<CsmSelection> t(new CsmSelection(table, db));
        // Worked: 1..3000 without 1500 gives 2999 rows; 0..2999 without -1 keeps all 3000;
        // 1..70001 without 35000 gives 70000.
        const int rows = k.last - k.first + 1 - (k.gap >= k.first && k.gap <= k.last ? 1 : 0);
        ASSERT_EQ(t->size(), rows);
        // Single fetches first: from the start, and for every other table
        // also one near the end (as a view scrolled there reads it).
        EXPECT_EQ(t->value(k.first, "w").intValue(), k.first * 10 + 1);
        if (scrolled) {
            EXPECT_EQ(t->value(nearEnd, "w").intValue(), nearEnd * 10 + 1);
        }
        std::vector<const AttrValue*> col;
        for (const char* name : {"v", "w"}) {
            ASSERT_TRUE(t->columnValues(name, col));
            ASSERT_EQ(col.size(), static_cast<size_t>(rows));
            // Column w holds v + 1.
            const int extra = name[0] == 'w' ? 1 : 0;
            for (int i = 0; i < rows; ++i) {
                const int id = t->tupleAt(i);
                ASSERT_EQ(col[static_cast<size_t>(i)]->intValue(), id * 10 + extra) << id;
                ASSERT_EQ(t->value(id, name).intValue(), id * 10 + extra) << id;
            }
        }
        // The last row is cached after the loads; index 1 is its w.
        const AttrValue* row = t->cachedRow(k.last);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row[1].intValue(), k.last * 10 + 1);
        // Rowids just outside the span, and the gap, must read empty with status 1.
        for (int missing : {k.first - 1, k.last + 1, k.gap}) {
            // A gap outside the span is no missing row of its own: for 1..3000 without 0, rowid 0
            // is already tested as first - 1.
            if (missing == k.gap && (k.gap < k.first || k.gap > k.last)) continue;
            int st = -1;
            EXPECT_TRUE(t->value(missing, "v", &st).isEmpty()) << missing;
            EXPECT_EQ(st, 1) << missing;
        }
    }
}

TEST_F(Selection, RepeatedTextsKeepTheirKindsInABulkLoad) {
    // A column scan remembers the texts it met lately; texts that look alike
    // (same length, same first and last eight bytes) or take turns must
    // still each get their own value and kind, the same as a text read on
    // its own.
    const std::vector<std::string> texts = {"05-1-3",
                                            "05-12-31",
                                            "09:30",
                                            "14:00",
                                            "Alon plc",
                                            "",
                                            "NULL",
                                            "x",
                                            "aaaaaaaaXbbbbbbbb",
                                            "aaaaaaaaYbbbbbbbb",
                                            "aaaaaaaabbbbbbbb",
                                            "ab",
                                            "ba",
                                            "Banking and insurance",
                                            "Banking or insurance",
                                            "05-1-03"};
    // Table one holds each text once, in list order, at rowids 1 to 16.
    std::string sql = "CREATE TABLE one(t TEXT); CREATE TABLE many(t TEXT);";
    for (const std::string& t : texts)
        sql += "INSERT INTO one VALUES('" + t + "');";
    // Every text many times, in an order that keeps changing neighbours.
    sql += "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < 4999)"
           " INSERT INTO many SELECT (SELECT t FROM one WHERE rowid = 1 + (i * 7 + i / 16) % " +
           std::to_string(texts.size()) + ") FROM n;";
    // Row i + 1 of many copies text (i * 7 + i / 16) % 16 of the list, so neighbours keep
    // changing; for i = 20 that is 141 % 16 = 13, "Banking and insurance".
    ASSERT_EQ(sqlite3_exec(db->connection(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);

    Ref<CsmSelection> one(new CsmSelection("one", db));
    Ref<CsmSelection> many(new CsmSelection("many", db));
    std::vector<AttrValue> alone;
    // Each text read on its own gives the value the bulk load must match.
    for (int i = 0; i < one->size(); ++i)
        alone.push_back(one->value(one->tupleAt(i), "t"));
    // Loads column t of many in bulk; the assert below checks that the load happened, so the reads
    // that follow come from it.
    many->prepareColumns({"t"});
    RowCache& cache = db->tableHandle("many")->cache();
    ASSERT_TRUE(cache.columnLoaded(cache.columnIndex("t")));
    for (int i = 0; i < many->size(); ++i) {
        // The same formula as the INSERT, since tupleAt(i) is rowid i + 1, which was inserted for
        // i.
        const size_t which = static_cast<size_t>((i * 7 + i / 16) % static_cast<int>(texts.size()));
        const AttrValue v = many->value(many->tupleAt(i), "t");
        ASSERT_EQ(v.kind(), alone[which].kind()) << texts[which];
        if (v.isEmpty()) continue; // empty values never compare equal
        ASSERT_EQ(v.compare(alone[which]), 0) << texts[which];
        ASSERT_EQ(v.format(), alone[which].format()) << texts[which];
    }
    // The kinds are the expected ones, not only the same.
    EXPECT_EQ(alone[0].kind(), AttrValue::Date);
    EXPECT_EQ(alone[2].kind(), AttrValue::Time);
    EXPECT_EQ(alone[4].kind(), AttrValue::String);
    EXPECT_EQ(alone[6].kind(), AttrValue::Empty);
    // The Y text shares its length and its first and last eight bytes with the X text before it;
    // it must keep its own bytes.
    EXPECT_EQ(std::string(alone[9].stringValue()), "aaaaaaaaYbbbbbbbb");
}

TEST_F(Selection, SeveralColumnsLoadWithOneScan) {
    // Columns asked for together come with one SELECT where the rows can be
    // read in rowid order, and one by one otherwise; either way every row
    // keeps its own values and unknown names are skipped.
    struct Case {
        int last, gap;
        bool scrolled; // a row near the end is read first
        int maxQueries;
    };
    // Each case sets the most queries allowed to load three columns: rowids 1..3000 in order, a
    // large table after a row near its end was read, and a table with a gap.
    const Case cases[] = {{3000, 0, false, 3}, {70000, 0, true, 4}, {3000, 1500, false, 6}};
    int made = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.last) + " rows without " + std::to_string(k.gap) +
                     (k.scrolled ? ", a row read near the end" : ""));
        const std::string table = "s" + std::to_string(made++);
        const std::string sql = "CREATE TABLE " + table +
                                "(v INTEGER, w TEXT, x REAL, y INTEGER);"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                "WHERE i < " +
                                std::to_string(k.last) + ") INSERT INTO " + table +
                                "(rowid, v, w, x, y) SELECT i, i * 10, 'w' || (i % 7), i / 2.0, i "
                                "FROM n WHERE i <> " +
                                std::to_string(k.gap) + ";";
        ASSERT_EQ(sqlite3_exec(db->connection(), sql.c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        Ref<CsmSelection> t(new CsmSelection(table, db));
        if (k.scrolled) {
            EXPECT_EQ(t->value(k.last - 1, "v").intValue(), (k.last - 1) * 10);
        }
        const long long q0 = dataQueryCount();
        // The unknown name is skipped and the repeated x is loaded once.
        t->prepareColumns({"x", "nosuch", "v", "x", "w"});
        EXPECT_LE(dataQueryCount() - q0, k.maxQueries);
        RowCache& cache = db->tableHandle(table)->cache();
        for (const char* name : {"v", "w", "x"})
            EXPECT_TRUE(cache.columnLoaded(cache.columnIndex(name))) << name;
        // Everything is read from the loaded columns now.
        const long long q1 = dataQueryCount();
        for (int i = 0; i < t->size(); ++i) {
            const int id = t->tupleAt(i);
            ASSERT_EQ(t->value(id, "v").intValue(), id * 10) << id;
            ASSERT_EQ(t->value(id, "w").format(), "w" + std::to_string(id % 7)) << id;
            // i / 2.0 is exact in a double, so the values can be compared exactly.
            ASSERT_EQ(t->value(id, "x").realValue(), id / 2.0) << id;
        }
        // Not one query once the columns are loaded.
        EXPECT_EQ(dataQueryCount(), q1);
        // Column index 99 does not exist, so the load reports failure.
        EXPECT_FALSE(cache.loadColumns({cache.columnIndex("v"), 99}));
    }
    // A small part of a big table, and a small table, read their rows on
    // their own later: nothing is loaded for them.
    Ref<CsmSelection> few(new CsmSelection("s1", db));
    few->setIds({5, 6, 7});
    const long long q0 = dataQueryCount();
    few->prepareColumns({"y"});
    quotes->prepareColumns({"open", "close"});
    EXPECT_EQ(dataQueryCount(), q0);
    RowCache& big = db->tableHandle("s1")->cache();
    EXPECT_FALSE(big.columnLoaded(big.columnIndex("y")));
    RowCache& small = db->tableHandle("quotes")->cache();
    EXPECT_FALSE(small.columnLoaded(small.columnIndex("open")));
}

TEST_F(Selection, LabelKeptThroughOrderRangeAndRelabelling) {
    // A label alone is kept apart from the order and range; it must survive
    // their arrival and go when cleared, for short and long texts alike.
    const std::string longText(40, 'x');
    for (const std::string& text : {std::string("Tech"), longText}) {
        Ref<CsmSelection> s(new CsmSelection(*quotes));
        s->setIds({1, 2, 3});
        s->setLabel("first");
        s->setLabel(text);
        EXPECT_EQ(s->label(), text);
        // The label takes memory of its own.
        EXPECT_GT(s->memoryBytes(), 0u);
        EXPECT_TRUE(s->setOrder({3, 1, 2}));
        EXPECT_EQ(s->label(), text);
        AttrValue lo, hi;
        EXPECT_TRUE(s->range("close", lo, hi));
        // Computing a range keeps the label too.
        EXPECT_EQ(s->label(), text);
        s->setLabel("");
        EXPECT_EQ(s->label(), "");
        EXPECT_EQ(s->tupleAt(0), 3) << "the order stays";
        s->setLabel(text);
        EXPECT_EQ(s->label(), text);

        Ref<CsmSelection> lone(new CsmSelection(*quotes));
        lone->setLabel(text);
        lone->setLabel("");
        EXPECT_EQ(lone->label(), "");
        // With no rows and its label cleared, the selection uses no extra memory.
        EXPECT_EQ(lone->memoryBytes(), 0u);
    }
    unloadAllDatabases();
    Ref<CsmSelection> orphan(new CsmSelection("quotes"));
    orphan->setLabel(longText);
    // A selection without a database still keeps its label.
    EXPECT_EQ(orphan->label(), longText);
}

TEST_F(Selection, ColumnsOfFewDistinctValuesAreCodedWithoutChangingAValue) {
    // A loaded column of at most 65536 distinct values, at most three in four
    // of its values, is kept as codes into a table of them; any other stays
    // as values. Either way every value reads back with its kind, empty
    // values stay empty, and an address once given stays valid with its
    // value. The tables: rowids 1..n (read without rowids) and rowids with
    // gaps (read through the index).
    struct Case {
        int rows, step;
    };
    // The first case has 100000 rows at rowids 1..100000; the second 3000 rows at rowids 3, 6,
    // ..., 9000.
    for (const Case k : {Case{100000, 1}, Case{3000, 3}}) {
        SCOPED_TRACE(std::to_string(k.rows) + " rows, rowid step " + std::to_string(k.step));
        const std::string table = "c" + std::to_string(k.step);
        const std::string sql =
            "CREATE TABLE " + table +
            "(every INTEGER, most INTEGER, over INTEGER, label TEXT, day TEXT, price REAL, "
            "zero REAL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " +
            std::to_string(k.rows) + ") INSERT INTO " + table +
            "(rowid, every, most, over, label, day, price, zero) SELECT i * " +
            std::to_string(k.step) +
            ", i, 1 + i % 65536, 1 + i % 65537, CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN 'NULL' "
            "ELSE 'w' || (i % 3) END, '05-1-' || (1 + i % 28), (i % 500) / 4.0, CASE i % 2 WHEN "
            "0 THEN 0.0 ELSE -0.0 END FROM n;";
        ASSERT_EQ(sqlite3_exec(db->connection(), sql.c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        Ref<CsmSelection> t(new CsmSelection(table, db));
        // Row i = 2 has label 'w' || (2 % 3) = "w2", read before the load.
        const int probe = 2 * k.step; // rowid of i = 2
        const AttrValue* before = t->cachedValue(probe, t->columnIndex("label"));
        t->prepareColumns({"every", "most", "over", "label", "day", "price", "zero"});
        RowCache& cache = db->tableHandle(table)->cache();
        const bool big = k.rows > 65536;
        EXPECT_FALSE(cache.columnCoded(cache.columnIndex("every")));  // all distinct
        // most has 65536 distinct values; with 100000 rows that is within three in four (75000),
        // but with 3000 rows all 3000 differ, more than 2250, so it is coded only in the big
        // table.
        EXPECT_EQ(cache.columnCoded(cache.columnIndex("most")), big); // 65536 distinct
        // 65537 distinct values are one more than the codes allow.
        EXPECT_FALSE(cache.columnCoded(cache.columnIndex("over")));   // one more
        // label has five values (NULL, 'NULL', w0, w1, w2), day 28 and price 500, few enough in
        // both tables.
        for (const char* name : {"label", "day", "price", "zero"})
            EXPECT_TRUE(cache.columnCoded(cache.columnIndex(name))) << name;

        std::vector<const AttrValue*> labels;
        ASSERT_TRUE(t->columnValues("label", labels));
        for (int i = 1; i <= k.rows; ++i) {
            const int id = i * k.step;
            ASSERT_EQ(t->value(id, "every").intValue(), i);
            ASSERT_EQ(t->value(id, "most").intValue(), 1 + i % 65536);
            ASSERT_EQ(t->value(id, "over").intValue(), 1 + i % 65537);
            const AttrValue* label = t->cachedValue(id, t->columnIndex("label"));
            // The address from cachedValue is the same one columnValues gives for that row.
            ASSERT_EQ(label, labels[static_cast<size_t>(i - 1)]);
            // i % 4 of 0 gives a NULL and 1 the text 'NULL'; both read as empty.
            if (i % 4 < 2)
                ASSERT_TRUE(label->isEmpty()) << id;
            else
                ASSERT_EQ(std::string(label->stringValue()), "w" + std::to_string(i % 3));
            const AttrValue day = t->value(id, "day");
            ASSERT_EQ(day.kind(), AttrValue::Date);
            // '05-1-N' reads as the date 2005-01-N, with the day in two digits.
            ASSERT_EQ(day.format(), "2005-01-" + std::string(1 + i % 28 < 10 ? "0" : "") +
                                        std::to_string(1 + i % 28));
            ASSERT_EQ(t->value(id, "price").realValue(), (i % 500) / 4.0);
            ASSERT_EQ(t->value(id, "zero").realValue(), 0.0);
        }
        // A row read before the load still holds its value where it was.
        EXPECT_EQ(std::string(before->stringValue()), "w2");
        // Sorting and ranges read the codes like any loaded column.
        t->sortByKeys({"day", "every"}, 1);
        // The earliest day, 2005-01-01, needs 1 + i % 28 = 1; the smallest such i is 28, at rowid
        // 28 × step.
        EXPECT_EQ(t->tupleAt(0), 28 * k.step);
        AttrValue lo, hi;
        EXPECT_TRUE(t->range("price", lo, hi));
        EXPECT_EQ(lo.realValue(), 0.0);
        // The largest price is 499 / 4.0 = 124.75, the smallest 0.
        EXPECT_EQ(hi.realValue(), 124.75);
        // Well below 16 bytes per value once most columns are coded.
        if (big) {
            // Seven columns at 16 bytes per value would take 7 × 16 × 100000 bytes; the cache must
            // stay below six tenths of that, 6720000 bytes.
            EXPECT_LT(cache.memoryBytes(), 7 * 16u * static_cast<size_t>(k.rows) * 6 / 10);
        }
    }
}
