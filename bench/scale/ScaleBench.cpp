// The program at scale, end to end: each figure is one run of the program
// itself on the big demo table (by default ten million rows), as a user
// starts it from the command line, taking a picture of its window and
// exiting. The wall time and the peak resident memory of every run come from
// the system (wait4), so the memory counts everything the process held at its
// worst moment: the in-memory copy of the file, the column cache, the trees
// and the views' own structures.
//
//   bench_scale PROGRAM DATABASE SCRATCH_FOLDER
//
// The runs, in this order:
//   load   PROGRAM --size 1200x900 --screenshot ... DATABASE
//          (the file loaded and the main window drawn: the floor of the
//          table view's first picture);
//   table  PROGRAM --size 1200x900 --table quotes --fit --screenshot ...
//          (the picture is taken once the table view has drawn its fitted
//          rows; whatever the view does before that counts);
//   map    PROGRAM --size 1200x900 --graph quotes --scenario "Market map
//          scenario 1" --screenshot ...;
//   load   once more, and the better of the two loads is the floor.
// Needs an X display (bench/run.sh provides one).

#include "BenchFigure.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kTimeoutSeconds = 600;

struct RunResult {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
};

/// Runs argv to its end (killed after kTimeoutSeconds), with its standard
/// output and error passed through.
RunResult runProgram(const std::vector<std::string>& args) {
    RunResult result;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        execv(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) return result;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kTimeoutSeconds)) {
            std::fprintf(stderr, "%s: no end after %d s, stopped\n", argv[0], kTimeoutSeconds);
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return result;
        }
        usleep(20000);
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakKb = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.ok) std::fprintf(stderr, "%s: failed (status %d)\n", argv[0], status);
    return result;
}

/// Rows of the quotes table of the file, or -1.
long countRows(const std::string& file) {
    sqlite3* db = nullptr;
    long rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM quotes", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rows = static_cast<long>(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

/// "10^7" for a power of ten, else the number.
std::string rowsText(long rows) {
    int power = 0;
    long n = rows;
    while (n >= 10 && n % 10 == 0) {
        n /= 10;
        ++power;
    }
    return n == 1 && power > 0 ? "10^" + std::to_string(power) : std::to_string(rows);
}

void report(const char* what, const RunResult& r, long rows) {
    std::printf("%-6s %s: %.1f s, peak %.0f MB (%.0f bytes per row)\n", what,
                r.ok ? "done" : "FAILED", r.seconds, r.peakKb / 1024.0, r.peakKb * 1024.0 / rows);
}

void absoluteFigure(const std::string& name, double ours, const char* unit, double goal) {
    char g[32];
    std::snprintf(g, sizeof g, "<= %g %s", goal, unit);
    bench::figure(name, bench::withUnit(ours, unit), "-", NAN, g, ours <= goal ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM DATABASE SCRATCH_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const std::string file = argv[2];
    const std::string scratch = argv[3];
    const long rows = countRows(file);
    if (rows <= 0) {
        std::fprintf(stderr, "cannot count the quotes of %s\n", file.c_str());
        return 1;
    }
    const std::string n = rowsText(rows);
    std::printf("%s: %ld rows\n", file.c_str(), rows);

    const std::vector<std::string> common = {program, "--size", "1200x900", "--screenshot"};
    auto command = [&](const char* picture, std::vector<std::string> options) {
        std::vector<std::string> args = common;
        args.push_back(scratch + "/" + picture);
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(file);
        return args;
    };

    const RunResult load1 = runProgram(command("scale-load.png", {}));
    report("load", load1, rows);
    const RunResult table = runProgram(command("scale-table.png", {"--table", "quotes", "--fit"}));
    report("table", table, rows);
    const RunResult map = runProgram(
        command("scale-map.png", {"--graph", "quotes", "--scenario", "Market map scenario 1"}));
    report("map", map, rows);
    const RunResult load2 = runProgram(command("scale-load.png", {}));
    report("load", load2, rows);

    if (!load1.ok || !load2.ok || !table.ok || !map.ok) return 1;
    const double load = std::min(load1.seconds, load2.seconds);
    bench::figureInfo("load of the " + n + "-row file, end to end", load, NAN, "s");
    bench::figureAtMost("table view first fitted picture at " + n + " rows vs load", table.seconds,
                        load, "s", 2);
    absoluteFigure("market map at " + n + " rows end to end", map.seconds, "s", 15);
    absoluteFigure("peak memory per row, market map at " + n + " rows", map.peakKb * 1024.0 / rows,
                   "B", 256);
    absoluteFigure("peak memory per row, table view at " + n + " rows",
                   table.peakKb * 1024.0 / rows, "B", 256);
    return 0;
}
