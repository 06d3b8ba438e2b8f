#pragma once
// Loaded databases and their registry.
//
// Opening a file copies its content into a fresh in-memory SQLite database;
// the file itself is never written. A file that starts with the 16-byte SQLite
// header is copied as a database (whatever its name); any other file is run as
// a script of SQL statements. Every loaded database is registered under the
// file name it was opened with, so opening the same name again returns the
// same object.
//
// Threads: reading a file (readDatabaseFile) touches nothing shared and may
// run on any thread; what it makes, a LoadedFile, belongs to its holder alone
// (the work that reads it, then the GUI thread). The registry, the current
// database and every SqlDatabase belong to the GUI thread: registering a
// loaded file (registerLoadedFile), openDatabase, findDatabase and the rest
// run there only; the exceptions are said where they are declared
// (tableHandle, the row count of SqlTable).

#include "RefCount.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
class CsmSelection;
class LoadedFile;
class SqlTable;

/// What a load may do besides loading; every field is optional.
struct LoadOptions {
    /// Called now and then while the file loads (about every 20 ms of work,
    /// on the loading thread): return false to cancel the load, which then
    /// fails with "loading was cancelled". It must not start another load on
    /// the same thread (that one would fail).
    std::function<bool()> progress;
    /// Called on the loading thread when the load moves to another step, with
    /// its name in the words of the status line ("reading the file",
    /// "copying the tables", ...).
    std::function<void(const std::string& step)> step;
    /// Table names a delimited text file's table must not take (compared
    /// without case): the tables already loaded. openDatabase fills it from
    /// the registry; a load on a worker gets it from registeredTableNames()
    /// when it starts.
    std::vector<std::string> takenTableNames;
    /// Also make every table's full selection and row count while loading
    /// (as getTable and SqlTable::rowCount would on first use), so that the
    /// thread that registers the file finds them made: the program loads on a
    /// worker and lists the tables on the GUI thread at once.
    bool prepareTables = false;
    /// Most bytes SQLite may allocate while a script runs, on top of what is
    /// in use already; 0 means half the physical memory. Beyond it the load
    /// fails with an "out of memory" reason.
    int64_t memoryLimit = 0;
};

class SqlDatabase : public RefCount {
public:
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    /// The name passed to openDatabase, unchanged (registry key).
    const std::string& fileName() const { return m_fileName; }
    /// The in-memory connection. Owned by the database; valid while it lives.
    sqlite3* connection() const { return m_db; }

    /// The user's table names of the in-memory database in byte-wise
    /// ascending order. SQLite's own tables (every name beginning "sqlite_":
    /// sqlite_sequence, sqlite_stat1, ...) and the shadow tables in which
    /// virtual tables keep their data are not listed; the virtual tables are.
    std::vector<std::string> tableNames() const;
    int tableCount() const { return static_cast<int>(m_tables.size()); }
    /// Number of rows of a table (SELECT count(*)); 0 when the statement fails.
    int countTuples(const std::string& table) const;
    /// Number of columns of a table (an empty table included, without the
    /// hidden row key); 0 when the statement fails.
    int countColumns(const std::string& table) const;
    /// Sum of countTuples over all tables.
    int totalTuples() const;
    /// The first table name (empty when there is no table).
    const std::string& defaultTable() const { return m_defaultTable; }

    /// The full selection of a table (every rowid), created on first request
    /// and held by the database until releaseAllTables(). An empty name means
    /// the default table; an unknown name gives null. The caller does not get
    /// a counted reference: hold it through Ref<CsmSelection> to keep it.
    CsmSelection* getTable(const std::string& table = std::string());

    /// Number of holders: every open of the file (the registry keeps one
    /// counted reference per open until unloadAllDatabases) and every
    /// selection on it. Holders use Ref<SqlDatabase>; when the last one goes
    /// the connection is closed, the database leaves the registry and is
    /// deleted, and if it was the current database there is none afterwards.
    int openCount() const { return refCount(); }

