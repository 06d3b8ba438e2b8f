// The table view on the 1,000,000-row demo table, in one run:
// - the optimizing pass (a cushion tree per column) through the view's table
//   model: processor time per column and the peak memory it adds;
// - a label-click sort of the close column beside SQLite's ORDER BY on the
//   same column (rounds interleaved);
// - the paint of the whole table fitted into the window with the optimizing
//   pass on, at 1,000,000 rows beside 10,000 rows (rounds interleaved);
// - a repaint with nothing changed beside the first paint after a change;
// - the view's own memory (beyond the shared row cache) per row and
//   clustered column.
// Needs an X display; bench.sh runs it.
//   bench_tableview_view [DATABASE]   (default demo/market_1m.db)

#include "AppMainFrame.h"
#include "AppViews.h"
#include "BenchFigure.h"
#include "BenchMeasure.h"
#include "BenchWxApp.h"
#include "CTableData.h"
#include "CTableGrid.h"
#include "CsmSelection.h"
#include "EventLoopStall.h"
#include "SqlDatabase.h"
#include "TableFrame.h"
#include "TreeData.h"
#include "wxGLGridEvent.h"
#include "wxGLGridWindow.h"

#include <sqlite3.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 5;

void pump(int n = 20) {
    for (int i = 0; i < n; ++i) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
}

// The first three fields of /proc/loadavg: how busy the machine was.
std::string loadAverage() {
    FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return "?";
    char buf[64] = {0};
    const bool ok = std::fgets(buf, sizeof buf, f) != nullptr;
    std::fclose(f);
    std::string text = ok ? buf : "?";
    size_t cut = 0;
    for (int fields = 0; fields < 3 && cut != std::string::npos; ++fields)
        cut = text.find(' ', cut + 1);
    return cut == std::string::npos ? text : text.substr(0, cut);
}

// Runs the events until the view's work (its optimizing pass) is over.
void settle(TableFrame* view) {
    for (int i = 0; i < 60000 && view->IsWorking(); ++i) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void figure(const std::string& name, double ours, double floor, const char* unit, const char* goal,
            bool hasGoal, bool met) {
    bench::figure(name, bench::withUnit(ours, unit),
                  floor > 0 ? bench::withUnit(floor, unit) : std::string("-"),
                  floor > 0 ? ours / floor : 0.0 / 0.0, goal, hasGoal ? (met ? "yes" : "no") : "-");
}

// SQLite's ORDER BY on the column, collecting the rowids as the view's rows.
double orderBy(sqlite3* db, const std::string& column, std::vector<int>& rows) {
    return bench::seconds([&] {
        rows.clear();
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT rowid FROM quotes ORDER BY \"" + column + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows.push_back(sqlite3_column_int(stmt, 0));
        sqlite3_finalize(stmt);
    });
}

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// SQLite's ORDER BY as above, in wall seconds (the label click's work runs on
// other threads, so its time to the last drawing is wall time too).
double orderByWall(sqlite3* db, const std::string& column, std::vector<int>& rows) {
    const double start = wallNow();
    orderBy(db, column, rows);
    return wallNow() - start;
}

struct ClickTimes {
    double firstPicture = 0; // wall seconds from the click to the drawing of the sorted rows
    double lastDrawing = 0;  // ... to the drawing that follows the end of the pass
    double longestStallMs = 0;
    double processor = 0; // processor seconds of the whole process (all threads), click to end
};

// Ends an event loop once a condition holds, looking every 2 ms.
class LoopUntil : public wxTimer {
public:
    LoopUntil(wxEventLoop& loop, std::function<bool()> done)
        : m_loop(loop), m_done(std::move(done)) {}
    void Notify() override {
        if (m_done()) m_loop.Exit();
    }

private:
    wxEventLoop& m_loop;
    std::function<bool()> m_done;
};

// A label click on col sent as the grid sends it, then the event loop run as
// the program runs it (the GUI thread sleeps while nothing happens) until
// the sort and the pass it starts on the worker are over and drawn. The
// stall meter ticks on the GUI thread throughout.
ClickTimes clickLabel(TableFrame* view, int col) {
    CTableGrid* grid = view->GetGrid();
    CTableData* data = view->GetTableData();
    wxGLGridWindow* win = grid->GetGridWindow();
    ClickTimes out;
    const int orderBefore = data->GetSortEntry(col).order;
    long passDone = -1; // the draw count when the pass ended
    bench::EventLoopStall stall;
    wxEventLoop loop;
    double start = 0;
    LoopUntil until(loop, [&] {
        // The sort's end puts the rows in place and draws them in the same
        // event, before this check.
        if (out.firstPicture == 0 && data->GetSortEntry(col).order != orderBefore)
            out.firstPicture = wallNow() - start;
        if (out.firstPicture > 0 && passDone < 0 && !view->IsWorking()) {
            // The pass's clusters are in place: the next drawing shows them.
            // It is asked for here, as the toolkit may have drawn them
            // already before this check (then it only shows the kept
            // picture again), and no other drawing would come.
            passDone = win->GetDrawCount();
            win->Refresh(false);
            win->Update();
        }
        if (passDone >= 0 && win->GetDrawCount() > passDone) {
            out.lastDrawing = wallNow() - start;
            return true;
        }
        return wallNow() - start > 60; // never hang the run
    });
    const double cpuStart = bench::cpuNow();
    start = wallNow();
    stall.begin();
    wxGLGridEvent event(grid->GetId(), wxEVT_GLGRID_LABEL_LEFT_CLICK, grid, -1, col, 10, 5, true,
                        false, false);
    grid->GetEventHandler()->ProcessEvent(event);
    until.Start(2);
    loop.Run();
    until.Stop();
    stall.end();
    if (out.lastDrawing == 0) out.lastDrawing = wallNow() - start;
    out.processor = bench::cpuNow() - cpuStart;
    out.longestStallMs = stall.longestMs();
    return out;
}

double render(TableFrame* view) {
    return bench::seconds([&] { view->GetGrid()->GetGridWindow()->Render(); });
}

} // namespace

