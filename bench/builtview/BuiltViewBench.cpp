// Building and applying a view of the user's own on the demo quotes table,
// as the command line's --group-by does (applyBuiltView): three levels
// (category, name, date by month), areas by the sum of "open", colours by
// "close", up to the first complete drawing of the view, with the table's
// rows cached. Printed beside the floor measured in the same run: SQLite's
// SELECT ... GROUP BY of the same three levels with SUM(open), stepped to the
// end as a client reads it. Then the tooltip: the time from a pointer event
// on a tile to the tooltip shown with that tile's text.
//
//   bench_built_view [DATABASE [ROUNDS]]   (default demo/market_1m.db, 3 rounds)
//
// Times are processor times of the whole process, the best of the rounds, in
// which the floor and our work take turns. Needs an X display.

#include "BenchFigure.h"
#include "BenchMeasure.h"
#include "BenchWxApp.h"
#include "BuiltView.h"
#include "CsmClusterAlgorithm_Group.h"
#include "CsmSelection.h"
#include "ScenarioApplying.h"
#include "SqlDatabase.h"
#include "TooltipInteractor.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <GL/gl.h>
#include <sqlite3.h>
#include <wx/frame.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::seconds;

constexpr int kWidth = 1200;
constexpr int kHeight = 900;

/// The same three levels as the view (dates such as "05-3-14": the month is
/// the number after the year) with the sum of the size column.
const char* const kFloorSql =
    "SELECT category, name, CAST(substr(date, 4) AS INTEGER) AS month, SUM(open) FROM quotes"
    " GROUP BY category, name, month";

void pump() {
    wxYield();
    wxTheApp->ProcessPendingEvents();
}

template <typename Done> bool pumpUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pump();
        wxMilliSleep(1);
    }
    return true;
}

/// The floor: every row of the GROUP BY read as a client reads it.
long floorGroups(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, kFloorSql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor query failed: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    long groups = 0;
    double total = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c)
            sqlite3_column_text(s, c);
        total += sqlite3_column_double(s, 3);
        ++groups;
    }
    sqlite3_finalize(s);
    return total > 0 ? groups : -groups;
}

ViewDefinition threeLevels() {
    ViewDefinition v;
    v.levels = {
        {"category", GroupDistinct, 10}, {"name", GroupDistinct, 10}, {"date", GroupMonth, 10}};
    v.sizeColumn = "open";
    v.colourColumn = "close";
    return v;
}

int run(const std::string& file, int rounds) {
    std::string error;
    SqlDatabase* db = openDatabase(file, &error);
    CsmSelection* quotes = db ? db->getTable("quotes") : nullptr;
    if (!quotes || quotes->size() == 0) {
        std::fprintf(stderr, "cannot read the quotes table of %s %s\n", file.c_str(),
                     error.c_str());
        return 1;
    }
    std::printf("%s: %d tuples\n", file.c_str(), quotes->size());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "built view bench", wxPoint(0, 0),
                              wxSize(kWidth + 20, kHeight + 20));
    auto* view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
    frame->Show();
    pumpUntil([&] { return view->IsShownOnScreen(); });
    view->SetClientSize(kWidth, kHeight);
    for (int i = 0; i < 20; ++i) {
        pump();
        wxMilliSleep(5);
    }
    auto drop = [&] {
        Ref<TreeData> tree(new TreeData(quotes));
        view->setTreeData(tree.get());
    };
    auto applyAndDraw = [&]() {
        const int before = view->GetPaintCount();
        std::string why;
        // The clustering runs on the view's worker: the figure counts until
        // its result is drawn.
        if (!applyBuiltView(view, threeLevels(), &why) || !waitForScenario(view, &why)) {
            std::fprintf(stderr, "the view was not built: %s\n", why.c_str());
            return false;
        }
        view->Update();
        return pumpUntil([&] { return view->GetPaintCount() > before && view->IsCacheValid(); });
    };

    // The table cached: one application first fills the row cache.
    drop();
    if (!applyAndDraw()) return 1;

    double floor = 1e30, ours = 1e30;
    long groups = 0;
    for (int i = 0; i < rounds; ++i) {
        floor = std::min(floor, seconds([&] { groups = floorGroups(db->connection()); }));
        drop(); // releases the last tree outside the timing
        bool ok = true;
        const double t = seconds([&] { ok = applyAndDraw(); });
        if (!ok) return 1;
        ours = std::min(ours, t);
        std::printf("round %d: floor %.0f ms, built view %.0f ms\n", i + 1, floor * 1e3, t * 1e3);
    }
    int inner = 0, leaves = 0;
    view->getTreeData()->countNodes(inner, leaves);
    std::printf("floor: %ld groups; view: %d inner nodes, %d leaves\n", std::labs(groups), inner,
                leaves);

    // The tooltip: pointer events on tiles taking turns, each showing the
    // tooltip of its tile. Wall time from the event to the shown window.
    double tooltip = 0;
    int moves = 0;
    for (int k = 0; k < 40; ++k) {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetEventObject(view);
        move.m_x = (k % 2 ? kWidth / 4 : kWidth * 3 / 4) + k;
        move.m_y = (k % 4 < 2 ? kHeight / 3 : kHeight * 2 / 3) + k;
        const auto start = std::chrono::steady_clock::now();
        view->ProcessWindowEvent(move);
        const bool shown = !shownTooltip(view).empty();
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!shown) continue;
        tooltip = std::max(tooltip, t);
        ++moves;
    }
    std::printf("tooltip: slowest of %d pointer moves %.2f ms (goal: within 50 ms)\n", moves,
                tooltip * 1e3);

    bench::figureAtMost("Built view, 3 levels, size and colour, table cached", ours * 1e3,
                        floor * 1e3, "ms", 1);
    bench::figure("Built view tooltip, slowest pointer move", bench::withUnit(tooltip * 1e3, "ms"),
                  "-", NAN, "<= 50 ms", moves > 0 && tooltip <= 0.05 ? "yes" : "no");

    view->setTreeData(nullptr);
    frame->Destroy();
    pump();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 || (argc > 1 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [DATABASE [ROUNDS]]\n", argv[0]);
        return 2;
    }
    const std::string file = argc > 1 ? argv[1] : "demo/market_1m.db";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!bench::startWx(argv[0])) return 1;
    const int rc = run(file, rounds);
    unloadAllDatabases();
    bench::endWx();
    return rc;
}
