// Building the hierarchy "Cluster on category / companies / date" over the
// demo quotes table, beside its floor measured in the same run: SQLite's
// single ORDER BY category, name, date, time over all rows, which yields the
// tuples already grouped as the tree groups them (each group a run of
// consecutive rows), stepped to the end with the group boundaries found as
// a client would find them. The older floor, a GROUP BY category, name, date
// plus that ORDER BY (which sorts twice), is printed too. Prints the times,
// their ratios, the node counts and the memory the tree takes per tuple node
// on top of the cached table.
//
//   bench_hierarchy [DATABASE [ROUNDS]]   (default demo/market_1m.db, 3 rounds)
//   bench_hierarchy --categories [ROUNDS] only the many-categories figure
//
// Then the same hierarchy over 100,000 tuples in 100,000 categories beside
// 100,000 tuples in 8 categories (tables made on the spot): clustering must
// stay linear in the number of clusters.
//
// Times are processor times, the best of the rounds, in which the floors and
// our build take turns; compare the ratios, not the absolute times (machines
// are noisy).

#include "BenchFigure.h"
#include "BenchMeasure.h"
#include "ClusterAlgorithmStack.h"
#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSelection.h"
#include "CsmSortAlgorithm.h"
#include "NodePool.h"
#include "OrderByFloor.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "TreeData.h"

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace {

using bench::seconds;
using bench::statusKb;

// Starts a new peak: the kernel resets VmHWM to the current RSS.
void resetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The general allocator's memory in use plus the blocks that tree nodes and
// selections are taken from.
size_t heapInUse() {
    return mallinfo2().uordblks + mallinfo2().hblkhd + NodePool::blockBytes() +
           CsmSelection::pooledBytes();
}

void stepAll(sqlite3* db, const char* sql, long& rows) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor query failed: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        sqlite3_column_text(s, 0);
        ++rows;
    }
    sqlite3_finalize(s);
}

// The stack as the scenario catalogue builds it.
Ref<ClusterAlgorithmStack> makeStack() {
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
    stack->addAlgorithm(new CsmSortAlgorithm(1, "date"));
    stack->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "date"));
    stack->addAlgorithm(new CsmSortAlgorithm(1, "time"));
    stack->setName("Cluster on category / companies / date");
    return stack;
}

