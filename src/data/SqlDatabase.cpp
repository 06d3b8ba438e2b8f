#include "SqlDatabase.h"

#include "ConnectionGuard.h"
#include "CsmSelection.h"
#include "CsvReader.h"
#include "LargeBlock.h"
#include "PlainFile.h"
#include "SnapshotVfs.h"
#include "SqlTable.h"
#include "SqlText.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// The registered databases by file name. A database leaves the map when it
// is deleted (its destructor) or when everything is unloaded.
std::map<std::string, SqlDatabase*> g_registry;
SqlDatabase* g_current = nullptr;
// One counted reference per openDatabase call that handed a database out:
// the openers' counts, given back only by unloadAllDatabases.
std::vector<Ref<SqlDatabase>> g_opens;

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

// Reads the first bytes of the file (up to size); false when it cannot.
bool readHeader(const std::string& name, char* header, size_t size, size_t* got,
                std::string* error) {
    FILE* f = openPlainFile(name, error);
    if (!f) return false;
    *got = std::fread(header, 1, size, f);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok ? true : fail(error, "cannot read the file");
}

// Size of a plain file beside the database ("-wal", "-journal"); 0 when there
// is none.
long long sideFileSize(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<long long>(st.st_size);
}

// The progress and cancel hook of one load: asks the caller at most every
// 20 ms whether to go on (SQLite calls it every few thousand steps).
class LoadRun {
public:
    explicit LoadRun(const LoadOptions* options) : m_options(options) {}
    // False once the caller cancelled.
    bool tick() {
        if (m_cancelled) return false;
        if (!m_options || !m_options->progress) return true;
        auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(20)) return true;
        m_last = now;
        if (!m_options->progress()) m_cancelled = true;
        return !m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }
    // Names the step the load is at (for the caller's progress text).
    void step(const char* name) {
        if (m_options && m_options->step) m_options->step(name);
    }
    void watch(sqlite3* db) { sqlite3_progress_handler(db, 4000, onProgress, this); }
    static void unwatch(sqlite3* db) { sqlite3_progress_handler(db, 0, nullptr, nullptr); }

private:
    static int onProgress(void* self) { return static_cast<LoadRun*>(self)->tick() ? 0 : 1; }
    const LoadOptions* m_options;
    bool m_cancelled = false;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

const char* const kCancelled = "loading was cancelled";

// Reads the whole database file into memory owned by SQLite and hands it to
// mem as its main database: the fastest faithful copy (no SQLite connection
// ever opens the file, nothing beside it is touched).
bool deserializeDatabase(const std::string& name, sqlite3* mem, LoadRun& run, std::string* error) {
    FILE* f = openPlainFile(name, error);
    if (!f) return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || st.st_size <= 0) {
        std::fclose(f);
        return fail(error, "cannot read the file");
    }
    sqlite3_int64 size = static_cast<sqlite3_int64>(st.st_size);
    // Room to grow beyond the file (tables written into the copy later):
    // only address space until written.
    const sqlite3_int64 room = size + (sqlite3_int64{64} << 20) + size / 4;
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(room)));
    if (!image) {
        std::fclose(f);
        return fail(error, "out of memory");
    }
    adviseHugePages(image, static_cast<size_t>(room));
    sqlite3_int64 got = 0;
    const size_t chunk = size_t{8} << 20;
    while (got < size) {
        size_t want = static_cast<size_t>(std::min<sqlite3_int64>(size - got, chunk));
        size_t n = std::fread(image + got, 1, want, f);
        got += static_cast<sqlite3_int64>(n);
        if (n < want) break;
        if (!run.tick()) break;
    }
    bool readOk = !std::ferror(f);
    std::fclose(f);
    if (run.cancelled() || !readOk || got < 100) {
        sqlite3_free(image);
        return run.cancelled()
                   ? fail(error, kCancelled)
                   : fail(error, readOk ? "the database file is damaged" : "cannot read the file");
    }
    // A database in write-ahead-log mode says so in its header; the image is
    // complete (there is no log beside it), and the in-memory copy keeps no log.
    if (image[18] == 2) image[18] = 1;
    if (image[19] == 2) image[19] = 1;
    // An image that is never moved to grow (it grows into its room, and
    // fails as full beyond it) lets SQLite read the pages in place instead of
    // copying each page it reads into its page cache.
    int rc = sqlite3_deserialize(mem, "main", image, got, room, SQLITE_DESERIALIZE_FREEONCLOSE);
    if (rc != SQLITE_OK) return fail(error, "the database file is damaged");
    const std::string mapped = "PRAGMA main.mmap_size=" + std::to_string(got);
    sqlite3_exec(mem, mapped.c_str(), nullptr, nullptr, nullptr);
    return true;
}

