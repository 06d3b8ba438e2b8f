// Loading files from outside: scripts that try to escape, hang or exhaust
// memory; databases with a write-ahead log or a hot journal beside them;
// names that look like URIs; tables whose rows SQLite reaches by no 32-bit
// rowid; numbers at the edges of their types.

#include "CsmSelection.h"
#include "DataFixture.h"
#include "SqlDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Reads in binary mode so that byte-for-byte comparisons of database and journal files are exact.
std::string slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Every file of a folder with its content.
std::map<std::string, std::string> snapshotOf(const std::string& dir) {
    // Keyed by file name, so comparing two snapshots catches a new file (such as a -shm) as well
    // as any changed byte in an existing one.
    std::map<std::string, std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") files[n] = slurp(dir + "/" + n);
        }
        closedir(d);
    }
    return files;
}

// An ASSERT inside a void helper only returns from the helper; the calling test goes on, with the
// failure and the SQL reported.
void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "") << "\n"
        << sql;
}

void copyFile(const std::string& from, const std::string& to) {
    std::ofstream(to, std::ios::binary) << slurp(from);
}

// Every value of every tuple of a table, formatted, in tuple order.
std::vector<std::string> allValues(CsmSelection* s) {
    // Flattened tuple by tuple, each tuple's values in column order; a read with a nonzero status
    // shows as "<unreadable>" rather than stopping the walk, so one bad row still shows up in the
    // comparison.
    std::vector<std::string> out;
    std::vector<std::string> names = s->columnNames();
    for (SelectionCursor c(s); !c.atEnd(); c.next()) {
        for (const std::string& n : names) {
            int st = -1;
            AttrValue v = c.value(n, &st);
            out.push_back(st == 0 ? v.format() : "<unreadable>");
        }
    }
    return out;
}

} // namespace

using Hardening = DataTest;

TEST_F(Hardening, ScriptsCallOnlyOrdinaryFunctions) {
    // Hands fts3_tokenizer an arbitrary blob as a tokenizer pointer; useIt then builds a table
    // with that tokenizer.
    const std::string pointer = "SELECT fts3_tokenizer('simple', x'4141414141414141');";
    const std::string useIt =
        "CREATE VIRTUAL TABLE f USING fts3(a, tokenize=simple); INSERT INTO f VALUES('x');";
    struct C {
        const char* name;
        std::string sql;
        // Expected table names in the order tableNames gives them.
        std::vector<std::string> tables; // empty: the load fails as refused
    } cases[] = {
        {"pointer.sql", "CREATE TABLE t(a);" + pointer + useIt, {"t"}},
        {"pointer-first.sql", pointer + "CREATE TABLE t(a);" + useIt, {}},
        {"extension-first.sql", "SELECT load_extension('/tmp/x.so'); CREATE TABLE t(a);", {}},
        {"pragma.sql",
         "CREATE TABLE t(a); PRAGMA temp_store_directory='/tmp'; CREATE TABLE u(a);",
         {"t"}},
        {"schema.sql", "PRAGMA writable_schema=ON; CREATE TABLE t(a);", {}},
        // Ordinary functions, full-text search and JSON stay usable.
        {"ordinary.sql",
         "CREATE TABLE t(a); INSERT INTO t VALUES(upper('x') || printf('%d', abs(-3)) || "
         "json_extract('{\"k\":1}', '$.k') || date('2005-01-01'));"
         "CREATE VIRTUAL TABLE f USING fts4(body); INSERT INTO f VALUES('hello world');"
         "CREATE TABLE hits AS SELECT snippet(f) AS s FROM f WHERE f MATCH 'hello';",
         {"f", "hits", "t"}},
    };
    for (const C& c : cases) {
        std::string err;
        SqlDatabase* db = openDatabase(makeFile(c.name, c.sql), &err);
        if (c.tables.empty()) {
            EXPECT_EQ(db, nullptr) << c.name << ": " << err;
            EXPECT_NE(err.find("may not use other files or functions"), std::string::npos)
                << c.name << ": " << err;
        } else {
            ASSERT_NE(db, nullptr) << c.name << ": " << err;
            // The fts4 table lists as f alone, without its shadow tables.
            EXPECT_EQ(db->tableNames(), c.tables) << c.name;
        }
    }
    // The registry still holds ordinary.sql from the loop, so it is found without loading it
    // again.
    SqlDatabase* ok = findDatabase(path("ordinary.sql"));
    ASSERT_NE(ok, nullptr);
    // upper('x') gives "X", printf('%d', abs(-3)) gives "3", the JSON value gives "1" and date()
    // gives "2005-01-01", concatenated into one text.
    EXPECT_EQ(allValues(ok->getTable("t")), std::vector<std::string>{"X312005-01-01"});
    EXPECT_EQ(ok->countTuples("hits"), 1);
}