// A quotes table of `rows` tuples whose categories are `categories` distinct
// texts, 100 companies per category where there are enough tuples, dates over
// a few months and two times a day, written to path as a database file.
bool writeCategoryTable(const std::string& path, int rows, int categories) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db,
                           "BEGIN; CREATE TABLE quotes(category TEXT, name TEXT, date TEXT, "
                           "time TEXT, open REAL, close REAL);",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO quotes VALUES(?,?,?,?,?,?)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    const int companies = std::max(1, std::min(rows, categories * 100));
    for (int i = 0; ok && i < rows; ++i) {
        const int company = i % companies;
        const int day = i / companies;
        char category[32], name[32], date[32], time[16];
        std::snprintf(category, sizeof category, "category %d", company % categories);
        std::snprintf(name, sizeof name, "company %d", company);
        std::snprintf(date, sizeof date, "05-%d-%d", 1 + day / 56 % 12, 1 + day / 2 % 28);
        std::snprintf(time, sizeof time, "%d:00", 10 + day % 2 * 5);
        sqlite3_bind_text(insert, 1, category, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, time, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 5, 1.0 + (i % 97) * 0.01);
        sqlite3_bind_double(insert, 6, 1.0 + (i % 89) * 0.01);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The market map's hierarchy over 100,000 tuples in 100,000 categories (one
// cluster per tuple at the first level) beside the same hierarchy over
// 100,000 tuples in 8 categories: the number of clusters must not cost more
// than the tuples do.
void manyCategories(const std::string& dir, int reps) {
    constexpr int kRows = 100000;
    const std::string manyPath = dir + "/categories_100000.db";
    const std::string fewPath = dir + "/categories_8.db";
    if (!writeCategoryTable(manyPath, kRows, kRows) || !writeCategoryTable(fewPath, kRows, 8)) {
        std::fprintf(stderr, "cannot write the category tables in %s\n", dir.c_str());
        std::exit(1);
    }
    SqlDatabase* manyDb = openDatabase(manyPath);
    SqlDatabase* fewDb = openDatabase(fewPath);
    CsmSelection* many = manyDb ? manyDb->getTable("quotes") : nullptr;
    CsmSelection* few = fewDb ? fewDb->getTable("quotes") : nullptr;
    if (!many || !few) {
        std::fprintf(stderr, "cannot load the category tables\n");
        std::exit(1);
    }
    Ref<ClusterAlgorithmStack> stack = makeStack();
    auto build = [&](CsmSelection* table) {
        Ref<TreeData> tree(new TreeData(table));
        stack->apply(tree.get());
        return tree;
    };
    // The first builds fill the row caches.
    int manyGroups = build(many)->getRoot()->childCount();
    int fewGroups = build(few)->getRoot()->childCount();
    double manyTime = 1e30, fewTime = 1e30;
    for (int i = 0; i < reps; ++i) {
        fewTime = std::min(fewTime, seconds([&] { build(few); }));
        manyTime = std::min(manyTime, seconds([&] { build(many); }));
    }
    std::printf("\n%-44s %9.1f ms   (%d categories)\n", "tree of 100,000 tuples, 8 categories",
                fewTime * 1e3, fewGroups);
    std::printf("%-44s %9.1f ms   (%d categories)   ratio %5.2f   (goal <= 2)\n",
                "tree of 100,000 tuples, 100,000 categories", manyTime * 1e3, manyGroups,
                manyTime / fewTime);
    bench::figureAtMost("cluster tree, 100,000 categories vs 8", manyTime * 1e3, fewTime * 1e3,
                        "ms", 2);
    std::remove(manyPath.c_str());
    std::remove(fewPath.c_str());
}

// A scratch folder for the category tables.
std::string scratchDir() {
    char tmpl[] = "/tmp/brandolin-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--categories") == 0) {
        const std::string dir = scratchDir();
        manyCategories(dir, argc > 2 ? std::max(1, std::atoi(argv[2])) : 3);
        unloadAllDatabases();
        rmdir(dir.c_str());
        return 0;
    }
    std::string file = argc > 1 ? argv[1] : "demo/market_1m.db";
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    SqlDatabase* db = nullptr;
    double load = seconds([&] { db = openDatabase(file); });
    CsmSelection* quotes = db ? db->getTable("quotes") : nullptr;
    if (!quotes || quotes->size() == 0) {
        std::fprintf(stderr, "cannot read the quotes table of %s\n", file.c_str());
        return 1;
    }
    std::printf("%s: %d tuples, loaded in %.0f ms\n", file.c_str(), quotes->size(), load * 1e3);

    Ref<ClusterAlgorithmStack> stack = makeStack();
    auto build = [&] {
        Ref<TreeData> tree(new TreeData(quotes));
        stack->apply(tree.get());
        return tree;
    };

    // ---- cold: the first build also fills the row cache ----
    RowCache& cache = db->tableHandle("quotes")->cache();
    size_t cacheEmpty = cache.memoryBytes();
    Ref<TreeData> tree;
    double cold = seconds([&] { tree = build(); });
    double coldFree = seconds([&] { tree.reset(); });
    size_t cacheFull = cache.memoryBytes();

    // ---- rounds: the floors and the warm build (the table is cached, as
    // for every later build) take turns ----
    long groups = 0, ordered = 0, floorGroups = 0, floorRows = 0;
    double floor = 1e30, twoSorts = 1e30, warm = 1e30, warmFree = 1e30;
    for (int i = 0; i < reps; ++i) {
        floorRows = 0;
        floor = std::min(floor, seconds([&] {
                             floorGroups = bench::stepGrouped(db->connection(),
                                                              bench::kOrderByFloorSql, floorRows);
                         }));
        groups = ordered = 0;
        twoSorts = std::min(twoSorts, seconds([&] {
                                stepAll(db->connection(),
                                        "SELECT category, name, date, count(*) FROM quotes "
                                        "GROUP BY category, name, date",
                                        groups);
                                stepAll(db->connection(), bench::kOrderByFloorSql, ordered);
                            }));
        warm = std::min(warm, seconds([&] { tree = build(); }));
        warmFree = std::min(warmFree, seconds([&] { tree.reset(); }));
    }

    // ---- memory of one tree on top of the cached table ----
    malloc_trim(0);
    long rssBefore = statusKb("VmRSS:");
    size_t heapBefore = heapInUse();
    resetPeak();
    tree = build();
    long peak = statusKb("VmHWM:");
    size_t heapAfter = heapInUse();
    int inner = 0, leaves = 0;
    tree->countNodes(inner, leaves);
    int tupleNodes = quotes->size();
    double perNode = static_cast<double>(heapAfter - heapBefore) / tupleNodes;
    double peakPerNode = (peak - rssBefore) * 1024.0 / tupleNodes;

    std::printf("\n%-44s %9.1f ms\n", "floor: ORDER BY (SQLite)", floor * 1e3);
    std::printf("%-44s %9.1f ms\n", "older floor: GROUP BY + ORDER BY (SQLite)", twoSorts * 1e3);
    std::printf("%-44s %9.1f ms   ratio %5.2f   (goal <= 2)   %5.2f to the older floor\n",
                "tree, table cached", warm * 1e3, warm / floor, warm / twoSorts);
    std::printf("%-44s %9.1f ms   ratio %5.2f\n", "tree, first build (fills the row cache)",
                cold * 1e3, cold / floor);
    std::printf("%-44s %9.1f ms   (cold %.1f ms)\n", "releasing the tree", warmFree * 1e3,
                coldFree * 1e3);
    std::printf("\nfloor rows: %ld ordered tuples in %ld groups (GROUP BY: %ld groups, %ld "
                "ordered tuples)\n",
                floorRows, floorGroups, groups, ordered);
    std::printf("tree nodes: %d inner, %d leaves, %d tuple nodes\n", inner, leaves, tupleNodes);
    std::printf("row cache: %.1f MB before the first build, %.1f MB after\n",
                cacheEmpty / 1048576.0, cacheFull / 1048576.0);
    std::printf("tree heap: %.1f MB = %.0f bytes per tuple node   (goal <= 300)\n",
                (heapAfter - heapBefore) / 1048576.0, perNode);
    std::printf("peak RSS while building: %.1f MB over the cached table = %.0f bytes per tuple "
                "node   (goal <= 300)\n",
                (peak - rssBefore) / 1024.0, peakPerNode);
    std::printf("peak RSS of the process: %.1f MB\n", peak / 1024.0);

    bench::figureAtMost("cluster tree, table cached", warm * 1e3, floor * 1e3, "ms", 2);
    bench::figureInfo("cluster tree, table cached, vs GROUP BY + ORDER BY", warm * 1e3,
                      twoSorts * 1e3, "ms");
    bench::figureInfo("cluster tree, first build", cold * 1e3, floor * 1e3, "ms");
    bench::figure("cluster tree heap per tuple node", bench::withUnit(perNode, "B"), "-", NAN,
                  "<= 300 B", perNode <= 300 ? "yes" : "no");
    bench::figure("cluster tree peak memory per tuple node", bench::withUnit(peakPerNode, "B"), "-",
                  NAN, "<= 300 B", peakPerNode <= 300 ? "yes" : "no");
    tree.reset();
    stack.reset();
    unloadAllDatabases();

    const std::string dir = scratchDir();
    manyCategories(dir, reps);
    unloadAllDatabases();
    rmdir(dir.c_str());
    return 0;
}
