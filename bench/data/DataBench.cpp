// Figures of the data store on the demo quotes table, each beside its floor
// measured in the same run with bare SQLite, and their ratio.
//
//   bench_data [DATABASE]   (default demo/market_1m.db)
//
// Every figure is processor time, the best of a few repetitions; compare the
// ratios, not the absolute times (machines are noisy).

#include "BenchMeasure.h"
#include "CsmSelection.h"
#include "LargeBlock.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace {

using bench::seconds;
using bench::statusKb;

double best(int reps, const std::function<void()>& setup, const std::function<void()>& f) {
    double b = 1e30;
    for (int i = 0; i < reps; ++i) {
        if (setup) setup();
        double s = seconds(f);
        if (s < b) b = s;
    }
    return b;
}

// One figure of the benchmark table: "@figure<TAB>name<TAB>ours<TAB>floor<TAB>
// ratio<TAB>goal<TAB>met". goal is "<= x", ">= x" or "-".
void figure(const char* what, double t, const char* floorName, double floor, const char* goal) {
    double ratio = t / floor;
    const char* met = "-";
    double g = 0;
    if (std::sscanf(goal, "<= %lf", &g) == 1)
        met = ratio <= g ? "yes" : "no";
    else if (std::sscanf(goal, ">= %lf", &g) == 1)
        met = ratio >= g ? "yes" : "no";
    std::printf("@figure\t%s (floor: %s)\t%.1f ms\t%.1f ms\t%.2f\t%s\t%s\n", what, floorName,
                t * 1e3, floor * 1e3, ratio, goal, met);
}

void row(const char* what, double t, const char* floorName, double floor, const char* goal) {
    figure(what, t, floorName, floor, goal);
}

