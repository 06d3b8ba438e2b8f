#pragma once
// Where the rows of a loaded table come from. A row source names its columns
// with their declared SQL types and then hands out rows of typed values, one
// at a time; fillTable() turns any row source into a table of an in-memory
// database. The CSV reader (CsvReader.h) and the rows of a query on another
// SQLite connection (StatementRowSource below) are row sources; a database
// server would be one more.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// One column of a row source: its name and the SQL type it is declared with
/// ("INTEGER", "REAL", "TEXT", "DATE", "TIME", "DATETIME" or empty for none).
struct SourceColumn {
    std::string name;
    std::string type;
};

/// One value of a row. Text is not owned: it points into the source and stays
/// valid until the next call of RowSource::next.
struct SourceValue {
    enum Kind { Null, Integer, Real, Text };
    Kind kind = Null;
    int64_t integer = 0;
    double real = 0;
    const char* text = nullptr;
    size_t length = 0;
};

class RowSource {
public:
    virtual ~RowSource() = default;

    /// The columns, in order; known before the first row.
    virtual const std::vector<SourceColumn>& columns() const = 0;
    /// Fills row with the next row's values (exactly one per column) and
    /// returns true; false at the end or on a failure (see error()).
    virtual bool next(std::vector<SourceValue>& row) = 0;
    /// Why the last next() failed; empty when the rows simply ended.
    virtual const std::string& error() const = 0;
};

/// The rows of a prepared statement (a query on any SQLite connection), typed
/// as SQLite stores them. The statement stays owned by the caller; columns
/// are named after its result columns and take their declared types.
class StatementRowSource : public RowSource {
public:
    explicit StatementRowSource(sqlite3_stmt* statement);
    const std::vector<SourceColumn>& columns() const override { return m_columns; }
    bool next(std::vector<SourceValue>& row) override;
    const std::string& error() const override { return m_error; }

private:
    sqlite3_stmt* m_stmt;
    std::vector<SourceColumn> m_columns;
    std::string m_error;
};

/// Creates table in db with the source's columns and declared types (names
/// quoted, so any name is fine) and inserts every row of the source in one
/// transaction. tick, when given, is called after every few thousand rows;
/// returning false cancels. On any failure (the table exists already, the
/// source fails, a cancel, out of memory) nothing of the table remains and
/// the reason is in *error: the source's own reason, "loading was cancelled"
/// or SQLite's message. *rows (when given) receives the number of rows stored.
bool fillTable(sqlite3* db, const std::string& table, RowSource& source,
               const std::function<bool()>& tick, std::string* error, int64_t* rows = nullptr);