TEST_F(Hardening, EndlessScriptIsCancelledAndRegistersNothing) {
    std::string file = makeFile("endless.sql", "CREATE TABLE t(a);"
                                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                               "SELECT x+1 FROM c) SELECT count(*) FROM c;");
    int calls = 0;
    LoadOptions options;
    // Calls 1 and 2 return true, call 3 returns false and cancels; calls == 3 afterwards shows the
    // hook is not called again once cancelled.
    options.progress = [&] { return ++calls < 3; };
    std::string err;
    EXPECT_EQ(openDatabase(file, &err, &options), nullptr);
    EXPECT_EQ(err, "loading was cancelled");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(findDatabase(file), nullptr);
    EXPECT_TRUE(databaseNames().empty());

    // A load cannot start inside another one's progress hook.
    std::string inner;
    std::string other = makeFile("other.sql", "CREATE TABLE u(a);");
    // The nested open is refused while the outer load runs; returning false then cancels the outer
    // load as well.
    options.progress = [&] {
        EXPECT_EQ(openDatabase(other, &inner), nullptr);
        return false;
    };
    EXPECT_EQ(openDatabase(file, &err, &options), nullptr);
    EXPECT_EQ(inner, "another file is being loaded");
    EXPECT_NE(openDatabase(other), nullptr); // and can once it is over
}

TEST_F(Hardening, GrowingScriptStopsAtTheMemoryCap) {
    // A negative argument only reads the current hard heap limit, so it can be compared after the
    // load.
    sqlite3_int64 hard = sqlite3_hard_heap_limit64(-1);
    std::string file =
        makeFile("grow.sql", "CREATE TABLE grow AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                             "SELECT x+1 FROM c) SELECT x, randomblob(1000) AS b FROM c;");
    LoadOptions options;
    // 32 MiB; each recursive row carries a 1000-byte random blob, so the endless table reaches the
    // cap instead of running forever.
    options.memoryLimit = 32 << 20;
    std::string err;
    EXPECT_EQ(openDatabase(file, &err, &options), nullptr);
    // rfind with position 0 is a starts-with test: the message only has to begin with "out of
    // memory".
    EXPECT_EQ(err.rfind("out of memory", 0), 0u) << err;
    EXPECT_TRUE(databaseNames().empty());
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), hard); // the cap holds for the load only
    EXPECT_NE(load("CREATE TABLE t(a); INSERT INTO t VALUES(1);"), nullptr);
}

