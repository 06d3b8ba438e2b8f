#include "SqlTable.h"

#include "SqlDatabase.h"

SqlTable::SqlTable(SqlDatabase* db, const std::string& name)
    : m_db(db), m_name(name), m_cache(db ? db->connection() : nullptr, name) {
    if (db && !db->hiddenKey(name).empty()) m_cache.setHiddenKey(db->hiddenKey(name));
}

int SqlTable::rowCount() {
    if (m_rowCount < 0) m_rowCount = m_db ? m_db->countTuples(m_name) : 0;
    return m_rowCount;
}
