#include "ConnectionGuard.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// What SQL may call: the ordinary built-in functions, sorted (lower case).
// A list of what is allowed rather than of what is not: a function that a
// later SQLite adds is refused until it is known to be harmless. Left out on
// purpose: load_extension, fts3_tokenizer, and the shell's file and process
// helpers (readfile, writefile, edit, usleep, ...).
const char* const kAllowed[] = {
    "->",
    "->>",
    "abs",
    "acos",
    "acosh",
    "asin",
    "asinh",
    "atan",
    "atan2",
    "atanh",
    "avg",
    "bm25",
    "ceil",
    "ceiling",
    "changes",
    "char",
    "coalesce",
    "concat",
    "concat_ws",
    "cos",
    "cosh",
    "count",
    "cume_dist",
    "current_date",
    "current_time",
    "current_timestamp",
    "date",
    "datetime",
    "degrees",
    "dense_rank",
    "exp",
    "first_value",
    "floor",
    "format",
    "glob",
    "group_concat",
    "hex",
    "highlight",
    "ifnull",
    "iif",
    "instr",
    "json",
    "json_array",
    "json_array_length",
    "json_extract",
    "json_group_array",
    "json_group_object",
    "json_insert",
    "json_object",
    "json_patch",
    "json_quote",
    "json_remove",
    "json_replace",
    "json_set",
    "json_type",
    "json_valid",
    "julianday",
    "lag",
    "last_insert_rowid",
    "last_value",
    "lead",
    "length",
    "like",
    "likelihood",
    "likely",
    "ln",
    "log",
    "log10",
    "log2",
    "lower",
    "ltrim",
    "match",
    "matchinfo",
    "max",
    "min",
    "mod",
    "nth_value",
    "ntile",
    "nullif",
    "octet_length",
    "offsets",
    "optimize",
    "percent_rank",
    "pi",
    "pow",
    "power",
    "printf",
    "quote",
    "radians",
    "random",
    "randomblob",
    "rank",
    "replace",
    "round",
    "row_number",
    "rtreecheck",
    "rtreedepth",
    "rtreenode",
    "rtrim",
    "sign",
    "sin",
    "sinh",
    "snippet",
    "soundex",
    "sqlite_source_id",
    "sqlite_version",
    "sqrt",
    "strftime",
    "string_agg",
    "substr",
    "substring",
    "sum",
    "tan",
    "tanh",
    "time",
    "timediff",
    "total",
    "total_changes",
    "trim",
    "trunc",
    "typeof",
    "unhex",
    "unicode",
    "unixepoch",
    "unlikely",
    "upper",
    "zeroblob",
};

// Pragmas that would reach the file system or the whole process.
bool refusedPragma(const char* name) {
    static const char* const kRefused[] = {"data_store_directory", "temp_store_directory",
                                           "writable_schema",      "hard_heap_limit",
                                           "soft_heap_limit",      "mmap_size"};
    for (const char* r : kRefused)
        if (name && sqlite3_stricmp(name, r) == 0) return true;
    return false;
}

int authorize(void*, int action, const char* arg1, const char* arg2, const char*, const char*) {
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION: // the function's name is the second argument
        return scriptMayCall(arg2) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
        return refusedPragma(arg1) ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

} // namespace

bool scriptMayCall(const char* function) {
    if (!function) return false;
    char lower[32];
    size_t n = std::strlen(function);
    if (n >= sizeof lower) return false;
    for (size_t i = 0; i <= n; ++i) {
        char c = function[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return std::binary_search(std::begin(kAllowed), std::end(kAllowed), lower,
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

void guardConnection(sqlite3* conn) {
    sqlite3_db_config(conn, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(conn, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(conn, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(conn, SQLITE_LIMIT_ATTACHED, 0); // also stops VACUUM INTO
    sqlite3_set_authorizer(conn, authorize, nullptr);
}
