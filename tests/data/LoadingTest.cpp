// Loading files into in-memory databases and the database registry.

#include "CsmSelection.h"
#include "DataFixture.h"
#include "SqlDatabase.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {
std::string slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
} // namespace

using Loading = DataTest;

TEST_F(Loading, DatabaseTablesInByteOrderWithCounts) {
    SqlDatabase* db = load("CREATE TABLE quotes(name TEXT, close REAL);"
                           "INSERT INTO quotes VALUES('a', 1.5), ('b', 2.5), ('c', 3.5);"
                           "CREATE TABLE companies(name TEXT, category TEXT, employees INTEGER);"
                           "INSERT INTO companies VALUES('a', 'Banking', 10);"
                           "CREATE TABLE Zed(x); CREATE TABLE empty(a, b);");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->tableNames(), (std::vector<std::string>{"Zed", "companies", "empty", "quotes"}));
    EXPECT_EQ(db->tableCount(), 4);
    EXPECT_EQ(db->defaultTable(), "Zed");
    EXPECT_EQ(db->countTuples("quotes"), 3);
    EXPECT_EQ(db->countColumns("quotes"), 2);
    EXPECT_EQ(db->countColumns("companies"), 3);
    EXPECT_EQ(db->countTuples("empty"), 0);
    EXPECT_EQ(db->countColumns("empty"), 2); // an empty table still has its columns
    EXPECT_EQ(db->countTuples("missing"), 0);
    EXPECT_EQ(db->countColumns("missing"), 0);
    EXPECT_EQ(db->totalTuples(), 4);
    EXPECT_EQ(findDatabase(), db);
    EXPECT_EQ(findDatabase(db->fileName()), db);
    EXPECT_EQ(databaseNames(), std::vector<std::string>{db->fileName()});
    EXPECT_EQ(db->openCount(), 1);
}

TEST_F(Loading, DecidedByHeaderNotByName) {
    const char* sql = "CREATE TABLE t(a); INSERT INTO t VALUES(1),(2);";
    for (const char* name : {"data.sqlite", "data.DB", "noext"}) {
        std::string err;
        SqlDatabase* db = openDatabase(makeDb(name, sql), &err);
        ASSERT_NE(db, nullptr) << name << ": " << err;
        EXPECT_EQ(db->countTuples("t"), 2) << name;
    }
    // A text file named like a database runs as a script.
    SqlDatabase* script = openDatabase(makeFile("script.db", sql));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->countTuples("t"), 2);
}

TEST_F(Loading, FailuresRegisterNothingAndSayWhy) {
    std::string head("SQLite format 3\0", 16);
    struct F {
        std::string file;
        const char* reason;
    } cases[] = {
        {path("missing.db"), "no such file"},
        {m_dir, "cannot read the file"},
        {"/dev/zero", "cannot read the file"}, // a device would never end
        {makeFile("binary.db", std::string("\x01\x02\x00\x7f junk", 10)),
         "not a SQLite database and not SQL text"},
        {makeFile("notes.txt", "These are my notes about the market.\n"),
         "not a SQLite database and not SQL text"},
        {makeFile("corrupt.db", head + std::string(2000, '\x5a')), "the database file is damaged"},
    };
    SqlDatabase* before = load("CREATE TABLE t(a);", "before.db");
    for (const F& c : cases) {
        std::string err;
        EXPECT_EQ(openDatabase(c.file, &err), nullptr) << c.file;
        EXPECT_EQ(err, c.reason) << c.file;
        EXPECT_EQ(findDatabase(c.file), nullptr);
    }
    EXPECT_EQ(findDatabase(), before);
    EXPECT_EQ(databaseNames().size(), 1u);
}

TEST_F(Loading, SameNameTwiceIsNotReadAgain) {
    std::string p = makeDb("twice.db", "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
    SqlDatabase* first = openDatabase(p);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(std::remove(p.c_str()), 0);
    SqlDatabase* second = openDatabase(p);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->openCount(), 2);
    EXPECT_EQ(second->countTuples("t"), 1);
}

TEST_F(Loading, CopyIsFaithfulAndSourceUntouched) {
    std::string p =
        makeDb("src.db", "CREATE TABLE a(id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);"
                         "CREATE TABLE log(n);"
                         "CREATE TRIGGER t AFTER INSERT ON a BEGIN INSERT INTO log VALUES(1); END;"
                         "INSERT INTO a(v) VALUES('x'),('y');"
                         "DELETE FROM a WHERE v='y';"
                         "CREATE INDEX iv ON a(v); CREATE VIEW va AS SELECT v FROM a;");
    std::string bytes = slurp(p);
    struct stat st0;
    ASSERT_EQ(stat(p.c_str(), &st0), 0);
    SqlDatabase* db = openDatabase(p);
    ASSERT_NE(db, nullptr);
    // The trigger fired twice in the source; copying must not fire it again.
    EXPECT_EQ(db->countTuples("log"), 2);
    EXPECT_EQ(db->countTuples("a"), 1);
    EXPECT_EQ(db->tableNames(), (std::vector<std::string>{"a", "log", "sqlite_sequence"}));
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->connection(),
                                 "SELECT (SELECT count(*) FROM sqlite_master WHERE name IN "
                                 "('iv','va','t')), (SELECT seq FROM sqlite_sequence)",
                                 -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3);
    EXPECT_EQ(sqlite3_column_int(s, 1), 2); // the AUTOINCREMENT counter came along
    sqlite3_finalize(s);
    // The program works on the copy: writing to it leaves the file as it was.
    ASSERT_EQ(
        sqlite3_exec(db->connection(), "INSERT INTO a(v) VALUES('z')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(slurp(p), bytes);
    EXPECT_FALSE(exists(p + "-journal"));
    EXPECT_FALSE(exists(p + "-wal"));
}

TEST_F(Loading, ScriptStopsAtFirstFailingStatement) {
    SqlDatabase* db = openDatabase(makeFile("s.sql", "CREATE TABLE t(a);\n"
                                                     "INSERT INTO t VALUES(1);\n"
                                                     "INSERT INTO nosuch VALUES(2);\n"
                                                     "CREATE TABLE u(b);\n"));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->tableNames(), std::vector<std::string>{"t"});
    EXPECT_EQ(db->countTuples("t"), 1);
}