    /// The shared per-table object (name, row cache) of a table of this
    /// database, created on first use; never null. Owned by the database and
    /// valid as long as it lives (hold it through Ref<SqlTable> to keep both).
    SqlTable* tableHandle(const std::string& table);

    /// Empty when the file loaded completely. For a script that stopped at a
    /// failing statement after others ran: "the script stopped at line N: "
    /// and SQLite's message; the tables the statements before it made are
    /// loaded.
    const std::string& loadProblem() const { return m_loadProblem; }

    /// Drops the full selections held in the table map (exit step).
    void releaseTables();

    /// The name of the key column the loader added to a copy of table (empty
    /// for almost every table). A table whose rows SQLite reaches by no rowid
    /// that fits 32 bits (WITHOUT ROWID, rowids beyond 32 bits, columns
    /// named rowid, _rowid_ and oid all at once) is read from a copy with
    /// rowids 1..n made at load time; when all three rowid names are columns,
    /// that copy has one more column, this key, which readers hide.
    const std::string& hiddenKey(const std::string& table) const;

    /// Something the user should know about how the file was read (for
    /// instance that its text was not UTF-8 and was read as Latin-1); empty
    /// for almost every file.
    const std::string& loadNote() const { return m_loadNote; }

private:
    friend std::unique_ptr<LoadedFile> readDatabaseFile(const std::string&, std::string*,
                                                        const LoadOptions*);
    friend SqlDatabase* registerLoadedFile(std::unique_ptr<LoadedFile> file);
    friend void unloadAllDatabases();
    SqlDatabase(const std::string& fileName, sqlite3* db);
    ~SqlDatabase() override;

    // Set on the GUI thread when the database enters the registry; until
    // then the database belongs to the work that loads it and its end
    // touches no registry.
    bool m_registered = false;

    std::string m_fileName;
    sqlite3* m_db = nullptr;
    std::map<std::string, Ref<CsmSelection>> m_tables;
    std::map<std::string, std::unique_ptr<SqlTable>> m_handles;
    // Guards m_handles: a worker may make the handle of a table it reads.
    std::mutex m_handlesMutex;
    std::string m_defaultTable;
    std::map<std::string, std::string> m_hiddenKeys;
    std::string m_loadProblem;
    std::string m_loadNote;
};

/// A file read into a new in-memory database that is not registered yet:
/// made by readDatabaseFile (on any thread), handed to the registry by
/// registerLoadedFile (on the GUI thread). Until then the database, its
/// connection, its tables' handles and full selections belong to whoever
/// holds the LoadedFile (the work that loads it), and nothing else can reach
/// them; dropping it unregistered frees them, on whatever thread drops it.
class LoadedFile {
public:
    ~LoadedFile();
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;

    /// The database as it will be registered; its holder may read it (tables,
    /// counts) on its own thread until it hands the file over.
    const SqlDatabase& database() const { return *m_db; }

private:
    friend std::unique_ptr<LoadedFile> readDatabaseFile(const std::string&, std::string*,
                                                        const LoadOptions*);
    friend SqlDatabase* registerLoadedFile(std::unique_ptr<LoadedFile> file);
    explicit LoadedFile(SqlDatabase* db) : m_db(db) {}

    Ref<SqlDatabase> m_db;
};

/// The reading part of openDatabase, on any thread: reads fileName into a
/// new in-memory database as openDatabase describes, without looking at or
/// touching the registry (a file loaded already is read again). Null with
/// the reason in *error on failure (the reasons of openDatabase, except
/// "another file is being loaded", which only a progress hook that starts a
/// load on its own thread gets). Several files may be read at once, each on
/// its own thread.
std::unique_ptr<LoadedFile> readDatabaseFile(const std::string& fileName, std::string* error,
                                             const LoadOptions* options = nullptr);

/// GUI thread: registers a loaded file under its file name and makes it the
/// current database, as the end of openDatabase does; the caller holds no
/// counted reference (the registry keeps the opener's one). When a database
/// of that name was registered meanwhile (the same file loaded twice at
/// once), that one is returned instead (its open count raised) and the copy
/// is dropped. Null for a null file.
SqlDatabase* registerLoadedFile(std::unique_ptr<LoadedFile> file);

