#include "SqlDatabase.h"

#include "CsmSelection.h"
#include "SqlTable.h"
#include "SqlText.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

std::map<std::string, SqlDatabase*> g_registry;
// Every database object alive (registered or not), so that release() on a
// stale pointer is recognised instead of touching freed memory.
std::set<SqlDatabase*> g_live;
SqlDatabase* g_current = nullptr;
// How often openDatabase handed out each database (the openers' counts).
std::map<SqlDatabase*, int> g_openers;

const char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
const char* const kNotSql = "not a SQLite database and not SQL text";

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// Text made of printable bytes and ordinary white space (UTF-8 and other
// 8-bit characters allowed); zero bytes and other control characters mean
// binary content.
bool looksLikeText(const std::string& s) {
    for (unsigned char c : s) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    }
    return true;
}

// Opens a plain file for reading; null with a reason when it cannot. Only
// plain files: a device or a pipe could block or never end.
FILE* openPlainFile(const std::string& name, std::string* error) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        fail(error, errno == ENOENT || errno == ENOTDIR ? "no such file" : "cannot read the file");
        return nullptr;
    }
    FILE* f = S_ISREG(st.st_mode) ? std::fopen(name.c_str(), "rb") : nullptr;
    if (!f) fail(error, "cannot read the file");
    return f;
}

// Reads the whole file; false with a reason when it cannot.
bool readFile(const std::string& name, std::string& out, std::string* error) {
    FILE* f = openPlainFile(name, error);
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
        // Binary content shows in its first block: do not read on through a
        // large file that cannot be a script.
        if (out.size() == n && !looksLikeText(out)) {
            std::fclose(f);
            return fail(error, kNotSql);
        }
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok ? true : fail(error, "cannot read the file");
}

// Reads the first 16 bytes; false when the file cannot be read.
bool readHeader(const std::string& name, char header[16], size_t* got, std::string* error) {
    FILE* f = openPlainFile(name, error);
    if (!f) return false;
    *got = std::fread(header, 1, 16, f);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok ? true : fail(error, "cannot read the file");
}

// Scripts may build tables in memory but may not reach any other file.
int scriptAuthorizer(void*, int action, const char* arg1, const char*, const char*, const char*) {
    if (action == SQLITE_ATTACH) return SQLITE_DENY;
    if (action == SQLITE_FUNCTION && arg1 && sqlite3_stricmp(arg1, "load_extension") == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

// Copies the database file into mem with the backup API, reading the file
// through a read-only connection.
bool copyDatabase(const std::string& name, sqlite3* mem, std::string* error) {
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(src);
        return fail(error, "cannot read the file");
    }
    bool ok = false;
    sqlite3_backup* backup = sqlite3_backup_init(mem, "main", src, "main");
    if (backup) {
        rc = sqlite3_backup_step(backup, -1);
        ok = rc == SQLITE_DONE;
        if (sqlite3_backup_finish(backup) != SQLITE_OK) ok = false;
    }
    sqlite3_close(src);
    if (!ok) return fail(error, "the database file is damaged");
    // A damaged schema shows when it is read.
    sqlite3_stmt* stmt = nullptr;
    ok = sqlite3_prepare_v2(mem, "SELECT name FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok ? true : fail(error, "the database file is damaged");
}

// Runs the statements of text in order, stopping at the first that fails.
// Returns the number of statements that ran; *firstFailed tells whether the
// very first statement failed, *refused whether a refused statement stopped it.
int runScript(sqlite3* mem, const std::string& text, bool* firstFailed, bool* refused) {
    *firstFailed = false;
    *refused = false;
    int limit = sqlite3_limit(mem, SQLITE_LIMIT_ATTACHED, 0); // also stops VACUUM INTO
    sqlite3_db_config(mem, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_set_authorizer(mem, scriptAuthorizer, nullptr);
    const char* p = text.c_str();
    const char* end = p + text.size();
    int ran = 0;
    while (p < end && *p) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(mem, p, static_cast<int>(end - p), &stmt, &tail);
        if (rc == SQLITE_OK && stmt) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            if (ran == 0) *firstFailed = true;
            if (rc == SQLITE_AUTH || rc == SQLITE_ERROR) {
                const char* msg = sqlite3_errmsg(mem);
                if (rc == SQLITE_AUTH || (msg && std::strstr(msg, "too many attached")))
                    *refused = true;
            }
            break;
        }
        if (stmt) ++ran;
        if (!tail || tail == p) break;
        p = tail;
    }
    sqlite3_set_authorizer(mem, nullptr, nullptr);
    sqlite3_limit(mem, SQLITE_LIMIT_ATTACHED, limit);
    return ran;
}

} // namespace

SqlDatabase::SqlDatabase(const std::string& fileName, sqlite3* db)
    : m_fileName(fileName), m_db(db) {}

SqlDatabase::~SqlDatabase() {
    m_tables.clear();
    m_handles.clear();
    sqlite3_close_v2(m_db);
}

void SqlDatabase::readTableNames() {
    sqlite3_stmt* stmt = nullptr;
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(stmt, 0);
            if (name) m_tables.emplace(reinterpret_cast<const char*>(name), nullptr);
        }
    }
    sqlite3_finalize(stmt);
    m_defaultTable = m_tables.empty() ? std::string() : m_tables.begin()->first;
}

std::vector<std::string> SqlDatabase::tableNames() const {
    std::vector<std::string> names;
    names.reserve(m_tables.size());
    for (const auto& t : m_tables)
        names.push_back(t.first);
    return names;
}