// The bare copies a load could be: read the file and hand the image to
// SQLite (sqlite3_deserialize), or SQLite's backup API from a read-only
// connection. Each is timed as the load does its copy: no file locking, the
// source closed, the in-memory copy kept (its closing is not timed; the load
// keeps its copy too).
sqlite3* floorDeserialize(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
    size_t got = std::fread(image, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    sqlite3* mem = nullptr;
    sqlite3_open_v2(":memory:", &mem,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_deserialize(mem, "main", image, static_cast<sqlite3_int64>(got),
                        static_cast<sqlite3_int64>(got),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    return mem;
}

sqlite3* floorBackup(const std::string& file) {
    sqlite3 *src = nullptr, *mem = nullptr;
    sqlite3_open_v2(file.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, "unix-none");
    sqlite3_open_v2(":memory:", &mem,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(mem, "main", src, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(src);
    return mem;
}

// Processor time of the sqlite3 shell running script into an in-memory
// database (its own process: user + system time of the child); negative when
// there is no shell.
double shellRun(const std::string& script) {
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(script.c_str(), O_RDONLY);
        int null = open("/dev/null", O_WRONLY);
        if (in < 0 || null < 0) _exit(127);
        dup2(in, 0);
        dup2(null, 1);
        execlp("sqlite3", "sqlite3", ":memory:", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage ru;
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// A script of one CREATE TABLE and n INSERT statements of quote-like rows.
std::string writeScript(int n) {
    std::string path = "/tmp/brandolin-bench-script-" + std::to_string(getpid()) + ".sql";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return std::string();
    std::fprintf(f, "CREATE TABLE quotes(category TEXT, name TEXT, date TEXT, time TEXT, "
                    "open REAL, close REAL);\n");
    for (int i = 0; i < n; ++i)
        std::fprintf(f,
                     "INSERT INTO quotes VALUES('Category %d', 'Company number %d', "
                     "'2005-%02d-%02d', '%02d:%02d', %d.%02d, %d.%02d);\n",
                     i % 7, i % 331, 1 + i % 12, 1 + i % 28, 9 + i % 8, i % 60, 10 + i % 90,
                     i % 100, 10 + (i * 7) % 90, (i * 3) % 100);
    std::fclose(f);
    return path;
}

// A prepared statement stepped to the end, touching its first column.
double bareScan(sqlite3* db, const char* sql) {
    return seconds([&] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        double sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            sum += sqlite3_column_double(s, 0);
        sqlite3_finalize(s);
        if (sum == -1) std::printf(" ");
    });
}

} // namespace

int main(int argc, char** argv) {
    std::string file = argc > 1 ? argv[1] : "demo/market_1m.db";
    const int reps = 3;

    // ---- loading: ours and both floors, round by round ----
    std::string err;
    double load = 1e30, bareDeserialize = 1e30, bareCopy = 1e30;
    for (int i = 0; i < reps + 2; ++i) {
        unloadAllDatabases();
        load = std::min(load, seconds([&] {
                            if (!openDatabase(file, &err))
                                std::printf("cannot load %s: %s\n", file.c_str(), err.c_str());
                        }));
        sqlite3* mem = nullptr;
        bareDeserialize = std::min(bareDeserialize, seconds([&] { mem = floorDeserialize(file); }));
        sqlite3_close(mem);
        bareCopy = std::min(bareCopy, seconds([&] { mem = floorBackup(file); }));
        sqlite3_close(mem);
    }
    SqlDatabase* db = findDatabase(file);
    if (!db) return 1;
    CsmSelection* quotes = db->getTable("quotes");
    if (!quotes || quotes->size() == 0) {
        std::printf("%s has no quotes table\n", file.c_str());
        return 1;
    }
    std::printf("%s: %d quotes (processor time, best of %d)\n", file.c_str(), quotes->size(), reps);
    figure("load into memory", load, "read + sqlite3_deserialize", bareDeserialize, "<= 1.2");
    figure("load into memory", load, "bare backup copy", bareCopy, "-");

    // ---- a script of 100,000 INSERT statements ----
    {
        std::string script = writeScript(100000);
        double ours = 1e30, shell = 1e30;
        for (int i = 0; i < 3 && !script.empty(); ++i) {
            ours = std::min(ours, seconds([&] {
                                if (!openDatabase(script, &err))
                                    std::printf("cannot load the script: %s\n", err.c_str());
                            }));
            if (SqlDatabase* s = findDatabase(script)) {
                if (s->countTuples("quotes") != 100000) std::printf("script rows lost\n");
            }
            unloadAllDatabases();
            double t = shellRun(script);
            if (t >= 0) shell = std::min(shell, t);
        }
        if (shell < 1e30)
            figure("script of 100000 INSERTs", ours, "sqlite3 shell into :memory:", shell, "<= 2");
        else
            std::printf("script of 100000 INSERTs: %.1f ms (no sqlite3 shell to compare)\n",
                        ours * 1e3);
        if (!script.empty()) std::remove(script.c_str());
    }
    unloadAllDatabases();
    db = openDatabase(file, &err);
    quotes = db ? db->getTable("quotes") : nullptr;
    if (!quotes) return 1;

    sqlite3* conn = db->connection(); // valid until the first reload below
    double scan = 1e30, scanOrdered = 1e30, scanKeys = 1e30;
    for (int i = 0; i < reps; ++i) {
        scan = std::min(scan, bareScan(conn, "SELECT close FROM quotes"));
        scanOrdered =
            std::min(scanOrdered, bareScan(conn, "SELECT rowid FROM quotes ORDER BY close"));
        scanKeys =
            std::min(scanKeys, bareScan(conn, "SELECT rowid FROM quotes ORDER BY date, time"));
    }

    // ---- column reads through value() ----
    // A cold read needs an empty cache: every repetition loads the file anew
    // (not timed), so the cold figures are a best of several like their floors.
    CsmSelection* fresh = nullptr;
    auto reload = [&] {
        unloadAllDatabases();
        db = openDatabase(file, &err);
        fresh = db ? db->getTable("quotes") : nullptr;
    };
    const std::string close = "close";
    double sum = 0;
    // Its floor is scanned in the same rounds, right after it on the same
    // fresh copy.
    double cold = 1e30, coldScan = 1e30;
    for (int i = 0; i < reps; ++i) {
        reload();
        cold = std::min(cold, seconds([&] {
                            for (int id : fresh->ids())
                                sum += fresh->value(id, close).realValue();
                        }));
        coldScan = std::min(coldScan, bareScan(db->connection(), "SELECT close FROM quotes"));
    }
    double sortKeysCold = best(reps, reload, [&] { fresh->sortByKeys({"date", "time"}, 1); });
    // A walk by cursor over a column not read before (its first pass loads
    // it): a fresh table each time, or the best would be a warm walk.
    double cursor = best(reps, reload, [&] {
        for (SelectionCursor c(fresh); !c.atEnd(); c.next())
            sum += c.value("open").realValue();
    });
    reload();
    quotes = fresh;
    long rssBefore = statusKb("VmRSS:");
    const IdList& ids = quotes->ids();
    for (int id : ids) // warm the cache for the figures below
        sum += quotes->value(id, close).realValue();
    double warm = best(reps, nullptr, [&] {
        for (int id : ids)
            sum += quotes->value(id, close).realValue();
    });
    row("cold column read via value()", cold, "bare SELECT close", coldScan, "<= 1.5");
    // What only storing the values costs: the first touch of one column of
    // 16-byte values, in memory got the way the cache gets it (page
    // population is slow on virtual machines, and the bare scan stores
    // nothing), beside the same bytes in ordinary 4 KB pages.
    const size_t touchBytes = ids.size() * sizeof(AttrValue);
    double touch = seconds([&] {
        size_t mapped = 0;
        void* p = mapLargeBlock(touchBytes, &mapped);
        if (p) {
            std::memset(p, 1, touchBytes);
            unmapLargeBlock(p, mapped);
        }
    });
    double touchSmall = seconds([&] {
        void* p = mmap(nullptr, touchBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p != MAP_FAILED) {
            std::memset(p, 1, touchBytes);
            munmap(p, touchBytes);
        }
    });
    std::printf("%-34s %9.1f ms   (cold read minus this: ratio %.2f to the bare scan;"
                " in 4 KB pages %.1f ms)\n",
                "  first touch of its memory", touch * 1e3, (cold - touch) / coldScan,
                touchSmall * 1e3);
    std::printf("%-34s %9.1f ms   %-30s %9.1f ms   speedup %5.1fx   (goal >= 10x)\n",
                "warm column read via value()", warm * 1e3, "bare SELECT close", scan * 1e3,
                scan / warm);
    std::printf("%-34s %9.1f ms   %-30s %9.1f ms   ratio %6.2f   (cold, as the column read)\n",
                "cursor walk, open (cold)", cursor * 1e3, "bare SELECT close", scan * 1e3,
                cursor / scan);

    // ---- sorts and range (on subsets made fresh each time) ----
    Ref<CsmSelection> work(new CsmSelection(*quotes));
    double sortClose = best(
        reps, [&] { work->copyTuples(*quotes); }, [&] { work->sortBy("close", 1); });
    row("sortBy close (warm: column cached)", sortClose, "ORDER BY close", scanOrdered, "<= 2");
    double sortKeys = best(
        reps, [&] { work->copyTuples(*quotes); },
        [&] {
            work->sortByKeys({"date", "time"}, 1);
        });
    row("sortByKeys date,time (cold)", sortKeysCold, "ORDER BY date, time", scanKeys, "<= 2");
    row("sortByKeys date,time (warm)", sortKeys, "ORDER BY date, time", scanKeys, "<= 2");
    AttrValue lo, hi;
    double range = best(
        reps, [&] { work->copyTuples(*quotes); }, [&] { work->range("close", lo, hi); });
    row("range close", range, "bare SELECT close", scan, "-");

    // ---- memory of the whole table in the cache ----
    double fill = seconds([&] { db->tableHandle("quotes")->cache().loadAll(); });
    long rssAfter = statusKb("VmRSS:");
    std::printf("\nfill remaining columns: %.1f ms; cache %.1f MB (%.0f bytes per row); "
                "RSS growth %.1f MB; peak RSS %.1f MB\n",
                fill * 1e3, db->tableHandle("quotes")->cache().memoryBytes() / 1e6,
                static_cast<double>(db->tableHandle("quotes")->cache().memoryBytes()) /
                    quotes->size(),
                (rssAfter - rssBefore) / 1e3, statusKb("VmHWM:") / 1e3);
    std::printf("sizeof(CsmSelection) %zu bytes, sizeof(AttrValue) %zu bytes\n",
                sizeof(CsmSelection), sizeof(AttrValue));
    if (sum == 42) std::printf(" ");
    work.reset();
    unloadAllDatabases();
    return 0;
}
