#pragma once
// The shared per-table object: table name, its database and the table's row
// cache. Every selection of the table points at the same SqlTable, which
// keeps selections small (one pointer instead of a name, a database and a
// cache each).

#include "RefCount.h"
#include "RowCache.h"

#include <string>

class SqlDatabase;

class SqlTable : public RefCount {
public:
    /// Made by SqlDatabase::tableHandle; db is not counted here (each
    /// selection counts its database itself).
    SqlTable(SqlDatabase* db, const std::string& name);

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
