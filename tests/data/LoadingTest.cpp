// Loading files into in-memory databases and the database registry.

#include "CsmSelection.h"
#include "DataFixture.h"
#include "SqlDatabase.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {
// Reads a file's bytes exactly as stored (binary mode, so no newline translation), so that a
// source file can be compared before and after the program works on its copy.
std::string slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
} // namespace

using Loading = DataTest;

// Table names come back sorted by byte value, and the first of them is the default table; counts
// for a table that does not exist are zero rather than an error.
TEST_F(Loading, DatabaseTablesInByteOrderWithCounts) {
    SqlDatabase* db = load("CREATE TABLE quotes(name TEXT, close REAL);"
                           "INSERT INTO quotes VALUES('a', 1.5), ('b', 2.5), ('c', 3.5);"
                           "CREATE TABLE companies(name TEXT, category TEXT, employees INTEGER);"
                           "INSERT INTO companies VALUES('a', 'Banking', 10);"
                           "CREATE TABLE Zed(x); CREATE TABLE empty(a, b);");
    ASSERT_NE(db, nullptr);
    // "Zed" leads because capital letters sort before lower-case ones in byte order ('Z' is 0x5A,
    // 'c' is 0x63), and so it is also the default table below.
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
    // The total sums the rows of every table: quotes 3 + companies 1 + Zed 0 + empty 0 = 4.
    EXPECT_EQ(db->totalTuples(), 4);
    // With no name, findDatabase gives the database just loaded; by its file name it gives the
    // same one, and the registry holds that single name.
    EXPECT_EQ(findDatabase(), db);
    EXPECT_EQ(findDatabase(db->fileName()), db);
    EXPECT_EQ(databaseNames(), std::vector<std::string>{db->fileName()});
    // Only the load holds the database here: asking for names and counts takes no selection that
    // would add to the count.
    EXPECT_EQ(db->openCount(), 1);
}

// Whether a file is a SQLite database or an SQL script is decided by its first bytes; the
// extension, in either case or absent, plays no part.
TEST_F(Loading, DecidedByHeaderNotByName) {
    const char* sql = "CREATE TABLE t(a); INSERT INTO t VALUES(1),(2);";
    for (const char* name : {"data.sqlite", "data.DB", "noext"}) {
        std::string err;
        // makeDb writes a real database file under each name; every one must open and show the two
        // inserted rows.
        SqlDatabase* db = openDatabase(makeDb(name, sql), &err);
        ASSERT_NE(db, nullptr) << name << ": " << err;
        EXPECT_EQ(db->countTuples("t"), 2) << name;
    }
    // A text file named like a database runs as a script.
    SqlDatabase* script = openDatabase(makeFile("script.db", sql));
    // The ".db" name does not make the loader treat SQL text as a database file: the script runs
    // and gives the same table.
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->countTuples("t"), 2);
}

// Each bad input makes openDatabase return null, sets err to a fixed reason, and leaves the
// registry as it was.
TEST_F(Loading, FailuresRegisterNothingAndSayWhy) {
    // The explicit length keeps the trailing NUL of the 16-byte SQLite header, which a plain
    // literal conversion would stop before. Followed by 2000 filler bytes, it passes as a database
    // by its header but cannot be read as one, giving the "damaged" reason.
    std::string head("SQLite format 3\0", 16);
    struct F {
        std::string file;
        const char* reason;
    } cases[] = {
        {path("missing.db"), "no such file"},
        {m_tmp.dir(), "cannot read the file"},
        {"/dev/zero", "cannot read the file"}, // a device would never end
        {makeFile("binary.db", std::string("\x01\x02\x00\x7f junk", 10)),
         "not a SQLite database and not SQL text"},
        {makeFile("notes.txt", "These are my notes about the market.\n"),
         "not a SQLite database and not SQL text"},
        {makeFile("corrupt.db", head + std::string(2000, '\x5a')), "the database file is damaged"},
    };
    // A database registered beforehand shows that no failure replaces the current database or adds
    // a name.
    SqlDatabase* before = load("CREATE TABLE t(a);", "before.db");
    for (const F& c : cases) {
        std::string err;
        EXPECT_EQ(openDatabase(c.file, &err), nullptr) << c.file;
        EXPECT_EQ(err, c.reason) << c.file;
        // A failed path is not registered, so nothing stops a later open of it from reading the
        // file again.
        EXPECT_EQ(findDatabase(c.file), nullptr);
    }
    EXPECT_EQ(findDatabase(), before);
    EXPECT_EQ(databaseNames().size(), 1u);
}