TEST_F(Loading, LongScriptRunsWhole) {
    std::string sql = "CREATE TABLE t(a, note);\n";
    for (int i = 0; i < 2000; ++i)
        sql += "INSERT INTO t VALUES(" + std::to_string(i) + ", 'a note that takes room');\n";
    ASSERT_GT(sql.size(), 60000u);
    SqlDatabase* db = openDatabase(makeFile("long.sql", sql));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->countTuples("t"), 2000);
}

TEST_F(Loading, ScriptCannotReachOtherFiles) {
    std::string other = path("other.db");
    std::string out = path("out.db");
    // A refused statement stops a script like any failing one: what came
    // before it stays loaded; refused first, nothing loads and the reason says so.
    struct F {
        const char* name;
        std::string sql;
        bool loads;
    } cases[] = {
        {"attach.sql", "CREATE TABLE t(a); ATTACH '" + other + "' AS o; CREATE TABLE o.x(a);",
         true},
        {"attach-first.sql", "ATTACH '" + other + "' AS o; CREATE TABLE o.x(a);", false},
        {"vacuum.sql", "CREATE TABLE t(a); INSERT INTO t VALUES(1); VACUUM INTO '" + out + "';",
         true},
        {"ext.sql", "CREATE TABLE t(a); SELECT load_extension('" + path("libx") + "');", true},
    };
    for (const F& c : cases) {
        std::string err;
        SqlDatabase* db = openDatabase(makeFile(c.name, c.sql), &err);
        ASSERT_EQ(db != nullptr, c.loads) << c.name << ": " << err;
        if (db) {
            EXPECT_EQ(db->tableNames(), std::vector<std::string>{"t"}) << c.name;
        } else {
            EXPECT_NE(err.find("may not use other files"), std::string::npos) << c.name << err;
        }
        EXPECT_FALSE(exists(other)) << c.name;
        EXPECT_FALSE(exists(out)) << c.name;
    }
}

TEST_F(Loading, OddTableNames) {
    SqlDatabase* db = load("CREATE TABLE \"my table\"(a, b); INSERT INTO \"my table\" VALUES(1, 2);"
                           "CREATE TABLE \"q\"\"t\"(x); INSERT INTO \"q\"\"t\" VALUES(1),(2);");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->tableNames(), (std::vector<std::string>{"my table", "q\"t"}));
    EXPECT_EQ(db->countTuples("my table"), 1);
    EXPECT_EQ(db->countColumns("my table"), 2);
    EXPECT_EQ(db->countTuples("q\"t"), 2);
    CsmSelection* s = db->getTable("q\"t");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), 2);
    int st = -1;
    EXPECT_EQ(s->value(2, "x", &st).intValue(), 2);
    EXPECT_EQ(st, 0);
}

TEST_F(Loading, TablesAndCountsThroughLifecycle) {
    SqlDatabase* db =
        load("CREATE TABLE b(x); INSERT INTO b VALUES(1),(2),(3); CREATE TABLE a(y);");
    ASSERT_NE(db, nullptr);
    CsmSelection* def = db->getTable("");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->tableName(), "a");
    EXPECT_EQ(def->refCount(), 1); // held by the database only
    EXPECT_EQ(db->getTable("a"), def);
    EXPECT_EQ(db->getTable("nosuch"), nullptr);
    CsmSelection* b = db->getTable("b");
    EXPECT_EQ(b->size(), 3);
    EXPECT_EQ(db->openCount(), 3); // opener plus two full selections
    {
        Ref<CsmSelection> kept(b);
        releaseAllTables();
        EXPECT_EQ(db->openCount(), 2);
        EXPECT_EQ(kept->size(), 3);
    }
    EXPECT_EQ(db->openCount(), 1);
    // Unloading the current database leaves no dangling current pointer.
    unloadAllDatabases();
    EXPECT_EQ(findDatabase(), nullptr);
    EXPECT_TRUE(databaseNames().empty());
}

TEST_F(Loading, UnloadKeepsDatabasesOfLiveSelections) {
    SqlDatabase* db = load("CREATE TABLE t(v); INSERT INTO t VALUES('kept');");
    Ref<CsmSelection> s(new CsmSelection("t", db));
    unloadAllDatabases();
    EXPECT_TRUE(databaseNames().empty());
    EXPECT_EQ(findDatabase(), nullptr);
    EXPECT_EQ(s->value(1, "v").format(), "kept");
    EXPECT_EQ(db->openCount(), 1);
    s.reset(); // the last holder closes it (LeakSanitizer checks)
}
