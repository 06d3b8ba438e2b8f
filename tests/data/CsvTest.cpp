// Delimited text files as typed tables: dialects, column types, awkward files,
// the row source interface and closing a file.

#include "CsmSelection.h"
#include "CsvReader.h"
#include "DataFixture.h"
#include "RowSource.h"
#include "SqlDatabase.h"

#include <sqlite3.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// One query's result as text: values joined by '|', rows by '\n'; NULL as "~".
std::string query(sqlite3* db, const std::string& sql) {
    std::string out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return std::string("error: ") + sqlite3_errmsg(db);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (!out.empty()) out += '\n';
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            out += (i ? "|" : "") + (t ? std::string(reinterpret_cast<const char*>(t)) : "~");
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

// "name TYPE, name TYPE" of a table's declared columns.
std::string declared(sqlite3* db, const std::string& table) {
    std::string out;
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT name, type FROM pragma_table_info('" + table + "')";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out += std::string(out.empty() ? "" : ", ") +
               reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) + " " +
               reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    sqlite3_finalize(stmt);
    return out;
}

class Csv : public DataTest {
protected:
    // Loads content as a file of that name; the database (asserted).
    SqlDatabase* csv(const std::string& name, const std::string& content) {
        std::string err;
        SqlDatabase* db = openDatabase(makeFile(name, content), &err);
        EXPECT_NE(db, nullptr) << name << ": " << err;
        return db;
    }
    // The reason a load of content fails (empty when it loads).
    std::string failure(const std::string& name, const std::string& content) {
        std::string err;
        SqlDatabase* db = openDatabase(makeFile(name, content), &err);
        EXPECT_EQ(db, nullptr) << name;
        return err;
    }
};

} // namespace

TEST_F(Csv, Dialects) {
    struct Case {
        const char* name;
        std::string content;
        const char* columns; // declared columns
        const char* rows;    // SELECT * of the table
    };
    const Case cases[] = {
        {"comma.csv", "a,b\n1,x\n2,y\n", "a INTEGER, b TEXT", "1|x\n2|y"},
        {"semi.csv", "a;b\n1,5;x\n2,5;y\n", "a TEXT, b TEXT", "1,5|x\n2,5|y"},
        {"tab.tsv", "a\tb c\n1\tx y\n", "a INTEGER, b c TEXT", "1|x y"},
        {"tabcomma.csv", "a\tb\n1,2\t3\n4,5\t6\n", "a TEXT, b INTEGER", "1,2|3\n4,5|6"},
        {"pipe.csv", "a|b\n1|2\n", "a INTEGER, b INTEGER", "1|2"},
        // Quotes: delimiters, doubled quotes and line breaks inside.
        {"quoted.csv", "name,note\n\"Smith, J\",\"said \"\"hi\"\"\nthen left\"\n",
         "name TEXT, note TEXT", "Smith, J|said \"hi\"\nthen left"},
        {"crlf.csv", "a,b\r\n1,2\r\n3,4\r\n", "a INTEGER, b INTEGER", "1|2\n3|4"},
        {"bom.csv", "\xEF\xBB\xBFid,v\n1,2\n", "id INTEGER, v INTEGER", "1|2"},
        {"noheader.csv", "1,2.5,x\n3,4,y\n", "column1 INTEGER, column2 REAL, column3 TEXT",
         "1|2.5|x\n3|4.0|y"},
        {"single.csv", "name\nAnn\nBob\n", "name TEXT", "Ann\nBob"},
        {"blanklines.csv", "a,b\n\n1,2\n\n\n3,4\n", "a INTEGER, b INTEGER", "1|2\n3|4"},
        {"noeol.csv", "a,b\n1,2", "a INTEGER, b INTEGER", "1|2"},
    };
    for (const Case& c : cases) {
        SqlDatabase* db = csv(c.name, c.content);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(db->tableCount(), 1) << c.name;
        const std::string table = db->defaultTable();
        EXPECT_EQ(declared(db->connection(), table), c.columns) << c.name;
        EXPECT_EQ(query(db->connection(), "SELECT * FROM \"" + table + "\""), c.rows) << c.name;
    }
}

