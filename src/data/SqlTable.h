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

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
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
    /// Not guarded: one thread at a time reads it. While work on a worker
    /// thread holds the table (TableWork), that is the worker; otherwise the
    /// GUI thread.
    RowCache& cache() { return m_cache; }
    /// Number of rows of the table, counted once (0 when the count fails).
    /// Any thread.
    int rowCount();

    /// Whether work on a worker thread holds this table (from the moment the
    /// work was started on the GUI thread until it ended). While it does, the
    /// GUI thread must not read the table's rows or cache: views of the table
    /// show what they drew before, or their message, and refuse new work.
    bool busy() const { return m_works.load(std::memory_order_acquire) > 0; }

private:
    friend class TableWork;
    std::once_flag m_rowCountOnce;
    int m_rowCount = 0;
    std::atomic<int> m_works{0};
    // Which work reads the rows now (at most one); guarded by m_workMutex.
    std::mutex m_workMutex;
    std::condition_variable m_workFree;
    bool m_workReading = false;
    SqlDatabase* m_db;
    std::string m_name;
    RowCache m_cache;
};

/// The hold of one piece of work on a table (see SqlTable::busy). Made on the
/// GUI thread when the work is started, so that the table is busy before any
/// worker runs; moved into the work, which calls enter() on its worker thread
/// before it reads the table; destroyed when the work has ended. Two works on
/// one table run one after the other: enter() waits for the other's hold to
/// go. A null table holds nothing.
class TableWork {
public:
    explicit TableWork(SqlTable* table);
    ~TableWork();
    TableWork(TableWork&& other) noexcept;
    TableWork& operator=(TableWork&&) = delete;
    TableWork(const TableWork&) = delete;
    TableWork& operator=(const TableWork&) = delete;

    /// On the worker thread, before reading the table: waits until no other
    /// work reads it, then keeps it until this hold is destroyed or leave()
    /// is called (either on any thread). While waiting it asks `stop` every
    /// few milliseconds; when that says true it gives up and returns false
    /// (a cancelled work does not wait for another to end).
    bool enter(const std::function<bool()>& stop = {});
    /// Ends the reading early; the table stays busy until this hold is
    /// destroyed.
    void leave();

    SqlTable* table() const { return m_table; }

private:
    SqlTable* m_table;
    bool m_reading = false;
};