// The program reads files on worker threads and registers them on the GUI
// thread: reading touches no registry, several reads may run at once (scripts
// under their memory cap, text files, database files), and registering a name
// that another read registered first keeps the first.
TEST_F(Loading, FilesReadOnSeveralThreadsAtOnceAreRegisteredLater) {
    const std::string script = "CREATE TABLE s(a); INSERT INTO s VALUES(1),(2),(3);";
    const std::vector<std::string> names = {
        makeFile("one.sql", script),
        makeFile("two.sql", "CREATE TABLE u(b); INSERT INTO u VALUES(9);"),
        makeFile("rows.csv", "k,v\n1,a\n2,b\n"), makeDb("file.db", script),
        makeFile("one.sql", script)};
    // One slot per thread for the result and one for the error, so every thread writes only its
    // own element and nothing is shared while they run.
    std::vector<std::unique_ptr<LoadedFile>> read(names.size());
    std::vector<std::string> errors(names.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < names.size(); ++i)
        threads.emplace_back([&, i] {
            LoadOptions options;
            // The CSV file would otherwise become table "rows"; with "ROWS" taken it becomes
            // "rows_2" (checked below), so the clash is found whatever the letter case.
            options.takenTableNames = {"ROWS"}; // loaded already, in another case
            // Even and odd indexes run both ways of reading at the same time: files 0, 2 and 4
            // with tables prepared, 1 and 3 without.
            options.prepareTables = i % 2 == 0;
            read[i] = readDatabaseFile(names[i], &errors[i], &options);
        });
    // Every read must finish before its result is looked at or registered.
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(databaseNames().empty()) << "reading registers nothing";
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_NE(read[i], nullptr) << names[i] << ": " << errors[i];
    EXPECT_EQ(read[2]->database().tableNames(), std::vector<std::string>{"rows_2"});

    std::vector<SqlDatabase*> dbs;
    for (auto& r : read)
        dbs.push_back(registerLoadedFile(std::move(r)));
    EXPECT_EQ(dbs[0]->countTuples("s"), 3);
    EXPECT_EQ(dbs[1]->countTuples("u"), 1);
    EXPECT_EQ(dbs[2]->countTuples("rows_2"), 2);
    EXPECT_EQ(dbs[3]->countTuples("s"), 3);
    // names[4] is one.sql again, so registering it yields the database of names[0] and the
    // registry grows to four names, not five.
    EXPECT_EQ(dbs[4], dbs[0]) << "the same file read twice: the first registered stays";
    EXPECT_EQ(databaseNames().size(), 4u);
    // The first file registered becomes the current database.
    EXPECT_EQ(findDatabase(), dbs[0]);
    // A null read registers nothing and returns null.
    EXPECT_EQ(registerLoadedFile(nullptr), nullptr);
}

// Opening a path already registered returns the registered database and only raises its open
// count.
TEST_F(Loading, SameNameTwiceIsNotReadAgain) {
    std::string p = makeDb("twice.db", "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
    SqlDatabase* first = openDatabase(p);
    ASSERT_NE(first, nullptr);
    // The file is deleted so that the second open can only succeed without reading it.
    ASSERT_EQ(std::remove(p.c_str()), 0);
    SqlDatabase* second = openDatabase(p);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->openCount(), 2);
    EXPECT_EQ(second->countTuples("t"), 1);
}