/// GUI thread: every table name of every registered database (for
/// LoadOptions::takenTableNames).
std::vector<std::string> registeredTableNames();

/// Loads fileName into a new in-memory database, or returns the registered
/// database of that exact name (its open count rises by one; the file is not
/// read again). Either way it becomes the current database. The name is a
/// path taken literally (a name such as "file:a.db" is no URI).
///
/// A file whose first 16 bytes are the SQLite header is copied whole into
/// memory (schema, rows, indexes, views, triggers, sequence counters; no
/// trigger fires). Nothing on disk is written or created: a database in
/// write-ahead-log mode is read together with its "-wal" file (transactions
/// only in the log included), one with a hot "-journal" as if rolled back,
/// both in memory; a read-only folder is fine.
///
/// A file named *.csv, *.tsv or *.tab (any case) that is not a SQLite file
/// is read as delimited text (CsvReader.h) into one table named after the
/// file without folder and extension ("t_" put before a name beginning with
/// "sqlite_"), made unique among all loaded tables by a suffix "_2", "_3", ...
///
/// Delimited text fails with the reasons of CsvRowSource::open ("empty
/// file", "not a text file (binary content)", ...).
///
/// Any other file is run as one script of SQL statements of any length;
/// statements after the first failing one are not run, and the database's
/// loadProblem() says where and why the script stopped. A script may only
/// build tables in memory: ATTACH, VACUUM INTO, extensions, fts3_tokenizer
/// and every function outside SQL's ordinary built-in ones are refused, and
/// the memory it may make SQLite use is capped (see LoadOptions).
///
/// Every row of every table becomes a tuple whose values can be read, also
/// in tables WITHOUT ROWID or with rowids beyond 32 bits (see hiddenKey).
///
/// Failure (null, nothing registered, current database unchanged; a short
/// reason in *error when error is not null): "no such file", "cannot read the
/// file", "not a SQLite database and not SQL text" (content with zero bytes or
/// other binary control characters, or a script whose first statement does
/// not parse as SQL while no table results), "the script stopped at line N:
/// ..." with SQLite's message (the first statement is SQL that SQLite cannot
/// run, for example one nested too deeply, and no table results), "the
/// database file is damaged" (SQLite header but
/// unreadable), "cannot create the in-memory database", "loading was
/// cancelled", "out of memory ...", "another file is being loaded" (called
/// from a progress hook), and "the script may not use other files or
/// functions outside SQL (...)" when a refused statement comes first and no
/// table results. A refused statement later in a script stops it like any
/// failing statement.
///
/// The in-memory connection reads double-quoted names only as names (never
/// as text literals) once loading is done, and stays guarded (see
/// ConnectionGuard.h).
///
/// GUI thread only (it reads the registry): readDatabaseFile followed by
/// registerLoadedFile. The program loads on a worker thread through those two
/// (AppFileLoader); tests and tools call this.
SqlDatabase* openDatabase(const std::string& fileName, std::string* error = nullptr,
                          const LoadOptions* options = nullptr);

/// The current database: the one most recently returned by openDatabase, or
/// null (before the first open, or after it was released).
SqlDatabase* findDatabase();
/// The registered database of exactly that file name, or null.
SqlDatabase* findDatabase(const std::string& fileName);

/// File names of every registered database, ascending.
std::vector<std::string> databaseNames();

/// Exit step: releases every table selection held by every registered
/// database. The databases themselves stay registered.
void releaseAllTables();

/// Close file: the registered database of that file name leaves the
/// registry (and stops being the current database), and the table selections
/// and openers' counts it holds are given back. Views must drop their
/// selections of it first or soon after: the database lives on, unregistered,
/// until the last of them goes, so nothing dangles. False when no database of
/// that name is registered.
bool closeDatabase(const std::string& fileName);

/// For tests and the final cleanup: releases every table selection and the
/// openers' counts of every registered database, empties the registry and
/// clears the current database. A database still held by selections outside
/// lives on (unregistered) until the last of them is released.
void unloadAllDatabases();