// Copies the database through SQLite reading a private snapshot of the file
// and the "-wal" or "-journal" beside it, so that transactions only in the log
// are included and an interrupted one is rolled back - in memory, never on
// disk. The backup API copies schema and rows without firing a trigger.
bool copyThroughSnapshot(const std::string& name, sqlite3* mem, LoadRun& run, std::string* error) {
    // The snapshot file system holds one snapshot at a time: loads on
    // different threads take turns here.
    static std::mutex snapshotMutex;
    std::lock_guard<std::mutex> lock(snapshotMutex);
    sqlite3* src = nullptr;
    if (openSnapshot(name, &src) != SQLITE_OK) return fail(error, "the database file is damaged");
    bool ok = false;
    sqlite3_backup* backup = sqlite3_backup_init(mem, "main", src, "main");
    if (backup) {
        int rc;
        while ((rc = sqlite3_backup_step(backup, 1024)) == SQLITE_OK)
            if (!run.tick()) break;
        ok = rc == SQLITE_DONE;
        if (sqlite3_backup_finish(backup) != SQLITE_OK) ok = false;
    }
    closeSnapshot(src);
    if (run.cancelled()) return fail(error, kCancelled);
    return ok ? true : fail(error, "the database file is damaged");
}

// Copies the database file into mem, completely and without writing anything.
bool copyDatabase(const std::string& name, const char* header, sqlite3* mem, LoadRun& run,
                  std::string* error) {
    bool wal = (header[18] == 2 || header[19] == 2) && sideFileSize(name + "-wal") > 0;
    bool journal = sideFileSize(name + "-journal") > 0;
    bool ok = wal || journal ? copyThroughSnapshot(name, mem, run, error)
                             : deserializeDatabase(name, mem, run, error);
    if (!ok) return false;
    // A damaged schema shows when it is read.
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    ok = sqlite3_prepare_v2(mem, "SELECT name FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok ? true : fail(error, "the database file is damaged");
}

// Bytes of physical memory (0 when unknown).
int64_t physicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? static_cast<int64_t>(pages) * size : 0;
}

// Caps what SQLite may allocate while a script runs (the limit is process
// wide, so it is set for the run only, on top of what is in use already).
// Scripts may run on several threads at once: the first cap saves the limits
// in force, each one raises the limit to what it needs, and the last one to end
// puts the saved limits back. Guarded by its own lock.
class HeapCap {
public:
    explicit HeapCap(int64_t bytes) {
        std::lock_guard<std::mutex> lock(mutex());
        State& s = state();
        if (s.active++ == 0) {
            s.hard = sqlite3_hard_heap_limit64(-1);
            s.soft = sqlite3_soft_heap_limit64(-1);
        }
        if (bytes > 0) {
            const sqlite3_int64 want = sqlite3_memory_used() + bytes;
            const sqlite3_int64 now = sqlite3_hard_heap_limit64(-1);
            if (s.active == 1 || (now > 0 && want > now)) sqlite3_hard_heap_limit64(want);
        }
    }
    ~HeapCap() {
        std::lock_guard<std::mutex> lock(mutex());
        State& s = state();
        if (--s.active == 0) {
            sqlite3_hard_heap_limit64(s.hard);
            sqlite3_soft_heap_limit64(s.soft);
        }
    }
    HeapCap(const HeapCap&) = delete;
    HeapCap& operator=(const HeapCap&) = delete;

private:
    struct State {
        int active = 0;
        sqlite3_int64 hard = 0, soft = 0;
    };
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static State& state() {
        static State s;
        return s;
    }
};