// The file is loaded into a copy: rows, schema objects and the AUTOINCREMENT counter come along,
// triggers do not run again, and the file on disk stays byte for byte the same.
TEST_F(Loading, CopyIsFaithfulAndSourceUntouched) {
    std::string p =
        makeDb("src.db", "CREATE TABLE a(id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);"
                         "CREATE TABLE log(n);"
                         "CREATE TRIGGER t AFTER INSERT ON a BEGIN INSERT INTO log VALUES(1); END;"
                         "INSERT INTO a(v) VALUES('x'),('y');"
                         "DELETE FROM a WHERE v='y';"
                         "CREATE INDEX iv ON a(v); CREATE VIEW va AS SELECT v FROM a;");
    // The bytes of the source before loading, compared after the program has written to its copy.
    std::string bytes = slurp(p);
    struct stat st0;
    ASSERT_EQ(stat(p.c_str(), &st0), 0);
    SqlDatabase* db = openDatabase(p);
    ASSERT_NE(db, nullptr);
    // The trigger fired twice in the source; copying must not fire it again.
    EXPECT_EQ(db->countTuples("log"), 2);
    // Of the two inserted rows, 'y' was deleted, so one is left.
    EXPECT_EQ(db->countTuples("a"), 1);
    // The index, view and trigger are not tables, and sqlite_sequence is SQLite's own, so only a
    // and log are listed.
    EXPECT_EQ(db->tableNames(), (std::vector<std::string>{"a", "log"}));
    sqlite3_stmt* s = nullptr;
    // The first column counts the index, view and trigger by name (3 when all of them came along);
    // the second reads the AUTOINCREMENT counter.
    ASSERT_EQ(sqlite3_prepare_v2(db->connection(),
                                 "SELECT (SELECT count(*) FROM sqlite_master WHERE name IN "
                                 "('iv','va','t')), (SELECT seq FROM sqlite_sequence)",
                                 -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3);
    // Two rows were inserted before the delete, and the counter keeps the highest rowid given out,
    // which is 2.
    EXPECT_EQ(sqlite3_column_int(s, 1), 2); // the AUTOINCREMENT counter came along
    sqlite3_finalize(s);
    // The program works on the copy: writing to it leaves the file as it was.
    ASSERT_EQ(
        sqlite3_exec(db->connection(), "INSERT INTO a(v) VALUES('z')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The insert went into the copy only: the source bytes are unchanged and no journal or WAL
    // file appeared beside it.
    EXPECT_EQ(slurp(p), bytes);
    EXPECT_FALSE(exists(p + "-journal"));
    EXPECT_FALSE(exists(p + "-wal"));
}

TEST_F(Loading, ScriptStopsAtFirstFailingStatementAndSaysWhere) {
    // What ran before the failing statement stays; the database says where
    // the script stopped and why, in SQLite's words.
    const std::string deep = "SELECT " + std::string(3000, '(') + "1" + std::string(3000, ')');
    // Each case: the script, the tables it leaves, and the text loadProblem gives; a database
    // results because at least its first statement ran.
    struct C {
        const char* name;
        std::string sql;
        std::vector<std::string> tables;
        const char* problem; // "" when the script ran to its end
    } cases[] = {
        {"stops.sql",
         "CREATE TABLE t(a);\nINSERT INTO t VALUES(1);\nINSERT INTO nosuch VALUES(2);\n"
         "CREATE TABLE u(b);\n",
         {"t"},
         "the script stopped at line 3: no such table: nosuch"},
        {"comment.sql",
         "CREATE TABLE t(a);\n-- a comment\n/* and another\n */\n\n  INSERT INTO t "
         "VALUES(1, 2);\n",
         {"t"},
         "the script stopped at line 6: table t has 1 columns but 2 values were supplied"},
        {"syntax.sql",
         "CREATE TABLE t(a);\nINSERT INTO t\n  VALUES(1,;\n",
         {"t"},
         "the script stopped at line 3: near \";\": syntax error"},
        {"constraint.sql",
         "CREATE TABLE t(a UNIQUE); INSERT INTO t VALUES(1);\nINSERT INTO t VALUES(1);",
         {"t"},
         "the script stopped at line 2: UNIQUE constraint failed: t.a"},
        {"deep-later.sql",
         "CREATE TABLE t(a);\n" + deep,
         {"t"},
         "the script stopped at line 2: parser stack overflow"},
        {"whole.sql", "CREATE TABLE t(a);\nINSERT INTO t VALUES(1);\n-- the end\n", {"t"}, ""},
    };
    for (const C& c : cases) {
        std::string err;
        SqlDatabase* db = openDatabase(makeFile(c.name, c.sql), &err);
        ASSERT_NE(db, nullptr) << c.name << ": " << err;
        EXPECT_EQ(db->tableNames(), c.tables) << c.name;
        // loadProblem is empty only for whole.sql, which runs to its last line.
        EXPECT_EQ(db->loadProblem(), c.problem) << c.name;
    }
    EXPECT_EQ(findDatabase(path("stops.sql"))->countTuples("t"), 1);

    // Nothing ran and no table resulted: SQL that SQLite cannot run fails
    // with SQLite's message, text that is no SQL as before.
    struct F {
        // Here the very first statement fails, so no table exists and openDatabase returns null
        // with the stop message as its error.
        const char* name;
        std::string sql;
        const char* reason;
    } failures[] = {
        {"deep.sql", deep + ";\nCREATE TABLE t(a);",
         "the script stopped at line 1: parser stack overflow"},
        {"deep-expr.sql",
         "SELECT 1" +
             [] {
                 // Builds "+1" 1200 times, making "SELECT 1+1+...+1", an expression deeper than
                 // the limit of 1000 named in the expected message.
                 std::string e;
                 for (int i = 0; i < 1200; ++i)
                     e += "+1";
                 return e;
             }(),
         "the script stopped at line 1: Expression tree is too large (maximum depth 1000)"},
        {"missing.sql", "\n\nINSERT INTO nosuch VALUES(1);",
         "the script stopped at line 3: no such table: nosuch"},
        {"prose.sql", "Dear reader,\nthese are notes.", "not a SQLite database and not SQL text"},
    };
    // Unlike the cases above, a failure before any table exists gives no database at all.
    for (const F& c : failures) {
        std::string err;
        EXPECT_EQ(openDatabase(makeFile(c.name, c.sql), &err), nullptr) << c.name;
        EXPECT_EQ(err, c.reason) << c.name;
    }
}

TEST_F(Loading, OnlyTheUsersTablesAreListed) {
    // SQLite's own tables (statistics, AUTOINCREMENT counters) and the shadow
    // tables of virtual tables are not the user's; the virtual tables are.
    const char* sql =
        "CREATE TABLE quotes(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
        "INSERT INTO quotes(name) VALUES('a'), ('b');"
        "CREATE INDEX byname ON quotes(name);"
        "CREATE VIRTUAL TABLE notes USING fts4(body); INSERT INTO notes VALUES('hello');"
        "CREATE VIRTUAL TABLE words USING fts5(w); INSERT INTO words VALUES('w');"
        "CREATE VIRTUAL TABLE boxes USING rtree(id, x0, x1); INSERT INTO boxes VALUES(1, 0, 1);"
        "CREATE TABLE notes_extra(x);" // named like a shadow table, but the user's
        "ANALYZE;";
    // Left out are sqlite_sequence, sqlite_stat1 from ANALYZE, and the shadow tables that fts4,
    // fts5 and rtree create beside notes, words and boxes; notes_extra only looks like one.
    const std::vector<std::string> expected{"boxes", "notes", "notes_extra", "quotes", "words"};
    SqlDatabase* file = load(sql, "system.db");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->tableNames(), expected);
    EXPECT_EQ(file->tableCount(), 5);
    // Rows: quotes 2 + notes 1 + words 1 + boxes 1 + notes_extra 0 = 5.
    EXPECT_EQ(file->totalTuples(), 5);
    EXPECT_EQ(file->countTuples("notes"), 1);
    // The same SQL run as a script must list the same tables as the database file.
    SqlDatabase* script = openDatabase(makeFile("system.sql", sql));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->tableNames(), expected);
    // SQLite's statistics table cannot be taken as a table either.
    EXPECT_EQ(script->getTable("sqlite_stat1"), nullptr);
}

TEST_F(Loading, LongScriptRunsWhole) {
    std::string sql = "CREATE TABLE t(a, note);\n";
    for (int i = 0; i < 2000; ++i)
        sql += "INSERT INTO t VALUES(" + std::to_string(i) + ", 'a note that takes room');\n";
    // Guards the premise that the script is long (each insert line is about 45 bytes), so that all
    // 2000 inserts, not only a first part, must run.
    ASSERT_GT(sql.size(), 60000u);
    SqlDatabase* db = openDatabase(makeFile("long.sql", sql));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->countTuples("t"), 2000);
}

