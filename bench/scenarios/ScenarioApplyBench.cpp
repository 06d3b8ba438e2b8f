// Applying the complete scenario "Market map scenario 1" to the demo quotes
// table in a graphical view, through the same call the chooser and the
// command line use (applyScenarioWithFeedback): clustering, layout, renderer
// map and the first full drawing of the view. Printed beside the floor
// measured in the same run: SQLite's ORDER BY category, name, date, time over
// the same table, stepped to the end as a client reads it (the grouping the
// scenario's hierarchy makes).
//
// The application runs on the view's worker thread; the GUI thread only
// puts the result in place and draws it. Its longest stall meanwhile is
// measured with the event loop running, from the start of an application
// to a freshly opened table until its picture is drawn: a 10 ms timer notes
// the longest gap between its ticks (goal: at most 100 ms).
//
// Then, on the drawn view: a full drawing with nothing else to do (beside
// the walk of the nodes it visits, with only the pixel extent test), a redraw
// with nothing changed (a plain expose, answered from the canvas's pixel
// cache) and a hover that moves the interactors' outline to another node.
//
//   bench_scenario_apply [DATABASE [ROUNDS]]   (default demo/market_1m.db, 3 rounds)
//
// ROUNDS 0 applies the scenario once to the cold table, step by step, and
// stops: a run to profile the first application alone. A negative ROUNDS
// applies it once and then only draws the view -ROUNDS times: a run to
// profile the drawing.
//
// Times are processor times of the whole process (the rasterizer's threads
// included), the best of the rounds, in which the floor and our work take
// turns. Every round opens the database again for its first application, so
// that one always starts with an empty row cache. Needs an X display.

#include "BackgroundWork.h"
#include "BenchFigure.h"
#include "BenchMeasure.h"
#include "BenchWxApp.h"
#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmSelection.h"
#include "EventLoopStall.h"
#include "LayoutScenario.h"
#include "OrderByFloor.h"
#include "PredefinedScenarios.h"
#include "RenderScenario.h"
#include "RendererMap.h"
#include "ScenarioApplying.h"
#include "ScenarioCatalogue.h"
#include "SelectionInteractor.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <GL/gl.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/wx.h>

#include <malloc.h>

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

/// Lets the toolkit handle what is pending, without spending processor time
/// while waiting.
void pump() {
    wxYield();
    wxTheApp->ProcessPendingEvents();
}

/// Pumps until `done` holds (at most about 20 s); false on a time-out.
template <typename Done> bool pumpUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pump();
        wxMilliSleep(1);
    }
    return true;
}

class Bench {
public:
    Bench(const std::string& file, SqlDatabase* db, CsmSelection* quotes,
          const CompleteScenario* scenario)
        : file(file), db(db), quotes(quotes), scenario(scenario) {
        frame = new wxFrame(nullptr, wxID_ANY, "scenario bench", wxPoint(0, 0),
                            wxSize(kWidth + 20, kHeight + 20));
        view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
        // Counts every paint, the ones answered from the pixel cache too.
        view->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        frame->Show();
        pumpUntil([&] { return view->IsShownOnScreen(); });
        view->SetClientSize(kWidth, kHeight);
        for (int i = 0; i < 20; ++i) {
            pump();
            wxMilliSleep(5);
        }
    }

    ~Bench() {
        view->setTreeData(nullptr);
        frame->Destroy();
        pump();
    }

    bool ready() const {
        const wxSize size = view->GetClientSize();
        return view->IsShownOnScreen() && size.GetWidth() == kWidth && size.GetHeight() == kHeight;
    }

    /// The table as a drop gives it to the view (its root only: the scenario
    /// clusters the root's selection), and the paint that follows a drop in
    /// the window (the view shows the unclustered table under its present
    /// scenario, or "No scenario"). Releases the previous tree.
    bool dropTable() {
        Ref<TreeData> tree(new TreeData(quotes));
        view->setTreeData(tree.get());
        const int before = view->GetPaintCount();
        view->Redraw();
        return waitForFullPaint(before);
    }

