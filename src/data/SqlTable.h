#pragma once
// The shared per-table object: table name, its database and the table's row
// cache. Every selection of the table points at the same SqlTable, which
// keeps selections small (one pointer instead of a name, a database and a
// cache each).
//
// The database owns its tables. Counting a table counts its database: a
// Ref<SqlTable> keeps the database, and with it the table, alive, so a
// selection holds both through its one reference.

#include "RowCache.h"

#include <string>

class SqlDatabase;

class SqlTable {
public:
    /// Made by SqlDatabase::tableHandle, which owns it.
    SqlTable(SqlDatabase* db, const std::string& name);
    SqlTable(const SqlTable&) = delete;
    SqlTable& operator=(const SqlTable&) = delete;

    /// Adds a holder to the database (for Ref<SqlTable>).
    void ref();
    /// Drops a holder of the database; the last one deletes the database and
    /// this table with it.
    void release();

    const std::string& name() const { return m_name; }
    SqlDatabase* database() const { return m_db; }
    /// The row cache of this table (values of different tables never mix).
    RowCache& cache() { return m_cache; }
    /// Number of rows of the table, counted once (0 when the count fails).
    int rowCount();

private:
    int m_rowCount = -1;
    SqlDatabase* m_db;
    std::string m_name;
    RowCache m_cache;
};
