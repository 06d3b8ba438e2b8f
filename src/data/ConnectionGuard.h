#pragma once
// Guarding an in-memory connection against the content it loads.
//
// Scripts and database files come from anywhere. A script may build tables in
// memory but may not reach any file, load code, or hand SQLite a pointer (the
// two-argument fts3_tokenizer would make SQLite call through it); a database
// file's schema (views, triggers, generated columns, defaults) may not run
// functions with side effects when its tables are read.

struct sqlite3;

/// Applies the guard to conn for the rest of its life: extension loading and
/// the fts3_tokenizer pointer form off, defensive mode on (no writes to the
/// schema table, no shadow-table tricks), the schema not trusted to call
/// functions, no ATTACH (hence no VACUUM INTO), and an authorizer that lets
/// SQL call only the ordinary built-in functions (text, numbers, dates, JSON,
/// aggregates and windows, full-text and r-tree queries). A refused statement
/// fails with SQLITE_AUTH at prepare time.
void guardConnection(sqlite3* conn);

/// Whether a script may call the SQL function of that name (any case).
bool scriptMayCall(const char* function);
