// The main window while the 1,000,000-row demo file loads on a worker thread:
// how long its event loop goes without handling an event at worst, and the
// load's time beside the same load on the GUI thread. See README.md.

#include "AppConfig.h"
#include "AppMainFrame.h"
#include "AppStartUp.h"
#include "AppViews.h"
#include "BenchFigure.h"
#include "BenchWxApp.h"
#include "EventLoopStall.h"
#include "ScenarioCatalogue.h"
#include "SqlDatabase.h"
#include "SqlTable.h"

#include <wx/evtloop.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DEMO_DB\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    if (!bench::startWx(argv[0])) return 1;
    int status = 0;
    {
        ScenarioCatalogue catalogue;
        registerViews(catalogue);
        AppConfig::load("/nonexistent/Brandolin.cfg").setValue("UI.confirmClose", "0");
        AppStartOptions options;
        options.width = 1200;
        options.height = 900;
        AppMainFrame* frame = startApplication(options, "/nonexistent/Brandolin.cfg");
        frame->showDatabaseView();
        for (int i = 0; i < 20; ++i)
            wxYield();

        double worstStall = 0, bestWorker = INFINITY, bestDirect = INFINITY;
        for (int round = 0; round < 3 && status == 0; ++round) {
            // On a worker, with the event loop running until the load ended.
            {
                bench::EventLoopStall stall;
                wxEventLoop loop;
                bool loaded = false;
                const Clock::time_point start = Clock::now();
                double took = 0;
                stall.begin();
                frame->loadFile(file, [&](SqlDatabase* db, const std::string& error) {
                    took = msSince(start);
                    loaded = db != nullptr;
                    if (!db)
                        std::fprintf(stderr, "could not load %s: %s\n", file.c_str(),
                                     error.c_str());
                    loop.Exit();
                });
                loop.Run();
                stall.end();
                if (!loaded) {
                    status = 1;
                    break;
                }
                worstStall = std::max(worstStall, stall.longestMs());
                bestWorker = std::min(bestWorker, took);
                frame->closeFile(file);
            }
            // The same work on the GUI thread, as it was done before: the
            // load, then every table's row count and full selection (the
            // status line's and the database view's).
            {
                const Clock::time_point start = Clock::now();
                SqlDatabase* db = openDatabase(file);
                if (!db) {
                    status = 1;
                    break;
                }
                for (const std::string& table : db->tableNames()) {
                    db->getTable(table);
                    db->tableHandle(table)->rowCount();
                }
                bestDirect = std::min(bestDirect, msSince(start));
                frame->closeFile(file);
            }
        }
        if (status == 0) {
            bench::figure("longest event-loop stall while loading the 10^6 demo file",
                          bench::withUnit(worstStall, "ms"), "-", NAN, "<= 100 ms",
                          worstStall <= 100 ? "yes" : "no");
            bench::figureInfo("loading the 10^6 demo file on a worker vs on the GUI thread",
                              bestWorker, bestDirect, "ms");
        }
        frame->Close(true);
        for (int i = 0; i < 5; ++i)
            wxYield();
        wxTheApp->ProcessIdle();
        unloadAllDatabases();
    }
    bench::endWx();
    return status;
}
