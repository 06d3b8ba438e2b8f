/*
 * Implements the per-table handle and the hold that work keeps on it. ref and release pass every
 * count on to the owning database, so a Ref<SqlTable> keeps the database and its tables alive.
 * rowCount asks the database once, whichever thread asks first. A TableWork keeps the table busy
 * through an atomic counter from its construction until its destruction, and enter and leave let
 * only one work at a time read the rows, using a mutex, a flag and a condition variable.
 */
#include "SqlTable.h"

#include "SqlDatabase.h"

#include <chrono>

SqlTable::SqlTable(SqlDatabase* db, const std::string& name)
    : m_db(db), m_name(name), m_cache(db ? db->connection() : nullptr, name) {
    // Only a non-empty key is passed on, so the cache hides the extra key column only in a table
    // the loader copied with one.
    if (db && !db->hiddenKey(name).empty()) m_cache.setHiddenKey(db->hiddenKey(name));
}

void SqlTable::ref() {
    if (m_db) m_db->ref();
}

void SqlTable::release() {
    if (m_db) m_db->release();
}

int SqlTable::rowCount() {
    // call_once runs the count once even when several threads ask together, and later calls return
    // the stored number; a null database counts 0.
    std::call_once(m_rowCountOnce, [this]() { m_rowCount = m_db ? m_db->countTuples(m_name) : 0; });
    return m_rowCount;
}

TableWork::TableWork(SqlTable* table) : m_table(table) {
    if (m_table) {
        m_table->ref();
        m_table->m_works.fetch_add(1, std::memory_order_acq_rel);
    }
}

// The moved-from hold gets a null table, so its destructor does nothing. The busy counter stays as
// it is, because the one hold only changes owner.
TableWork::TableWork(TableWork&& other) noexcept
    : m_table(other.m_table), m_reading(other.m_reading) {
    other.m_table = nullptr;
    other.m_reading = false;
}

TableWork::~TableWork() {
    if (!m_table) return;
    // The reading ends before the table stops being busy.
    leave();
    m_table->m_works.fetch_sub(1, std::memory_order_acq_rel);
    m_table->release();
}

bool TableWork::enter(const std::function<bool()>& stop) {
    if (!m_table || m_reading) return true;
    std::unique_lock<std::mutex> lock(m_table->m_workMutex);
    // The 10 ms timed wait lets stop be asked even when no notify comes. The loop tests the flag
    // again after each wake, so spurious wakeups are harmless.
    while (m_table->m_workReading) {
        if (stop && stop()) return false;
        m_table->m_workFree.wait_for(lock, std::chrono::milliseconds(10));
    }
    m_table->m_workReading = true;
    m_reading = true;
    return true;
}

void TableWork::leave() {
    if (!m_table || !m_reading) return;
    {
        std::lock_guard<std::mutex> lock(m_table->m_workMutex);
        m_table->m_workReading = false;
    }
    m_reading = false;
    // The notify comes after the lock is released. It wakes one waiting enter(), which tests the
    // flag again before it takes the reading.
    m_table->m_workFree.notify_one();
}
