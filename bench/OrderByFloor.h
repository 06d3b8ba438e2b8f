#pragma once
// The SQL floor of the cluster benchmarks: SQLite's single
//   SELECT category, name, date, time FROM quotes ORDER BY category, name, date, time
// over the demo table yields the tuples already grouped as the tree
// "Cluster on category / companies / date" groups them (each group a run of
// consecutive rows). A client reads it by stepping every row and reading the
// four columns, finding the group boundaries by comparing each row's three
// keys with the previous row's.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

/// The ORDER BY that gives the grouping of the deepest built-in hierarchy.
constexpr const char* kOrderByFloorSql = "SELECT category, name, date, time FROM quotes "
                                         "ORDER BY category, name, date, time";

/// Prepares `sql` on db and steps its ordered rows (the first three columns
/// the group keys, the fourth the time) to the end, reading every key as the
/// tree does and counting the groups: a row starts a new group when one of
/// its three keys differs from the previous row's. Adds the rows stepped to
/// `rows`; returns the number of groups. Exits the program when the query
/// cannot be prepared.
inline long stepGrouped(sqlite3* db, const char* sql, long& rows) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor query failed: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    std::string previous[3];
    long groups = 0;
    long seen = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        bool same = seen > 0;
        for (int c = 0; c < 3; ++c) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            const size_t bytes = static_cast<size_t>(sqlite3_column_bytes(s, c));
            if (same && previous[c].size() == bytes &&
                !std::memcmp(previous[c].data(), text, bytes))
                continue;
            same = false;
            previous[c].assign(text ? text : "", bytes);
        }
        sqlite3_column_text(s, 3);
        if (!same) ++groups;
        ++seen;
    }
    sqlite3_finalize(s);
    rows += seen;
    return groups;
}

} // namespace bench