TEST_F(Hardening, WalDatabaseLoadsCompletelyAndNothingOnDiskChanges) {
    // A writer whose last transactions are only in the -wal file: the folder
    // is copied while it still holds its connection.
    std::string live = path("live");
    std::string dir = path("copy");
    ASSERT_EQ(mkdir(live.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    sqlite3* w = nullptr;
    ASSERT_EQ(sqlite3_open((live + "/w.db").c_str(), &w), SQLITE_OK);
    // With automatic checkpoints off, each commit stays in the -wal file until a checkpoint is
    // asked for.
    exec(w, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
            "CREATE TABLE t(a); INSERT INTO t VALUES(1), (2);");
    // Moves rows 1 and 2 into the main file and empties the log, so what follows exists only in
    // the -wal.
    exec(w, "PRAGMA wal_checkpoint(TRUNCATE);");
    exec(w,
         "INSERT INTO t VALUES(3); CREATE TABLE late(b); INSERT INTO late VALUES('in the log');");
    // Copied while w is still open, because closing the last connection would checkpoint the log
    // into the file and remove it.
    copyFile(live + "/w.db", dir + "/w.db");
    copyFile(live + "/w.db-wal", dir + "/w.db-wal");
    sqlite3_close(w);
    ASSERT_GT(slurp(dir + "/w.db-wal").size(), 0u);

    auto before = snapshotOf(dir);
    // A read-only folder keeps the loader from creating a -shm or any other file there; the
    // snapshot comparison then proves nothing was written.
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    std::string err;
    SqlDatabase* db = openDatabase(dir + "/w.db", &err);
    EXPECT_EQ(snapshotOf(dir), before); // no -shm, no checkpoint, no new file
    // Permissions come back before the ASSERTs below, so an early return still leaves a folder the
    // fixture can remove.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_NE(db, nullptr) << err;
    EXPECT_EQ(db->tableNames(), (std::vector<std::string>{"late", "t"}));
    EXPECT_EQ(db->countTuples("t"), 3);
    EXPECT_EQ(allValues(db->getTable("late")), std::vector<std::string>{"in the log"});

    // Without its log the same file holds only the first transaction.
    ASSERT_EQ(std::remove((dir + "/w.db-wal").c_str()), 0);
    // A new name is needed: opening w.db again would return the already loaded database.
    copyFile(dir + "/w.db", dir + "/alone.db");
    SqlDatabase* alone = openDatabase(dir + "/alone.db", &err);
    ASSERT_NE(alone, nullptr) << err;
    // Only the checkpointed first transaction, rows 1 and 2.
    EXPECT_EQ(alone->countTuples("t"), 2);
}

TEST_F(Hardening, HotJournalIsRolledBackInMemoryOnly) {
    // A writer in the middle of a transaction whose changes already reached
    // the file: the copy of the folder has a hot journal.
    std::string live = path("live");
    std::string dir = path("copy");
    ASSERT_EQ(mkdir(live.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    sqlite3* w = nullptr;
    ASSERT_EQ(sqlite3_open((live + "/j.db").c_str(), &w), SQLITE_OK);
    // A rollback journal (DELETE mode) and 50 rows padded with 500 bytes each, so the table spans
    // many pages.
    exec(w, "PRAGMA journal_mode=DELETE; CREATE TABLE t(a, pad);"
            "INSERT INTO t SELECT value, randomblob(500) FROM (WITH RECURSIVE c(value) AS (SELECT "
            "1 UNION ALL SELECT value + 1 FROM c WHERE value < 50) SELECT value FROM c);");
    // A two-page cache forces the pager to spill changed pages into the main file before commit,
    // leaving uncommitted data there and the original pages in the journal.
    exec(w, "PRAGMA cache_size=2; BEGIN; DELETE FROM t;"
            "INSERT INTO t SELECT value, randomblob(500) FROM (WITH RECURSIVE c(value) AS (SELECT "
            "1 UNION ALL SELECT value + 1 FROM c WHERE value < 400) SELECT value FROM c);");
    // Copied mid-transaction: the copy holds a hot journal beside a half-changed file.
    copyFile(live + "/j.db", dir + "/j.db");
    copyFile(live + "/j.db-journal", dir + "/j.db-journal");
    exec(w, "ROLLBACK;");
    sqlite3_close(w);
    ASSERT_GT(slurp(dir + "/j.db-journal").size(), 0u);

    auto before = snapshotOf(dir);
    std::string err;
    SqlDatabase* db = openDatabase(dir + "/j.db", &err);
    // The journal is still there and the file is unchanged: the rollback happened in the loader's
    // memory only.
    EXPECT_EQ(snapshotOf(dir), before);
    ASSERT_NE(db, nullptr) << err;
    // 50 rows is the table before the interrupted transaction; 400 would mean the journal was
    // ignored.
    EXPECT_EQ(db->countTuples("t"), 50);
}

TEST_F(Hardening, NamesAreTakenLiterally) {
    makeDb("a.db", "CREATE TABLE plain(x);");
    // A file literally named "file:a.db", beside a.db.
    makeDb("file:a.db", "CREATE TABLE literal(x);");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A relative name is needed so "file:a.db" could be read as a URI naming a.db; the old
    // directory comes back before any ASSERT can return.
    ASSERT_EQ(chdir(m_tmp.dir().c_str()), 0);
    SqlDatabase* db = openDatabase("file:a.db");
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_NE(db, nullptr);
    // "literal" shows the name was opened as a plain path, not as a URI.
    EXPECT_EQ(db->tableNames(), std::vector<std::string>{"literal"});
}

TEST_F(Hardening, EveryRowIsAReadableTuple) {
    struct C {
        const char* table;
        const char* sql;
        std::vector<std::string> columns;
        std::vector<std::string> values; // all values, tuple by tuple
    } cases[] = {
        {"wide",
         "CREATE TABLE wide(v); INSERT INTO wide(rowid, v) VALUES"
         "(2147483648, 'a'), (4294967297, 'b'), (-1, 'c'), (9223372036854775807, 'd'),"
         "(-9223372036854775808, 'e'), (5, 'f');",
         {"v"},
         {"e", "c", "f", "a", "b", "d"}},
        {"norowid",
         "CREATE TABLE norowid(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
         "INSERT INTO norowid VALUES('b', 2), ('a', 1), ('c', 3);",
         {"k", "v"},
         {"a", "1", "b", "2", "c", "3"}},
        {"named",
         "CREATE TABLE named(rowid, oid, _rowid_, x);"
         "INSERT INTO named VALUES(1, 2, 3, 'p'), ('r', 's', 't', 'q');",
         {"rowid", "oid", "_rowid_", "x"},
         {"1", "2", "3", "p", "r", "s", "t", "q"}},
        {"upper",
         "CREATE TABLE upper(ROWID, v); INSERT INTO upper VALUES(7, 'x'), (7, 'y');",
         {"ROWID", "v"},
         {"7", "x", "7", "y"}},
    };
    // wide comes back in rowid order, from -2^63 up to 2^63-1 with rowids beyond 32 bits in
    // between; norowid in primary-key order; named and upper have ordinary columns called rowid,
    // oid, _rowid_ or ROWID, which hide SQLite's own rowid, so their values come back as plain
    // column values.
    for (const C& c : cases) {
        SqlDatabase* db = load(c.sql, std::string(c.table) + ".db");
        ASSERT_NE(db, nullptr);
        CsmSelection* s = db->getTable(c.table);
        ASSERT_NE(s, nullptr) << c.table;
        // Tuple count is values over columns: 6/1 = 6 for wide, 8/4 = 2 for named.
        EXPECT_EQ(s->size(), static_cast<int>(c.values.size() / c.columns.size())) << c.table;
        EXPECT_EQ(db->countTuples(c.table), s->size()) << c.table;
        EXPECT_EQ(db->countColumns(c.table), static_cast<int>(c.columns.size())) << c.table;
        EXPECT_EQ(s->columnNames(), c.columns) << c.table;
        EXPECT_EQ(allValues(s), c.values) << c.table;
        // After sorting by the last column the count must be unchanged: no tuple is dropped or
        // doubled, even for duplicate values such as the two 7s.
        s->sortBy(c.columns.back(), 1); // sorts reach every tuple too
        EXPECT_EQ(s->size(), static_cast<int>(c.values.size() / c.columns.size())) << c.table;
    }
}

TEST_F(Hardening, NumbersAndDatesReadBackAsStored) {
    SqlDatabase* db = load("CREATE TABLE n(i, r, d);"
                           "INSERT INTO n VALUES(9223372036854775807, 1e300, '-99999999999-1-1'),"
                           "(-9223372036854775808, -1e300, '1--99999999999-1'),"
                           "(4294967296, 0.1, '2005-01-31');");
    ASSERT_NE(db, nullptr);
    CsmSelection* s = db->getTable("n");
    // Tuples are addressed from 1 in the order inserted.
    EXPECT_EQ(s->value(1, "i").intValue(), INT64_MAX);
    EXPECT_EQ(s->value(2, "i").intValue(), INT64_MIN);
    EXPECT_EQ(s->value(3, "i").intValue(), int64_t{1} << 32);
    EXPECT_EQ(s->value(1, "r").realValue(), 1e300);
    EXPECT_EQ(s->value(2, "r").realValue(), -1e300);
    EXPECT_EQ(s->value(3, "r").realValue(), 0.1);
    // The malformed date stays a string instead of being parsed as a date.
    EXPECT_EQ(s->value(1, "d").kind(), AttrValue::String);
    EXPECT_EQ(s->value(2, "d").format(), "1--99999999999-1");
    EXPECT_EQ(s->value(3, "d").format(), "2005-01-31");
    AttrValue lo, hi;
    // range yields the column's smallest and largest values, here the two ends of the 64-bit
    // range.
    EXPECT_TRUE(s->range("i", lo, hi));
    EXPECT_EQ(lo.intValue(), INT64_MIN);
    EXPECT_EQ(hi.intValue(), INT64_MAX);
    EXPECT_TRUE(s->range("r", lo, hi));
    EXPECT_EQ(hi.realValue(), 1e300);
}