// How a script run ended.
struct ScriptOutcome {
    int ran = 0;              // statements that ran to the end
    bool firstFailed = false; // the very first statement failed
    bool refused = false;     // a statement was refused by the guard
    bool outOfMemory = false; // the memory cap stopped it
    bool notSql = false;      // the failing statement does not parse as SQL at all
    int line = 0;             // line (from 1) where the failing statement failed; 0: none
    std::string message;      // SQLite's message for the failing statement
};

// The line (from 1) of text at pos.
int lineAt(const char* text, const char* pos) {
    int line = 1;
    for (const char* q = text; q < pos && *q; ++q)
        if (*q == '\n') ++line;
    return line;
}

// Where a failing statement starts: past blanks and comments.
const char* statementStart(const char* p) {
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            if (!end) return p;
            p = end + 2;
        } else {
            return p;
        }
    }
}

// Runs the statements of text in order, stopping at the first that fails.
// The text is zero-terminated and handed over whole (length -1): given the
// remaining length, SQLite would copy the rest of the script for every
// statement, which is quadratic in the number of statements.
ScriptOutcome runScript(sqlite3* mem, const std::string& text, LoadRun& run) {
    ScriptOutcome out;
    const char* p = text.c_str();
    while (*p) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(mem, p, -1, &stmt, &tail);
        if (rc == SQLITE_OK && stmt) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            // Where it failed: the offending token when SQLite knows it
            // (a parse error), else the start of the statement.
            const int offset = sqlite3_error_offset(mem);
            const char* at = offset >= 0 ? p + offset : statementStart(p);
            out.line = lineAt(text.c_str(), at);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            if (out.ran == 0) out.firstFailed = true;
            int code = sqlite3_extended_errcode(mem) & 0xff;
            // A refused function fails as a plain error whose text says so.
            const char* msg = sqlite3_errmsg(mem);
            out.message = msg ? msg : "";
            out.notSql = std::strstr(msg, "syntax error") != nullptr ||
                         std::strstr(msg, "unrecognized token") != nullptr ||
                         std::strstr(msg, "incomplete input") != nullptr;
            out.refused = code == SQLITE_AUTH || std::strstr(msg, "not authorized") != nullptr ||
                          std::strstr(msg, "too many attached") != nullptr;
            out.outOfMemory = code == SQLITE_NOMEM || rc == SQLITE_NOMEM;
            break;
        }
        if (stmt) ++out.ran;
        if (!tail || tail == p) break;
        p = tail;
        if (!run.tick()) break;
    }
    return out;
}

// Drops the tables and views a script made in the temp schema: they are never
// listed, and under the name of a listed table they would hide it from every
// read.
void dropTempObjects(sqlite3* mem) {
    std::vector<std::pair<std::string, std::string>> objects;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mem,
                           "SELECT type, name FROM temp.sqlite_master WHERE type IN "
                           "('table', 'view')",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            if (type && name) objects.emplace_back(type, name);
        }
    }
    sqlite3_finalize(stmt);
    for (const auto& o : objects) {
        std::string sql = std::string(o.first == "view" ? "DROP VIEW temp." : "DROP TABLE temp.") +
                          quoteIdentifier(o.second);
        sqlite3_exec(mem, sql.c_str(), nullptr, nullptr, nullptr);
    }
}

} // namespace

SqlDatabase::SqlDatabase(const std::string& fileName, sqlite3* db)
    : m_fileName(fileName), m_db(db) {}

SqlDatabase::~SqlDatabase() {
    // Never registered: the registry is not this thread's to look at.
    if (m_registered) {
        auto it = g_registry.find(m_fileName);
        if (it != g_registry.end() && it->second == this) g_registry.erase(it);
        if (g_current == this) g_current = nullptr;
    }
    m_tables.clear();
    m_handles.clear();
    sqlite3_close_v2(m_db);
}

namespace {

// The names a query's first column gives, each once.
std::set<std::string> namesOf(sqlite3* db, const char* sql) {
    std::set<std::string> names;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(stmt, 0);
            if (name) names.emplace(reinterpret_cast<const char*>(name));
        }
    }
    sqlite3_finalize(stmt);
    return names;
}