int main(int argc, char** argv) {
    const std::string file = argc > 1 && argv[1][0] ? argv[1] : "demo/market_1m.db";
    if (!bench::startWx(argv[0])) return 1;
    wxInitAllImageHandlers();

    SqlDatabase* db = openDatabase(file);
    CsmSelection* quotes = db ? db->getTable("quotes") : nullptr;
    if (!quotes || quotes->size() == 0) {
        std::fprintf(stderr, "cannot read the quotes table of %s\n", file.c_str());
        return 1;
    }
    const int rows = quotes->size();
    std::printf("%s: %d rows\n", file.c_str(), rows);
    ::Ref<TreeData> full(new TreeData(quotes));

    // Warm the shared row cache, as the database view and earlier views would.
    {
        std::vector<const AttrValue*> values;
        for (const std::string& c : quotes->columnNames())
            quotes->columnValues(c, values);
    }

    // ---- the optimizing pass, per column, and its peak memory ----
    {
        CTableData data;
        data.SetOptimized(false);
        data.SetTreeData(full.get());
        std::vector<double> marks;
        ProgressFunction marking([&](int, int) {
            marks.push_back(bench::cpuNow());
            return true;
        });
        data.SetOptimizeProgress(&marking);
        const long before = bench::statusKb("VmHWM:");
        data.SetOptimized(true);
        const long after = bench::statusKb("VmHWM:");
        double slowest = 0;
        for (size_t i = 1; i < marks.size(); ++i) {
            std::printf("  optimizing column %zu: %.0f ms\n", i - 1,
                        (marks[i] - marks[i - 1]) * 1e3);
            slowest = std::max(slowest, marks[i] - marks[i - 1]);
        }
        const double total = marks.empty() ? 0 : marks.back() - marks.front();
        const int columns = data.GetNumberCols();
        figure("Table view optimizing pass, slowest column (1,000,000 rows)", slowest * 1e3, 0,
               "ms", "-", false, false);
        figure("Table view optimizing pass, all columns", total * 1e3, 0, "ms", "-", false, false);
        figure("Table view optimizing pass, peak memory added", (after - before) / 1024.0, 0, "MB",
               "-", false, false);
        const double perRow = static_cast<double>(data.memoryBytes()) /
                              (static_cast<double>(rows) * std::max(1, columns));
        figure("Table view own memory per row and clustered column", perRow, 0, "B", "<= 64", true,
               perRow <= 64);
    }

    // ---- a label-click sort beside SQLite's ORDER BY ----
    {
        CTableData data;
        data.SetOptimized(false); // the sort alone; the pass is timed above
        const std::vector<std::string> names = quotes->columnNames();
        const int close =
            static_cast<int>(std::find(names.begin(), names.end(), "close") - names.begin());
        std::vector<double> ours, floor;
        std::vector<int> sqlRows;
        for (int round = 0; round < 3; ++round) {
            data.SetTreeData(full.get());
            ours.push_back(bench::seconds([&] { data.ToggleSortColumn(close, false); }));
            floor.push_back(orderBy(db->connection(), "close", sqlRows));
        }
        const double o = median(ours), f = median(floor);
        figure("Table view label-click sort (close, 1,000,000 rows) vs SQLite ORDER BY", o * 1e3,
               f * 1e3, "ms", "<= 2", true, o <= 2 * f);
        // With the optimizing pass on, a click also clusters every column again.
        data.SetTreeData(full.get());
        data.SetOptimized(true);
        const double withPass = bench::seconds([&] { data.ToggleSortColumn(close, false); });
        figure("Table view label click with the optimizing pass on", withPass * 1e3, 0, "ms", "-",
               false, false);
        const double perRow = static_cast<double>(data.memoryBytes()) /
                              (static_cast<double>(rows) * std::max(1, data.GetNumberCols()));
        figure("Table view own memory per row and clustered column, one column sorted", perRow, 0,
               "B", "<= 64", true, perRow <= 64);
    }

    // ---- fitted paints: 1,000,000 vs 10,000 rows; repaint vs first paint ----
    {
        appViews() = AppViews();
        auto* frame = new AppMainFrame("bench", wxPoint(0, 0), wxSize(1000, 900));
        frame->Show();
        ::Ref<CsmSelection> part(new CsmSelection(*quotes));
        std::vector<int> ids(quotes->ids().begin(), quotes->ids().begin() + std::min(rows, 10000));
        part->setIds(ids);
        ::Ref<TreeData> small(new TreeData(part.get()));
        auto* smallView = new TableFrame(frame);
        smallView->Show();
        pump();
        smallView->OnSelectionDropped(0, 0, small, nullptr);
        settle(smallView);
        auto* largeView = new TableFrame(frame);
        largeView->Show();
        pump();
        largeView->OnSelectionDropped(0, 0, full, nullptr);
        settle(largeView);
        std::vector<double> smallFit, largeFit, first, again;
        for (int round = 0; round < kRounds; ++round) {
            smallView->Activate();
            pump();
            smallView->FitRows();
            smallFit.push_back(render(smallView));
            largeView->Activate();
            pump();
            largeView->SetSliderPosition(200); // a change: the next paint is a first one
            largeView->FitRows();
            const double f = render(largeView);
            first.push_back(f);
            largeFit.push_back(f);
            again.push_back(render(largeView));
        }
        int w = 0, h = 0;
        largeView->GetGrid()->GetGridWindow()->GetClientSize(&w, &h);
        std::printf("  cell window %dx%d, rows %.4f px high\n", w, h,
                    largeView->GetGrid()->GetFloatRowHeight());
        const double l = median(largeFit), s = median(smallFit);
        figure("Table view fitted paint, 1,000,000 vs 10,000 rows (optimizing on)", l * 1e3,
               s * 1e3, "ms", "<= 1.5", true, l <= 1.5 * s);
        const double a = median(again), fp = median(first);
        figure("Table view repaint with nothing changed vs first paint", a * 1e3, fp * 1e3, "ms",
               "<= 0.1", true, a <= 0.1 * fp);

        // A label click on close as the user makes it, the pass on, the table
        // fitted: from the click to the first picture (the sorted rows) and
        // to the last drawing (the pass's clusters), through the event loop;
        // SQLite's ORDER BY of close in the same round. Two more clicks
        // (descending, then unsorted) bring the view back between rounds.
        const std::vector<std::string>& names = largeView->GetTableData()->GetColumnNames();
        const int close =
            static_cast<int>(std::find(names.begin(), names.end(), "close") - names.begin());
        std::vector<double> firstPicture, lastDrawing, sqlFloor, stalls, processor, sqlProcessor;
        std::vector<int> sqlRows;
        for (int round = 0; round < 3; ++round) {
            largeView->Activate();
            pump();
            const ClickTimes t = clickLabel(largeView, close);
            firstPicture.push_back(t.firstPicture);
            lastDrawing.push_back(t.lastDrawing);
            stalls.push_back(t.longestStallMs);
            processor.push_back(t.processor);
            const double cpu0 = bench::cpuNow();
            sqlFloor.push_back(orderByWall(db->connection(), "close", sqlRows));
            sqlProcessor.push_back(bench::cpuNow() - cpu0);
            clickLabel(largeView, close);
            clickLabel(largeView, close);
        }
        const double last = median(lastDrawing), firstPic = median(firstPicture),
                     sql = median(sqlFloor);
        std::printf("  label click rounds (ms):");
        for (size_t i = 0; i < lastDrawing.size(); ++i)
            std::printf(" %.0f/%.0f/%.0f", firstPicture[i] * 1e3, lastDrawing[i] * 1e3,
                        sqlFloor[i] * 1e3);
        std::printf("  (first picture / last drawing / ORDER BY, wall time)\n");
        std::printf(
            "  processor time of the whole click (all threads) %.0f ms, of ORDER BY %.0f ms;"
            " load average when done: %s\n",
            median(processor) * 1e3, median(sqlProcessor) * 1e3, loadAverage().c_str());
        figure("table view label click with the optimizing pass vs ORDER BY", last * 1e3, sql * 1e3,
               "ms", "<= 2", true, last <= 2 * sql);
        figure("table view label click, first picture (sorted rows, before the pass) vs ORDER BY",
               firstPic * 1e3, sql * 1e3, "ms", "<= 1", true, firstPic <= sql);
        const double stall = *std::max_element(stalls.begin(), stalls.end());
        figure("longest event-loop stall while sorting a table-view column with the optimizing "
               "pass",
               stall, 0, "ms", "<= 100 ms", true, stall <= 100);
        frame->Close(true);
        pump();
    }
    full = nullptr;
    unloadAllDatabases();
    bench::endWx();
    return 0;
}