TEST_F(Csv, FieldClasses) {
    struct Case {
        const char* text;
        CsvFieldClass kind;
    };
    const Case cases[] = {
        {"", CsvNull},
        {"NA", CsvNull},
        {"N/A", CsvNull},
        {"NULL", CsvNull},
        {"null", CsvNull},
        {"na", CsvText},
        {"0", CsvInteger},
        {"-17", CsvInteger},
        {"9223372036854775807", CsvInteger},
        {"-9223372036854775808", CsvInteger},
        {"9223372036854775808", CsvText}, // beyond 64 bits: kept as written
        {"00501", CsvText},
        {"+5", CsvText},
        {"1.5", CsvReal},
        {"-0.25", CsvReal},
        {".5", CsvReal},
        {"5.", CsvReal},
        {"1e10", CsvReal},
        {"6.02E+23", CsvReal},
        {"1e-5", CsvReal},
        {"1e999", CsvText}, // not finite
        {"007.5", CsvText},
        {"1.2.3", CsvText},
        {"1e", CsvText},
        {"inf", CsvText},
        {"nan", CsvText},
        {"0x1F", CsvText},
        {"2005-03-01", CsvDate},
        {"2024-02-29", CsvDate},
        {"2023-02-29", CsvText},
        {"2005-13-01", CsvText},
        {"2005/03/01", CsvText},
        {"2005-3-1", CsvText},
        {"2005-03-01 09:30", CsvDateTime},
        {"2005-03-01 09:30:15", CsvDateTime},
        {"2005-03-01T09:30", CsvText},
        {"09:30", CsvTime},
        {"9:30", CsvTime},
        {"23:59:59", CsvTime},
        {"24:00", CsvText},
        {"12:60", CsvText},
        {"abc", CsvText},
        {"-", CsvText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyCsvField(c.text, std::strlen(c.text)), c.kind) << "\"" << c.text << "\"";
    EXPECT_STREQ(csvColumnType(0), "TEXT");
    EXPECT_STREQ(csvColumnType(CsvInteger), "INTEGER");
    EXPECT_STREQ(csvColumnType(CsvInteger | CsvReal), "REAL");
    EXPECT_STREQ(csvColumnType(CsvInteger | CsvText), "TEXT");
    EXPECT_STREQ(csvColumnType(CsvDate | CsvDateTime), "DATETIME");
    EXPECT_STREQ(csvColumnType(CsvDate | CsvTime), "TEXT");
    EXPECT_STREQ(csvColumnType(CsvInteger | CsvDate), "TEXT");
}

TEST_F(Csv, ColumnTypesFromAllValues) {
    // Each column tests one rule over every row, not just the first.
    SqlDatabase* db =
        csv("types.csv", "ints,stray,zip,reals,exp,day,stamp,clock,gaps,big\n"
                         "1,1,00501,1,1.5e3,2005-03-01,2005-03-01,09:30,,9223372036854775807\n"
                         "-2,2,10001,2.5,-2E-2,2005-12-31,2005-03-01 10:00,10:15:30,NA,"
                         "-9223372036854775808\n"
                         "3,three,02134,3,7,2006-01-02,2005-03-02 11:00:05,23:59,4,0\n");
    ASSERT_NE(db, nullptr);
    sqlite3* c = db->connection();
    EXPECT_EQ(declared(c, "types"),
              "ints INTEGER, stray TEXT, zip TEXT, reals REAL, exp REAL, day DATE, "
              "stamp DATETIME, clock TIME, gaps INTEGER, big INTEGER");
    EXPECT_EQ(query(c, "SELECT typeof(ints), typeof(stray), typeof(zip), typeof(reals), "
                       "typeof(gaps) FROM types"),
              "integer|text|text|real|null\ninteger|text|text|real|null\n"
              "integer|text|text|real|integer");
    // Nothing is turned into a number it is not: the texts stay as written.
    EXPECT_EQ(query(c, "SELECT stray, zip, day, stamp, clock FROM types WHERE rowid = 3"),
              "three|02134|2006-01-02|2005-03-02 11:00:05|23:59");
    EXPECT_EQ(query(c, "SELECT exp, big FROM types ORDER BY rowid"),
              "1500.0|9223372036854775807\n-0.02|-9223372036854775808\n7.0|0");
    // The rest of the program sees numbers and dates.
    CsmSelection* t = db->getTable("types");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columnType("ints"), ColumnInteger);
    EXPECT_EQ(t->columnType("reals"), ColumnReal);
    EXPECT_EQ(t->columnType("day"), ColumnDate);
    EXPECT_EQ(t->columnType("clock"), ColumnTime);
    EXPECT_EQ(t->columnType("zip"), ColumnText);
}

