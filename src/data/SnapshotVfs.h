#pragma once
// Reading a database file through SQLite without touching anything on disk.
//
// A database whose last transactions sit in a "-wal" file beside it, or that
// has a hot "-journal" beside it, is only complete when SQLite itself reads it
// (replaying the write-ahead log, rolling the journal back). Opening it in
// place would create "-wal"/"-shm" files, write the database on rollback, and
// fail in a read-only folder. The snapshot file system reads every file SQLite
// asks for once into memory and keeps every write, deletion and new file in
// memory: the files on disk are only ever read.

#include <string>

struct sqlite3;

/// Opens path (taken literally, never as a URI) through the snapshot file
/// system, in exclusive locking mode (so that a write-ahead log needs no
/// shared-memory file). On success *db is the open connection and the result
/// is SQLITE_OK; the caller reads it (backup, queries) and must then call
/// closeSnapshot(*db). Only one snapshot is open at a time.
int openSnapshot(const std::string& path, sqlite3** db);

/// Closes a connection made by openSnapshot and forgets every file it read
/// or wrote.
void closeSnapshot(sqlite3* db);