    /// Releases the view's tree and the database and opens the file again:
    /// a table whose row cache holds nothing, as after opening the file. The
    /// freed memory goes back to the system first, so the application that
    /// follows pays for fresh memory as the first one in a process does.
    bool reopen() {
        view->setTreeData(nullptr);
        quotes = nullptr;
        unloadAllDatabases();
        malloc_trim(0);
        db = openDatabase(file);
        quotes = db ? db->getTable("quotes") : nullptr;
        return quotes && quotes->size() > 0;
    }

    /// Waits for the paint that Redraw or Refresh asked for.
    bool waitForFullPaint(int before) {
        view->Update();
        return pumpUntil([&] { return view->GetPaintCount() > before && view->IsCacheValid(); });
    }

    /// The scenario applied as the chooser applies it, up to the first full
    /// drawing of the new picture on the screen (the work on the worker
    /// thread and its hand-over included).
    bool apply() {
        if (!applyScenarioWithFeedback(*scenario, view)) return false;
        if (!pumpUntil([&] { return !view->working(); })) return false;
        return pumpUntil([&] { return view->IsCacheValid(); });
    }

    /// The scenario applied as apply() does, with the GUI thread's event
    /// loop running as in the program; returns the longest stall of that
    /// loop (ms) from the start until the new picture is drawn, or a negative
    /// number when it was not drawn within a minute.
    double stallWhileApplying() {
        bench::EventLoopStall stall;
        wxEventLoop loop;
        bool drawn = false;
        // The finished work makes the picture stale; a valid one after the
        // work's end is the new picture.
        wxTimer check;
        check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!view->working() && view->IsCacheValid()) {
                drawn = true;
                loop.Exit();
            }
        });
        wxTimer giveUp;
        giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
        stall.begin();
        if (!applyScenarioWithFeedback(*scenario, view)) return -1;
        check.Start(2);
        giveUp.StartOnce(60000);
        loop.Run();
        stall.end();
        check.Stop();
        giveUp.Stop();
        return drawn ? stall.longestMs() : -1;
    }

    /// A complete drawing of the scene with the layout kept.
    bool fullDraw() {
        const int before = view->GetPaintCount();
        view->InvalidateCache();
        view->Refresh();
        return waitForFullPaint(before);
    }

    /// Visits the nodes a drawing visits, with the pixel extent test only:
    /// the floor of a full drawing. Returns their number.
    long walkVisible() const {
        const TreeData* tree = view->getTreeData();
        const RendererMap* map = view->getRendererMap();
        if (!tree || !map || !tree->getRoot()) return 0;
        const RenderContext& context = map->getContext();
        return walk(tree->getRoot(), context.scaleX, context.scaleY);
    }

    static long walk(const TreeNode* node, float sx, float sy) {
        if (!nodeVisible(node->rect(), sx, sy)) return 0;
        long n = 1;
        for (int i = 0; i < node->childCount(); ++i)
            n += walk(node->child(i), sx, sy);
        return n;
    }

    /// An expose with nothing changed.
    bool redraw() {
        const int before = paints;
        const int full = view->GetPaintCount();
        view->Refresh();
        view->Update();
        return pumpUntil([&] { return paints > before; }) && view->GetPaintCount() == full;
    }

    /// Whether an interactor of the view outlines a node now.
    bool outlined() const {
        const RendererMap* map = view->getRendererMap();
        if (!map) return false;
        for (const auto& entry : map->getInteractors())
            if (auto* outline = dynamic_cast<const SelectionInteractor*>(entry.first))
                if (outline->highlightedNode(view)) return true;
        return false;
    }

    /// The pointer moves onto the next of two points over different companies.
    void hover() {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetEventObject(view);
        move.m_x = hoverLeft ? kWidth / 4 : kWidth * 3 / 4;
        move.m_y = hoverLeft ? kHeight / 3 : kHeight * 2 / 3;
        hoverLeft = !hoverLeft;
        view->ProcessWindowEvent(move);
        glFinish();
    }

    /// The floor: SQLite's ORDER BY read as a client reads it.
    long floor(long& rows) {
        return bench::stepGrouped(db->connection(), bench::kOrderByFloorSql, rows);
    }

    /// Prints where an application's time goes: the same steps as apply(),
    /// one by one.
    void breakdown() {
        dropTable();
        double columns = seconds([&] {
            preloadScenarioColumns(view, scenario->cluster_scenario, scenario->render_scenario);
        });
        double cluster = seconds([&] { view->setClusterScenario(scenario->cluster_scenario); });
        double weights = seconds([&] { view->setLayoutScenario(scenario->layout_scenario); });
        double renderers = seconds([&] {
            view->setRenderScenario(scenario->render_scenario);
            view->setQuickSettings(scenario->quick_settings);
        });
        const int before = view->GetPaintCount();
        double layout = seconds([&] { view->Redraw(); });
        double draw = seconds([&] { waitForFullPaint(before); });
        std::printf("one application step by step: columns %.0f ms, cluster %.0f ms, layout "
                    "scenario (weights) %.0f ms, renderers %.1f ms, layout %.0f ms, first draw "
                    "%.0f ms\n",
                    columns * 1e3, cluster * 1e3, weights * 1e3, renderers * 1e3, layout * 1e3,
                    draw * 1e3);
        int inner = 0, leaves = 0;
        view->getTreeData()->countNodes(inner, leaves);
        std::printf("tree: %d inner nodes, %d leaves\n", inner, leaves);
    }

    TreemapView* view = nullptr;