TEST_F(Csv, RealsAreTheNearestDoubles) {
    // Short decimals take a fast path, long ones and exponents strtod: both
    // must give exactly the double strtod gives.
    const char* texts[] = {"0.1",
                           "-0.05",
                           "98.81",
                           "123456789.123456",
                           "0.000000000000000000001",
                           "1234567890123456.7",
                           "9007199254740993.0",
                           "2.5e-3",
                           "-7E2",
                           "0.30000000000000004",
                           "1797693134862315.7e292"};
    std::string content = "x\n";
    for (const char* t : texts)
        content += std::string(t) + "\n";
    SqlDatabase* db = csv("reals.csv", content);
    ASSERT_NE(db, nullptr);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->connection(), "SELECT x, typeof(x) FROM reals ORDER BY rowid",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    for (const char* t : texts) {
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "real") << t;
        EXPECT_EQ(sqlite3_column_double(stmt, 0), std::strtod(t, nullptr)) << t;
    }
    sqlite3_finalize(stmt);
}

TEST_F(Csv, RaggedRowsAndHeaderNames) {
    SqlDatabase* db = csv("ragged.csv", "a,,A,b\n1,2\n1,2,3,4,5,6\n,,,\n");
    ASSERT_NE(db, nullptr);
    sqlite3* c = db->connection();
    // The empty name gets its position, the repeat (without case) a suffix,
    // the surplus fields of the long row extra columns.
    EXPECT_EQ(declared(c, "ragged"), "a INTEGER, column2 INTEGER, A_2 INTEGER, b INTEGER, "
                                     "extra1 INTEGER, extra2 INTEGER");
    EXPECT_EQ(query(c, "SELECT * FROM ragged"), "1|2|~|~|~|~\n1|2|3|4|5|6\n~|~|~|~|~|~");

    const std::string longName(300, 'x');
    db = csv("names.csv", longName + ",col\xC3\xA9,column1\n1,2,3\n");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(declared(db->connection(), "names"),
              std::string(64, 'x') + " INTEGER, col\xC3\xA9 INTEGER, column1 INTEGER");
}

TEST_F(Csv, AwkwardFiles) {
    // Only a header: a table of no rows with its columns.
    SqlDatabase* db = csv("header.csv", "name,close\n");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->countTuples("header"), 0);
    EXPECT_EQ(declared(db->connection(), "header"), "name TEXT, close TEXT");

    EXPECT_EQ(failure("empty.csv", ""), "empty file");
    EXPECT_EQ(failure("blank.csv", "\n \r\n\t\n"), "empty file");
    EXPECT_EQ(failure("bomonly.csv", "\xEF\xBB\xBF"), "empty file");
    // Binary content is refused by what it is, whatever the name says.
    EXPECT_EQ(failure("image.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
              "not a text file (binary content)");
    // A zero byte after the first 64 KiB is found as well.
    std::string late = "a,b\n";
    while (late.size() < 100000)
        late += "1,2\n";
    late += std::string("3,\0\n", 4);
    EXPECT_EQ(failure("late.csv", late), "not a text file (binary content)");
    // An unclosed quote in a large file does not swallow unbounded memory.
    std::string unclosed = "a,b\n1,\"";
    unclosed.append(17u << 20, 'x');
    EXPECT_EQ(failure("unclosed.csv", unclosed), "a field longer than 16 MiB (an unclosed quote?)");
    // One endless row of empty fields does not grow a column list without end.
    EXPECT_EQ(failure("wide.csv", "a,b\n1," + std::string(5u << 20, ',')),
              "a row with more than 2000 fields (the most a table can have)");
    EXPECT_EQ(failure("wideheader.csv", std::string(3000, ',') + "\n1\n"),
              "a row with more than 2000 fields (the most a table can have)");
    std::string err;
    EXPECT_EQ(openDatabase(path("nothere.csv"), &err), nullptr);
    EXPECT_EQ(err, "no such file");
    EXPECT_EQ(databaseNames().size(), 1u); // header.csv only
}

TEST_F(Csv, Latin1IsConvertedAndNoted) {
    SqlDatabase* db = csv("latin.csv", "city,n\nK\xF6ln,1\nM\xFCnchen,2\n");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(query(db->connection(), "SELECT city FROM latin"), "K\xC3\xB6ln\nM\xC3\xBCnchen");
    EXPECT_EQ(db->loadNote(), "the text is not UTF-8; it was read as Latin-1");
    SqlDatabase* utf8 = csv("utf8.csv", "city\nK\xC3\xB6ln\n");
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(query(utf8->connection(), "SELECT city FROM utf8"), "K\xC3\xB6ln");
    EXPECT_EQ(utf8->loadNote(), "");
}