// The user's tables of a loaded database, ascending.
std::vector<std::string> userTableNames(sqlite3* db) {
    noteDataQuery();
    // Shadow tables hold a virtual table's data (an index, its rows) in
    // SQLite's own format: the virtual table is what the user made. SQLite
    // knows them when it has the module; without it the list stays empty.
    const std::set<std::string> shadow =
        namesOf(db, "SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'shadow'");
    std::vector<std::string> names;
    for (const std::string& name :
         namesOf(db, "SELECT name FROM sqlite_master WHERE type='table'")) {
        // SQLite reserves every name beginning "sqlite_", in any case.
        if (sqlite3_strnicmp(name.c_str(), "sqlite_", 7) == 0) continue;
        if (shadow.count(name)) continue;
        names.push_back(name); // namesOf gives them in ascending order
    }
    return names;
}

} // namespace

LoadedFile::~LoadedFile() {
    // The full selections hold the database: let them go first.
    if (m_db) m_db->releaseTables();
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
    // The statement knows its columns once prepared: an empty table has them too.
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
        n = std::max(0, sqlite3_column_count(stmt) - (hiddenKey(table).empty() ? 0 : 1));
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
    std::lock_guard<std::mutex> lock(m_handlesMutex);
    std::unique_ptr<SqlTable>& h = m_handles[table];
    if (!h) h.reset(new SqlTable(this, table));
    return h.get();
}

void SqlDatabase::releaseTables() {
    // Move the selections out first: dropping one releases this database.
    std::vector<Ref<CsmSelection>> held;
    for (auto& t : m_tables)
        if (t.second) held.push_back(std::move(t.second));
    held.clear();
}