int SqlDatabase::countTuples(const std::string& table) const {
    std::string sql = "SELECT count(*) FROM " + quoteIdentifier(table);
    sqlite3_stmt* stmt = nullptr;
    int n = 0;
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

int SqlDatabase::countColumns(const std::string& table) const {
    std::string sql = "SELECT * FROM " + quoteIdentifier(table) + " LIMIT 1";
    sqlite3_stmt* stmt = nullptr;
    int n = 0;
    noteDataQuery();
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_count(stmt);
    sqlite3_finalize(stmt);
    return n;
}

int SqlDatabase::totalTuples() const {
    long long total = 0;
    for (const auto& t : m_tables)
        total += countTuples(t.first);
    return total > 2147483647LL ? 2147483647 : static_cast<int>(total);
}

CsmSelection* SqlDatabase::getTable(const std::string& table) {
    auto it = m_tables.find(table.empty() ? m_defaultTable : table);
    if (it == m_tables.end()) return nullptr;
    if (!it->second) it->second = new CsmSelection(it->first, this);
    return it->second.get();
}

SqlTable* SqlDatabase::tableHandle(const std::string& table) {
    Ref<SqlTable>& h = m_handles[table];
    if (!h) h = new SqlTable(this, table);
    return h.get();
}

void SqlDatabase::releaseTables() {
    // Move the selections out first: dropping one releases this database.
    std::vector<Ref<CsmSelection>> held;
    for (auto& t : m_tables)
        if (t.second) held.push_back(std::move(t.second));
    held.clear();
}

void SqlDatabase::release() {
    if (!g_live.count(this)) return;
    if (--m_openCount > 0) return;
    auto it = g_registry.find(m_fileName);
    if (it != g_registry.end() && it->second == this) g_registry.erase(it);
    if (g_current == this) g_current = nullptr;
    g_openers.erase(this);
    g_live.erase(this);
    delete this;
}

SqlDatabase* openDatabase(const std::string& fileName, std::string* error) {
    auto found = g_registry.find(fileName);
    if (found != g_registry.end()) {
        SqlDatabase* db = found->second;
        db->ref();
        ++g_openers[db];
        g_current = db;
        return db;
    }

    char header[16] = {0};
    size_t got = 0;
    if (!readHeader(fileName, header, &got, error)) return nullptr;
    bool isDatabase = got == 16 && std::memcmp(header, kSqliteHeader, 16) == 0;

    std::string script;
    if (!isDatabase) {
        if (!readFile(fileName, script, error)) return nullptr;
        if (!looksLikeText(script)) {
            fail(error, kNotSql);
            return nullptr;
        }
    }

    sqlite3* mem = nullptr;
    // Only the GUI thread uses a database: no per-call locking.
    if (sqlite3_open_v2(":memory:", &mem,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(mem);
        fail(error, "cannot create the in-memory database");
        return nullptr;
    }

    if (isDatabase) {
        if (!copyDatabase(fileName, mem, error)) {
            sqlite3_close(mem);
            return nullptr;
        }
    } else {
        bool firstFailed = false, refused = false;
        runScript(mem, script, &firstFailed, &refused);
        if (firstFailed) {
            // Nothing ran: unless the text still made a table, it is not SQL.
            sqlite3_stmt* stmt = nullptr;
            bool anyTable = false;
            if (sqlite3_prepare_v2(mem, "SELECT 1 FROM sqlite_master WHERE type='table'", -1, &stmt,
                                   nullptr) == SQLITE_OK)
                anyTable = sqlite3_step(stmt) == SQLITE_ROW;
            sqlite3_finalize(stmt);
            if (!anyTable) {
                sqlite3_close(mem);
                fail(error, refused ? "the script may not use other files (ATTACH, VACUUM INTO "
                                      "and extensions are refused)"
                                    : kNotSql);
                return nullptr;
            }
        }
    }

    // From here on a double-quoted name is always a name, never a text.
    sqlite3_db_config(mem, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(mem, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    SqlDatabase* db = new SqlDatabase(fileName, mem);
    db->readTableNames();
    g_live.insert(db);
    g_registry[fileName] = db;
    g_openers[db] = 1;
    g_current = db;
    if (error) error->clear();
    return db;
}

SqlDatabase* findDatabase() {
    return g_current;
}

SqlDatabase* findDatabase(const std::string& fileName) {
    auto it = g_registry.find(fileName);
    return it == g_registry.end() ? nullptr : it->second;
}

std::vector<std::string> databaseNames() {
    std::vector<std::string> names;
    for (const auto& e : g_registry)
        names.push_back(e.first);
    return names;
}

void releaseAllTables() {
    std::vector<SqlDatabase*> dbs;
    for (const auto& e : g_registry)
        dbs.push_back(e.second);
    for (SqlDatabase* db : dbs)
        if (g_live.count(db)) db->releaseTables();
}

void unloadAllDatabases() {
    std::vector<SqlDatabase*> dbs;
    for (const auto& e : g_registry)
        dbs.push_back(e.second);
    g_registry.clear();
    g_current = nullptr;
    for (SqlDatabase* db : dbs) {
        if (!g_live.count(db)) continue;
        db->releaseTables();
        int openers = g_openers.count(db) ? g_openers[db] : 0;
        g_openers.erase(db);
        for (int i = 0; i < openers && g_live.count(db); ++i)
            db->release();
    }
}