TEST_F(Csv, TableNamesAreUniqueAndTheFileIsOnlyRead) {
    load("CREATE TABLE quotes(a); CREATE TABLE t_sqlite_x(a);");
    mkdir(path("sub").c_str(), 0755);
    const std::string content = "a\n1\n";
    SqlDatabase* a = csv("sub/Quotes.CSV", content);
    SqlDatabase* b = csv("quotes.tsv", content);
    SqlDatabase* c = csv("sqlite_x.csv", content);
    SqlDatabase* d = csv(".csv", content);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->tableNames(), std::vector<std::string>{"Quotes_2"});
    EXPECT_EQ(b->tableNames(), std::vector<std::string>{"quotes_3"});
    EXPECT_EQ(c->tableNames(), std::vector<std::string>{"t_sqlite_x_2"});
    EXPECT_EQ(d->tableNames(), std::vector<std::string>{"table"});
    // Opening the same name again gives the same database.
    EXPECT_EQ(openDatabase(path("quotes.tsv")), b);
    // Nothing was written beside the files, and they are unchanged.
    std::ifstream in(path("quotes.tsv"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), content);
    int entries = 0;
    if (DIR* dir = opendir(m_tmp.dir().c_str())) {
        while (dirent* e = readdir(dir))
            entries += e->d_name[0] == '.' && (e->d_name[1] == '\0' || e->d_name[1] == '.') ? 0 : 1;
        closedir(dir);
    }
    EXPECT_EQ(entries, 5); // fixture.db, sub, quotes.tsv, sqlite_x.csv and .csv
}

TEST_F(Csv, CancelLeavesNothing) {
    std::string big = "a,b\n";
    for (int i = 0; i < 300000; ++i)
        big += std::to_string(i) + ",x\n";
    const std::string file = makeFile("big.csv", big);
    for (int cancelAt : {1, 6}) { // at once, and well into the load
        int calls = 0;
        LoadOptions options;
        options.progress = [&] { return ++calls < cancelAt; };
        std::string err;
        EXPECT_EQ(openDatabase(file, &err, &options), nullptr);
        EXPECT_EQ(err, "loading was cancelled");
    }
    EXPECT_TRUE(databaseNames().empty());
    SqlDatabase* db = openDatabase(file);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->countTuples("big"), 300000);
}

TEST_F(Csv, StatementRowSourceFillsATable) {
    // The same interface carries rows of any query: copy a table between
    // connections with its declared types.
    SqlDatabase* from = load("CREATE TABLE q(name TEXT, n INTEGER, x REAL);"
                             "INSERT INTO q VALUES('a', 1, 1.5), (NULL, 2, NULL);");
    ASSERT_NE(from, nullptr);
    sqlite3* to = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &to), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(from->connection(), "SELECT * FROM q", -1, &stmt, nullptr),
              SQLITE_OK);
    StatementRowSource source(stmt);
    std::string err;
    int64_t rows = 0;
    EXPECT_TRUE(fillTable(to, "copy", source, nullptr, &err, &rows)) << err;
    sqlite3_finalize(stmt);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(declared(to, "copy"), "name TEXT, n INTEGER, x REAL");
    EXPECT_EQ(query(to, "SELECT * FROM copy"), "a|1|1.5\n~|2|~");
    // A table that exists already is a failure that changes nothing.
    ASSERT_EQ(sqlite3_prepare_v2(from->connection(), "SELECT * FROM q", -1, &stmt, nullptr),
              SQLITE_OK);
    StatementRowSource again(stmt);
    EXPECT_FALSE(fillTable(to, "copy", again, nullptr, &err));
    sqlite3_finalize(stmt);
    EXPECT_EQ(query(to, "SELECT count(*) FROM copy"), "2");
    sqlite3_close(to);
}

TEST_F(Csv, CloseDatabaseKeepsHeldSelectionsAlive) {
    SqlDatabase* db = csv("close.csv", "a\n1\n2\n");
    ASSERT_NE(db, nullptr);
    Ref<CsmSelection> held(db->getTable("close"));
    EXPECT_TRUE(closeDatabase(path("close.csv")));
    EXPECT_FALSE(closeDatabase(path("close.csv")));
    EXPECT_EQ(findDatabase(path("close.csv")), nullptr);
    EXPECT_EQ(findDatabase(), nullptr);
    EXPECT_TRUE(databaseNames().empty());
    // The view that still holds the table reads it until it lets it go.
    EXPECT_EQ(held->size(), 2);
    EXPECT_EQ(held->database()->countTuples("close"), 2);
    held = nullptr;
    // Opening the file again reads it afresh.
    SqlDatabase* again = csv("close.csv", "a\n1\n2\n3\n");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->countTuples("close"), 3);
}