// Statements that would reach another file, namely ATTACH, VACUUM INTO and load_extension, are
// refused.
TEST_F(Loading, ScriptCannotReachOtherFiles) {
    std::string other = path("other.db");
    std::string out = path("out.db");
    // A refused statement stops a script like any failing one: what came
    // before it stays loaded; refused first, nothing loads and the reason says so.
    struct F {
        // loads is true where a statement before the refused one created t, so a database results
        // holding t alone.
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
            // When nothing loads, the error names the refusal.
            EXPECT_NE(err.find("may not use other files"), std::string::npos) << c.name << err;
        }
        // No case may create the attached file or the VACUUM target.
        EXPECT_FALSE(exists(other)) << c.name;
        EXPECT_FALSE(exists(out)) << c.name;
    }
}

// A doubled quote inside a quoted SQL name stands for one quote, so the second table is named q"t;
// names are kept as SQLite stores them.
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
    // Rowid 2 holds x = 2; status 0 means the read succeeded.
    EXPECT_EQ(s->value(2, "x", &st).intValue(), 2);
    EXPECT_EQ(st, 0);
}

// getTable("") gives the default table, the first name in byte order, and each selection the
// database hands out for a table is counted in openCount.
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
    // One for the load, and one each for the selections of a and b.
    EXPECT_EQ(db->openCount(), 3); // opener plus two full selections
    {
        // The Ref keeps the selection of b alive after releaseAllTables drops the holds of the
        // database, so only that of a goes (3 to 2) and b still reads its three rows.
        Ref<CsmSelection> kept(b);
        releaseAllTables();
        EXPECT_EQ(db->openCount(), 2);
        EXPECT_EQ(kept->size(), 3);
    }
    // When kept leaves scope, the selection of b is destroyed and only the count of the load
    // remains.
    EXPECT_EQ(db->openCount(), 1);
    // Unloading the current database leaves no dangling current pointer.
    unloadAllDatabases();
    EXPECT_EQ(findDatabase(), nullptr);
    EXPECT_TRUE(databaseNames().empty());
}

// Unloading drops the hold of the registry, but a selection made on the database keeps it open and
// readable until the selection goes.
TEST_F(Loading, UnloadKeepsDatabasesOfLiveSelections) {
    SqlDatabase* db = load("CREATE TABLE t(v); INSERT INTO t VALUES('kept');");
    Ref<CsmSelection> s(new CsmSelection("t", db));
    unloadAllDatabases();
    EXPECT_TRUE(databaseNames().empty());
    EXPECT_EQ(findDatabase(), nullptr);
    EXPECT_EQ(s->value(1, "v").format(), "kept");
    // The selection is the only holder left.
    EXPECT_EQ(db->openCount(), 1);
    s.reset(); // the last holder closes it (LeakSanitizer checks)
}