namespace {

// One load at a time on each thread: a progress hook that ran the GUI's
// event loop must not start a second load inside the first.
thread_local bool g_loading = false;

// Opens the in-memory connection that will hold the copy.
sqlite3* openMemory(std::string* error) {
    sqlite3* mem = nullptr;
    // One thread at a time uses a connection (the loading thread, then the
    // GUI thread): no per-call locking.
    if (sqlite3_open_v2(":memory:", &mem,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(mem);
        fail(error, "cannot create the in-memory database");
        return nullptr;
    }
    return mem;
}

// "the script stopped at line N: SQLite's message" for a script that stopped
// at a failing statement.
std::string stopReason(const ScriptOutcome& out) {
    return "the script stopped at line " + std::to_string(out.line) + ": " + out.message;
}

// Loads a script into mem; false with a reason when the load must fail. A
// script that stopped at a failing statement after others made tables loads
// what they made and says where it stopped in *problem.
bool loadScript(const std::string& text, sqlite3* mem, LoadRun& run, const LoadOptions* options,
                std::string* error, std::string* problem) {
    int64_t cap = options && options->memoryLimit > 0 ? options->memoryLimit : physicalMemory() / 2;
    ScriptOutcome out;
    {
        HeapCap heapCap(cap);
        run.watch(mem);
        out = runScript(mem, text, run);
        LoadRun::unwatch(mem);
    }
    if (run.cancelled()) return fail(error, kCancelled);
    if (out.outOfMemory) {
        static char reason[96];
        std::snprintf(reason, sizeof reason, "out of memory (the script needs more than %lld MB)",
                      static_cast<long long>(cap >> 20));
        return fail(error, reason);
    }
    dropTempObjects(mem);
    if (out.line > 0) *problem = stopReason(out);
    if (!out.firstFailed) return true;
    // Nothing ran: unless the text still made a table, it is not SQL.
    sqlite3_stmt* stmt = nullptr;
    bool anyTable = false;
    if (sqlite3_prepare_v2(mem, "SELECT 1 FROM sqlite_master WHERE type='table'", -1, &stmt,
                           nullptr) == SQLITE_OK)
        anyTable = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    if (anyTable) return true;
    if (out.refused)
        return fail(error, "the script may not use other files or functions "
                           "outside SQL (ATTACH, VACUUM INTO, extensions and "
                           "fts3_tokenizer are refused)");
    if (out.notSql || out.line == 0) return fail(error, kNotSql);
    // SQL that SQLite could not run (a statement nested too deeply, a missing
    // table): its own words say more than "not SQL".
    if (error) *error = problem->empty() ? stopReason(out) : *problem;
    return false;
}

// Files read as delimited text, by their ending in any case.
bool isDelimitedName(const std::string& name) {
    for (const char* ext : {".csv", ".tsv", ".tab"}) {
        const size_t n = std::strlen(ext);
        if (name.size() >= n && sqlite3_stricmp(name.c_str() + name.size() - n, ext) == 0)
            return true;
    }
    return false;
}

// The name of the table a delimited file becomes: the file's name without
// folder and extension, made unique among every loaded table (without case, as
// SQL compares names) by a suffix "_2", "_3", ...
std::string delimitedTableName(const std::string& fileName,
                               const std::vector<std::string>& takenNames) {
    std::string stem = fileName.substr(fileName.find_last_of('/') + 1);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos) stem.resize(dot);
    if (stem.empty()) stem = "table";
    // SQLite keeps names beginning with "sqlite_" for itself.
    if (sqlite3_strnicmp(stem.c_str(), "sqlite_", 7) == 0) stem = "t_" + stem;
    auto taken = [&takenNames](const std::string& name) {
        for (const std::string& t : takenNames)
            if (sqlite3_stricmp(t.c_str(), name.c_str()) == 0) return true;
        return false;
    };
    std::string name = stem;
    for (int k = 2; taken(name); ++k)
        name = stem + "_" + std::to_string(k);
    return name;
}

// Reads a delimited text file into one table of mem; false with a reason.
bool loadDelimited(const std::string& fileName, sqlite3* mem, LoadRun& run,
                   const LoadOptions* options, std::string* note, std::string* error) {
    CsvRowSource source;
    auto tick = [&run] { return run.tick(); };
    if (!source.open(fileName, tick, error)) return false;
    // The table is built once and then only read: the largest pages make
    // the bulk insert allocate and link fewer of them, and take less memory.
    sqlite3_exec(mem, "PRAGMA page_size=65536", nullptr, nullptr, nullptr);
    static const std::vector<std::string> none;
    const std::string table =
        delimitedTableName(fileName, options ? options->takenTableNames : none);
    run.step("importing the rows");
    if (!fillTable(mem, table, source, tick, error)) {
        if (run.cancelled()) fail(error, kCancelled);
        return false;
    }
    if (source.latin1()) *note = "the text is not UTF-8; it was read as Latin-1";
    return true;
}

bool keyTables(sqlite3* db, const std::vector<std::string>& tables,
               std::map<std::string, std::string>* hiddenKeys);

} // namespace

