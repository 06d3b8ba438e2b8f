// Importing a 1,000,000-row CSV file: our typed import beside the sqlite3
// shell's ".import" of the same file into an in-memory database (which keeps
// every value as text), rounds interleaved; then the peak memory the import
// needs beyond the table it builds.
//
// The CSV is written from the demo database's quotes table (header line,
// quoted fields where needed). Times are processor time, best of the rounds:
// ours in this process, the shell's as a child process (user + system).

#include "BenchFigure.h"
#include "BenchMeasure.h"
#include "SqlDatabase.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using bench::seconds;

namespace {

// Writes one CSV field, quoted when it holds a delimiter, quote or line break.
void writeField(FILE* f, const char* s) {
    if (!s) return; // NULL: an empty field
    if (!std::strpbrk(s, ",\"\r\n")) {
        std::fputs(s, f);
        return;
    }
    std::fputc('"', f);
    for (; *s; ++s) {
        if (*s == '"') std::fputc('"', f);
        std::fputc(*s, f);
    }
    std::fputc('"', f);
}

// The quotes table of the demo database as a CSV file; its row count, or -1.
long long writeCsv(const std::string& db, const std::string& csv) {
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(db.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt* stmt = nullptr;
    FILE* f = std::fopen(csv.c_str(), "w");
    long long rows = -1;
    if (f && sqlite3_prepare_v2(src, "SELECT * FROM quotes", -1, &stmt, nullptr) == SQLITE_OK) {
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            if (i) std::fputc(',', f);
            writeField(f, sqlite3_column_name(stmt, i));
        }
        std::fputc('\n', f);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                if (i) std::fputc(',', f);
                writeField(f, reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            }
            std::fputc('\n', f);
            ++rows;
        }
    }
    sqlite3_finalize(stmt);
    if (f) std::fclose(f);
    sqlite3_close(src);
    return rows;
}

// Processor time of the sqlite3 shell importing csv into an in-memory
// database (its own process); negative when there is no shell.
double shellImport(const std::string& csv) {
    const std::string commands = "/tmp/brandolin-bench-import-" + std::to_string(getpid());
    if (FILE* f = std::fopen(commands.c_str(), "w")) {
        std::fprintf(f, ".mode csv\n.import %s quotes\nSELECT count(*) FROM quotes;\n",
                     csv.c_str());
        std::fclose(f);
    }
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(commands.c_str(), O_RDONLY);
        int null = open("/dev/null", O_WRONLY);
        if (in < 0 || null < 0) _exit(127);
        dup2(in, 0);
        dup2(null, 1);
        execlp("sqlite3", "sqlite3", ":memory:", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage ru;
    const bool ok = pid > 0 && wait4(pid, &status, 0, &ru) == pid && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
    std::remove(commands.c_str());
    if (!ok) return -1;
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// Memory of one import in a fresh process (this program run with --memory,
// so that no heap of earlier rounds is reused), in MiB: the peak resident
// size the import added and the size of the table it built (SQLite's heap
// after the load). Both negative when it cannot be measured.
void importMemory(const char* self, const std::string& csv, double* added, double* table) {
    *added = *table = -1;
    const std::string cmd = std::string("\"") + self + "\" --memory \"" + csv + "\"";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return;
    if (std::fscanf(p, "%lf %lf", added, table) != 2) *added = *table = -1;
    pclose(p);
}

// The child's side of importMemory: prints "added table" in MiB.
int measureMemory(const std::string& csv) {
    const long before = bench::statusKb("VmRSS:");
    std::string err;
    SqlDatabase* db = openDatabase(csv, &err);
    const long peak = bench::statusKb("VmHWM:");
    if (!db || before <= 0 || peak <= 0) return 1;
    const double table = static_cast<double>(sqlite3_memory_used()) / (1 << 20);
    std::printf("%f %f\n", static_cast<double>(peak - before) / 1024.0 - table, table);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--memory") return measureMemory(argv[2]);
    const std::string demo = argc > 1 ? argv[1] : "demo/market_1m.db";
    const std::string csv = "/tmp/brandolin-bench-" + std::to_string(getpid()) + "-quotes.csv";
    const long long rows = writeCsv(demo, csv);
    if (rows <= 0) {
        std::printf("cannot write a CSV from %s\n", demo.c_str());
        return 1;
    }
    std::printf("%s: %lld rows written as CSV (processor time, best of 3)\n", demo.c_str(), rows);

    std::string err;
    double ours = 1e30, shell = 1e30;
    bool typed = false;
    for (int round = 0; round < 3; ++round) {
        ours = std::min(ours, seconds([&] {
                            if (!openDatabase(csv, &err))
                                std::printf("cannot import: %s\n", err.c_str());
                        }));
        if (SqlDatabase* db = findDatabase(csv)) {
            const std::string table = db->defaultTable();
            if (db->countTuples(table) != rows) std::printf("rows lost in the import\n");
            sqlite3_stmt* s = nullptr;
            std::string sql =
                "SELECT type FROM pragma_table_info('" + table + "') WHERE name = 'close'";
            if (sqlite3_prepare_v2(db->connection(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                typed =
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "REAL";
            sqlite3_finalize(s);
        }
        unloadAllDatabases();
        const double t = shellImport(csv);
        if (t >= 0) shell = std::min(shell, t);
    }
    if (!typed) std::printf("the close column was not typed REAL\n");
    if (shell < 1e30)
        bench::figureAtMost("CSV import of 1000000 rows (typed)", ours * 1e3, shell * 1e3, "ms",
                            1.0);
    else
        std::printf("CSV import: %.1f ms (no sqlite3 shell to compare)\n", ours * 1e3);

    double added = -1, table = -1;
    char self[4096] = {0};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::strcpy(self, argv[0]);
    importMemory(self, csv, &added, &table);
    if (table >= 0) {
        std::printf("CSV import memory: table %.1f MiB, peak added beyond it %.1f MiB\n", table,
                    added);
        char goal[] = "<= 64 MiB";
        bench::figure("CSV import peak memory beyond the table", bench::withUnit(added, "MiB"),
                      bench::withUnit(table, "MiB") + " table", NAN, goal,
                      added <= 64 ? "yes" : "no");
    } else {
        std::printf("CSV import memory could not be measured\n");
    }
    std::remove(csv.c_str());
    return 0;
}