private:
    std::string file;
    SqlDatabase* db;
    CsmSelection* quotes;
    const CompleteScenario* scenario;
    wxFrame* frame = nullptr;
    int paints = 0;
    bool hoverLeft = true;
};

int run(const std::string& file, int rounds) {
    double load = 0;
    SqlDatabase* db = nullptr;
    std::string error;
    load = seconds([&] { db = openDatabase(file, &error); });
    CsmSelection* quotes = db ? db->getTable("quotes") : nullptr;
    if (!quotes || quotes->size() == 0) {
        std::fprintf(stderr, "cannot read the quotes table of %s %s\n", file.c_str(),
                     error.c_str());
        return 1;
    }
    std::printf("%s: %d tuples, loaded in %.0f ms\n", file.c_str(), quotes->size(), load * 1e3);

    ScenarioCatalogue catalogue;
    createPredefinedScenarios(catalogue);
    const CompleteScenario* scenario = catalogue.findComplete("Market map scenario 1");
    if (!scenario) {
        std::fprintf(stderr, "no complete scenario \"Market map scenario 1\"\n");
        return 1;
    }

    Bench bench(file, db, quotes, scenario);
    if (!bench.ready()) {
        std::fprintf(stderr, "the view did not get its %d x %d pixels\n", kWidth, kHeight);
        return 1;
    }

    if (rounds == 0) {
        bench.breakdown();
        return 0;
    }
    if (rounds < 0) {
        // Applied once, then -ROUNDS full drawings and nothing else: a run to
        // profile the drawing alone.
        bench.dropTable();
        if (!bench.apply()) return 1;
        double full = 1e30;
        for (int i = 0; i < -rounds; ++i)
            full = std::min(full, seconds([&] { bench.fullDraw(); }));
        std::printf("best of %d full drawings: %.1f ms\n", -rounds, full * 1e3);
        return 0;
    }

    // ---- rounds: the floor and ours take turns ----
    // Each round applies the scenario twice: first to a freshly opened
    // database (its row cache empty), then once more to the same table with
    // the cache filled.
    double floor = 1e30, cold = 1e30, warm = 1e30, full = 1e30, redraw = 1e30, hover = 1e30;
    double walk = 1e30, stall = 1e30;
    long rows = 0, groups = 0, visible = 0;
    const int hovers = 20;
    bool ok = true;
    for (int i = 0; i < rounds; ++i) {
        rows = 0;
        floor = std::min(floor, seconds([&] { groups = bench.floor(rows); }));

        if (!bench.reopen() || !bench.dropTable()) {
            std::fprintf(stderr, "the table could not be opened and drawn again\n");
            return 1;
        }
        const double first = seconds([&] { ok = bench.apply() && ok; });
        std::printf("round %d: first application %.0f ms\n", i + 1, first * 1e3);
        cold = std::min(cold, first);
        if (!ok) {
            std::fprintf(stderr, "the view was not drawn\n");
            return 1;
        }

        bench.dropTable(); // releases the last tree outside the timing
        warm = std::min(warm, seconds([&] { ok = bench.apply() && ok; }));

        // The stall of a first application, as the user meets it.
        if (!bench.reopen() || !bench.dropTable()) {
            std::fprintf(stderr, "the table could not be opened and drawn again\n");
            return 1;
        }
        const double longest = bench.stallWhileApplying();
        std::printf("round %d: longest event-loop stall while applying %.0f ms\n", i + 1, longest);
        if (longest < 0) {
            std::fprintf(stderr, "the view was not drawn while the event loop ran\n");
            return 1;
        }
        stall = std::min(stall, longest);

        full = std::min(full, seconds([&] { ok = bench.fullDraw() && ok; }));
        walk = std::min(walk, seconds([&] { visible = bench.walkVisible(); }));
        for (int k = 0; k < 5; ++k)
            redraw = std::min(redraw, seconds([&] { ok = bench.redraw() && ok; }));
        bench.hover(); // the first one finds nothing to put back
        for (int k = 0; k < hovers; ++k)
            hover = std::min(hover, seconds([&] { bench.hover(); }));
        ok = bench.outlined() && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "a drawing did not reach the screen, or the hover outlined nothing\n");
        return 1;
    }

    std::printf("floor: %ld rows in %ld groups\n", rows, groups);
    bench.breakdown();
    std::printf("best of %d rounds (processor time):\n", rounds);
    std::printf("  %-44s %9.1f ms\n", "floor: ORDER BY (SQLite)", floor * 1e3);
    std::printf("  %-44s %9.1f ms   ratio %.2f (goal <= 0.5)\n", "applying, table cached",
                warm * 1e3, warm / floor);
    std::printf("  %-44s %9.1f ms   ratio %.2f (goal <= 1)\n", "applying, first time", cold * 1e3,
                cold / floor);
    std::printf("  %-44s %9.1f ms\n", "full draw", full * 1e3);
    std::printf("  %-44s %9.2f ms   %ld nodes; full draw / walk %.1f (goal <= 3)\n",
                "walk of the visible nodes", walk * 1e3, visible, full / walk);
    std::printf("  %-44s %9.2f ms   ratio %.3f to the full draw (goal <= 0.1)\n",
                "redraw, nothing changed", redraw * 1e3, redraw / full);
    std::printf("  %-44s %9.2f ms   ratio %.3f to the full draw (goal <= 0.1)\n", "hover",
                hover * 1e3, hover / full);

    std::printf("  %-44s %9.1f ms   (goal <= 100 ms)\n", "longest event-loop stall", stall);

    bench::figureAtMost("Market map scenario 1, table cached", warm * 1e3, floor * 1e3, "ms", 0.5);
    bench::figureAtMost("Market map scenario 1, first application", cold * 1e3, floor * 1e3, "ms",
                        1);
    bench::figureAtMost("market map full draw vs the walk of visible nodes", full * 1e3, walk * 1e3,
                        "ms", 3);
    bench::figureAtMost("Market map redraw, nothing changed, vs full draw", redraw * 1e3,
                        full * 1e3, "ms", 0.1);
    bench::figureAtMost("Market map hover outline vs full draw", hover * 1e3, full * 1e3, "ms",
                        0.1);
    // A goal in milliseconds, not beside a floor.
    bench::figure("longest event-loop stall while applying Market map scenario 1 to 10^6 rows",
                  bench::withUnit(stall, "ms"), "-", std::nan(""), "<= 100 ms",
                  stall <= 100.0 ? "yes" : "no");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 || (argc > 1 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [DATABASE [ROUNDS]]\n", argv[0]);
        return 2;
    }
    const std::string file = argc > 1 ? argv[1] : "demo/market_1m.db";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (!bench::startWx(argv[0])) return 1;
    const int rc = run(file, rounds);
    unloadAllDatabases();
    bench::endWx();
    return rc;
}