std::unique_ptr<LoadedFile> readDatabaseFile(const std::string& fileName, std::string* error,
                                             const LoadOptions* options) {
    if (g_loading) {
        fail(error, "another file is being loaded");
        return nullptr;
    }
    g_loading = true;
    struct Done {
        ~Done() { g_loading = false; }
    } done;
    LoadRun run(options);
    run.step("reading the file");

    char header[100] = {0};
    size_t got = 0;
    if (!readHeader(fileName, header, sizeof header, &got, error)) return nullptr;
    bool isDatabase = got >= 16 && std::memcmp(header, kSqliteHeader, 16) == 0;
    const bool delimited = !isDatabase && isDelimitedName(fileName);

    std::string script;
    std::string note;
    if (!isDatabase && !delimited) {
        if (!readFile(fileName, script, error)) return nullptr;
        if (!looksLikeText(script)) {
            fail(error, kNotSql);
            return nullptr;
        }
    }

    sqlite3* mem = openMemory(error);
    if (!mem) return nullptr;
    // The guard goes on before a script runs, and after a database file is
    // copied (the copy attaches the image, which the guard refuses).
    if (!isDatabase) guardConnection(mem);
    std::string problem;
    if (!isDatabase && !delimited) run.step("running the script");
    bool ok = isDatabase  ? copyDatabase(fileName, header, mem, run, error)
              : delimited ? loadDelimited(fileName, mem, run, options, &note, error)
                          : loadScript(script, mem, run, options, error, &problem);
    if (isDatabase) guardConnection(mem);
    if (!ok) {
        sqlite3_close(mem);
        return nullptr;
    }
    script.clear();
    script.shrink_to_fit();

    // From here on a double-quoted name is always a name, never a text.
    sqlite3_db_config(mem, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(mem, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    std::unique_ptr<LoadedFile> file(new LoadedFile(new SqlDatabase(fileName, mem)));
    SqlDatabase* db = file->m_db.get();
    db->m_loadProblem = problem;
    db->m_loadNote = note;
    const std::vector<std::string> tables = userTableNames(mem);
    for (const std::string& name : tables)
        db->m_tables.emplace(name, nullptr);
    db->m_defaultTable = tables.empty() ? std::string() : tables.front();
    run.step("preparing the tables");
    run.watch(mem);
    bool keyed = keyTables(mem, tables, &db->m_hiddenKeys);
    LoadRun::unwatch(mem);
    if (!keyed) {
        fail(error, run.cancelled() ? kCancelled : "out of memory");
        return nullptr;
    }
    if (options && options->prepareTables) {
        run.step("listing the rows");
        run.watch(mem);
        for (const std::string& name : tables) {
            db->getTable(name);
            db->tableHandle(name)->rowCount();
            if (run.cancelled()) break;
        }
        LoadRun::unwatch(mem);
        // A cancel cut a listing short: what was made is dropped with the file.
        if (run.cancelled()) {
            fail(error, kCancelled);
            return nullptr;
        }
    }
    if (error) error->clear();
    return file;
}

SqlDatabase* registerLoadedFile(std::unique_ptr<LoadedFile> file) {
    if (!file) return nullptr;
    auto found = g_registry.find(file->m_db->m_fileName);
    SqlDatabase* db = nullptr;
    if (found != g_registry.end()) {
        db = found->second; // loaded twice at once: the first one stays
    } else {
        db = file->m_db.get();
        db->m_registered = true;
        g_registry[db->m_fileName] = db;
    }
    g_opens.emplace_back(db); // before the file lets its reference go
    g_current = db;
    if (db == file->m_db.get()) file->m_db = nullptr;
    return db;
}

std::vector<std::string> registeredTableNames() {
    std::vector<std::string> names;
    for (const auto& e : g_registry)
        for (const std::string& t : e.second->tableNames())
            names.push_back(t);
    return names;
}

SqlDatabase* openDatabase(const std::string& fileName, std::string* error,
                          const LoadOptions* options) {
    auto found = g_registry.find(fileName);
    if (found != g_registry.end()) {
        SqlDatabase* db = found->second;
        g_opens.emplace_back(db);
        g_current = db;
        if (error) error->clear();
        return db;
    }
    LoadOptions withNames = options ? *options : LoadOptions();
    withNames.takenTableNames = registeredTableNames();
    return registerLoadedFile(readDatabaseFile(fileName, error, &withNames));
}

// ---- rowids the data store can use ------------------------------------------------

namespace {

bool sameNameNoCase(const std::string& a, const char* b) {
    return sqlite3_stricmp(a.c_str(), b) == 0;
}

// Result column names of all columns of a table (none when it cannot be read).
std::vector<std::string> tableColumns(sqlite3* db, const std::string& quoted) {
    std::vector<std::string> names;
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT * FROM " + quoted + " LIMIT 0";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            names.push_back(name ? name : "");
        }
    }
    sqlite3_finalize(stmt);
    return names;
}

bool hasColumn(const std::vector<std::string>& names, const char* name) {
    for (const std::string& n : names)
        if (sameNameNoCase(n, name)) return true;
    return false;
}

// Whether the rows of a table are reached by rowids that fit the data store:
// a rowid name no column hides, and every rowid within 32 bits.
bool rowidsUsable(sqlite3* db, const std::string& quoted, const char* alias) {
    sqlite3_stmt* stmt = nullptr;
    // Two subqueries: each looks up one end of the rowid tree, where one
    // query asking for both would scan the whole table.
    std::string sql = std::string("SELECT (SELECT min(") + alias + ") FROM " + quoted +
                      "), (SELECT max(" + alias + ") FROM " + quoted + ")";
    bool usable = false;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        usable = sqlite3_column_type(stmt, 0) == SQLITE_NULL ||
                 (sqlite3_column_int64(stmt, 0) >= INT32_MIN &&
                  sqlite3_column_int64(stmt, 1) <= INT32_MAX);
    }
    sqlite3_finalize(stmt); // a table WITHOUT ROWID fails to prepare: not usable
    return usable;
}

// Gives every table rowids the data store can use (see hiddenKey). False
// when a copy failed for want of memory or because the load was cancelled.
bool keyTables(sqlite3* db, const std::vector<std::string>& tables,
               std::map<std::string, std::string>* hiddenKeys) {
    for (const std::string& table : tables) {
        const std::string quoted = quoteIdentifier(table);
        std::vector<std::string> columns = tableColumns(db, quoted);
        const char* alias = nullptr;
        for (const char* a : {"rowid", "_rowid_", "oid"})
            if (!alias && !hasColumn(columns, a)) alias = a;
        if (alias && rowidsUsable(db, quoted, alias)) continue;
        // The copy in memory is ours: give such a table a shadow copy in the
        // temp schema with rowids 1..n, in rowid (or primary key) order.
        // Unqualified names find the temp table first, so every read of the
        // data store goes to the copy; the table itself stays as loaded.
        std::string sql;
        if (alias) {
            sql = "CREATE TEMP TABLE " + quoted + " AS SELECT * FROM main." + quoted;
            // A table with rowids in rowid order; one WITHOUT ROWID in key order.
            std::string probe = std::string("SELECT ") + alias + " FROM main." + quoted;
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, probe.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
                sql += std::string(" ORDER BY ") + alias;
            sqlite3_finalize(stmt);
        } else {
            // Columns named rowid, _rowid_ and oid all at once: the copy gets
            // a key column of its own (last, so column positions stay), which
            // the row cache hides.
            std::string key = "_rowkey";
            for (int i = 2; hasColumn(columns, key.c_str()); ++i)
                key = "_rowkey" + std::to_string(i);
            std::string list;
            for (const std::string& c : columns)
                list += (list.empty() ? "" : ", ") + quoteIdentifier(c);
            sql = "CREATE TEMP TABLE " + quoted + "(" + list + ", " + key +
                  " INTEGER PRIMARY KEY); INSERT INTO temp." + quoted + "(" + list + ") SELECT " +
                  list + " FROM main." + quoted;
            (*hiddenKeys)[table] = key;
        }
        sqlite3_exec(db, ("DROP TABLE IF EXISTS temp." + quoted).c_str(), nullptr, nullptr,
                     nullptr);
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            hiddenKeys->erase(table);
            sqlite3_exec(db, ("DROP TABLE IF EXISTS temp." + quoted).c_str(), nullptr, nullptr,
                         nullptr);
            int code = sqlite3_errcode(db) & 0xff;
            if (code == SQLITE_INTERRUPT || code == SQLITE_NOMEM) return false;
        }
    }
    return true;
}

} // namespace

const std::string& SqlDatabase::hiddenKey(const std::string& table) const {
    static const std::string none;
    auto it = m_hiddenKeys.find(table);
    return it == m_hiddenKeys.end() ? none : it->second;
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
        db->releaseTables();
}

bool closeDatabase(const std::string& fileName) {
    auto it = g_registry.find(fileName);
    if (it == g_registry.end()) return false;
    Ref<SqlDatabase> held(it->second);
    g_registry.erase(it);
    if (g_current == held.get()) g_current = nullptr;
    held->releaseTables();
    g_opens.erase(std::remove_if(g_opens.begin(), g_opens.end(),
                                 [&](const Ref<SqlDatabase>& r) { return r.get() == held.get(); }),
                  g_opens.end());
    return true;
}

void unloadAllDatabases() {
    // The full selections first (each holds its database), then the openers'
    // references; a database still held by a selection elsewhere lives on,
    // unregistered, until that selection goes.
    std::vector<Ref<SqlDatabase>> held;
    for (const auto& e : g_registry)
        held.emplace_back(e.second);
    g_registry.clear();
    g_current = nullptr;
    for (const Ref<SqlDatabase>& db : held)
        db->releaseTables();
    g_opens.clear();
}
