// Applying a scenario on the view's worker thread: while the work runs the
// view draws its progress and refuses what would read the table, a cancelled
// work leaves the view exactly as it was, a view closed meanwhile or a window
// that began to close takes nothing from the work, and two views of one table
// work one after the other.
//
// The clustering is held at a gate (an algorithm that waits until the test
// opens it or the work is cancelled), so every state is reached without
// relying on timing.

#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "AppViews.h"
#include "ClusterAlgorithmStack.h"
#include "CsmAlgorithm.h"
#include "CsmClusterAlgorithm_Str.h"
#include "GLReadback.h"
#include "GuiTestHelpers.h"
#include "ScenarioApplying.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"
#include "TestFiles.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Where the test holds the clustering. Shared by the test (GUI thread) and
// the work (worker thread): every member is atomic.
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<int> entered{0};
    // The work's progress, to stop waiting once it is cancelled.
    std::atomic<const WorkProgress*> progress{nullptr};
};

// Waits at the gate and clusters nothing; the stack's next algorithm does the
// real work.
class GateAlgorithm : public CsmAlgorithm {
public:
    explicit GateAlgorithm(Gate* gate) : CsmAlgorithm("category"), m_gate(gate) {}
    int run(CsmSelection*) override {
        ++m_gate->entered;
        for (;;) {
            const WorkProgress* progress = m_gate->progress.load();
            if (m_gate->open || (progress && progress->cancelled())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 1;
    }

private:
    Gate* m_gate;
};

class ScenarioWork : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new AppMainFrame("test", wxPoint(0, 0), wxSize(700, 560));
        frame->createOwnedWindows();
        frame->Show();
        std::string sql = "CREATE TABLE quotes(category TEXT, name TEXT, date INTEGER, open REAL,"
                          " close REAL);"
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE"
                          " i < 1999) INSERT INTO quotes SELECT 'Sector ' || (i % 3), 'Company '"
                          " || (i % 7), i % 30, 1.0, 1.0 + (i % 11 - 5) * 0.01 FROM n;";
        db = openDatabase(testfiles::writeDatabase(files.path("quotes.db"), sql));
        ASSERT_NE(db, nullptr);
        window = newWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        gate.open = true;
        BackgroundWork::waitForAll(10);
        frame->Close(true);
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    // A graphical view window showing the table grouped by category, drawn.
    AppMDIVisualization* newWindow() {
        auto* w = new AppMDIVisualization(frame, wxDefaultPosition, wxSize(400, 300));
        w->Show();
        if (!guitest::waitUntil([&] { return w->getView()->IsShownOnScreen(); })) return nullptr;
        Ref<TreeData> flat(new TreeData(db->getTable("quotes")));
        flat->expandTuples();
        w->OnSelectionDropped(0, 0, flat, nullptr);
        applyDefaultScenarios(w->getView());
        Ref<ClusterAlgorithmStack> byCategory(new ClusterAlgorithmStack);
        byCategory->addAlgorithm(
            new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
        w->getView()->setClusterScenario(byCategory.get());
        return paint(w->getView()) ? w : nullptr;
    }

    // A top-level frame holding nothing but a drawn view of the table; null
    // when it could not be shown.
    wxFrame* plainView(TreemapView*& view) {
        auto* plain = new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(0, 0), wxSize(320, 260));
        view = new TreemapView(plain, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        plain->Show();
        TreemapView* shown = view;
        if (!guitest::waitUntil([&] { return shown->IsShownOnScreen(); })) return nullptr;
        Ref<TreeData> flat(new TreeData(db->getTable("quotes")));
        flat->expandTuples();
        view->setTreeData(flat.get());
        applyDefaultScenarios(view);
        return paint(view) ? plain : nullptr;
    }

    // Category, then company, behind the gate.
    Ref<ClusterAlgorithmStack> gatedStack() {
        Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
        stack->addAlgorithm(new GateAlgorithm(&gate));
        stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
        stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
        return stack;
    }

    // Starts the gated application on `view`; true once the work waits at
    // the gate.
    bool startGated(TreemapView* view, const Ref<ClusterAlgorithmStack>& stack,
                    std::string* error = nullptr) {
        const int before = gate.entered;
        // The last work's progress goes when the next work starts.
        gate.progress = nullptr;
        if (!applyScenarioParts(view, ApplyCluster | ApplyLayout | ApplyRender, stack.get(),
                                layout.get(), render.get(), nullptr, "gated", error))
            return false;
        gate.progress = &view->workProgress();
        return guitest::waitUntil("the work at the gate", [&] { return gate.entered > before; });
    }

    static bool paint(TreemapView* view) {
        const int before = view->GetPaintCount();
        view->Redraw();
        view->Update();
        return guitest::waitUntil(
            [&] { return view->GetPaintCount() > before && view->IsCacheValid(); });
    }

    // The view's cached picture once a complete drawing is in it.
    static glreadback::Picture picture(TreemapView* view) {
        if (!paint(view)) return {};
        return glreadback::cachedPicture(*view);
    }

    static int groups(TreemapView* view) { return view->getTreeData()->getRoot()->childCount(); }

    testfiles::TempDir files;
    ScopedOverride<AppViews> wiring{appViews(), AppViews()};
    AppMainFrame* frame = nullptr;
    AppMDIVisualization* window = nullptr;
    SqlDatabase* db = nullptr;
    Gate gate;
    Ref<DefaultTreemapLayoutScenario> layout{new DefaultTreemapLayoutScenario};
    Ref<DefaultRenderScenario> render{new DefaultRenderScenario};
};

} // namespace

TEST_F(ScenarioWork, CancelledMidwayLeavesTheViewAsItWas) {
    TreemapView* view = window->getView();
    // Zoomed into a group, so that the zoom must stay too.
    ASSERT_TRUE(view->zoomTo({view->getTreeData()->getRoot()->child(1)}));
    const glreadback::Picture before = picture(view);
    ASSERT_FALSE(before.empty());
    TreeData* tree = view->getTreeData();
    ClusterAlgorithmStack* stack = view->getClusterScenario();
    RendererMap* map = view->getRendererMap();
    TreeDataLayout* oldLayout = view->getLayout();
    const ZoomPath zoom = view->getZoom();

    ASSERT_TRUE(startGated(view, gatedStack()));
    EXPECT_TRUE(view->isBusy());
    EXPECT_TRUE(db->tableHandle("quotes")->busy());
    // The view draws what the work does, with its progress, not the tree.
    ASSERT_TRUE(paint(view));
    const std::vector<std::string> lines = view->busyLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Applying scenario: gated");
    EXPECT_EQ(lines[1], "Clustering 2000 tuples... (step 1 of 4)");
    EXPECT_FALSE(view->cancelButtonRect().IsEmpty());
    EXPECT_NE(glreadback::cachedPicture(*view).rgb, before.rgb);

    // Escape asks the work to stop; the view says so at once.
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(view->busyLines().back(), "Cancelling...");
    EXPECT_TRUE(view->cancelButtonRect().IsEmpty());

    std::string error;
    EXPECT_FALSE(waitForScenario(view, &error));
    EXPECT_EQ(error, "the scenario's work was cancelled");
    EXPECT_EQ(lastStatusMessage(), "Scenario not applied (cancelled): gated");
    EXPECT_FALSE(view->isBusy());
    EXPECT_FALSE(db->tableHandle("quotes")->busy());
    EXPECT_EQ(view->getTreeData(), tree);
    EXPECT_EQ(view->getClusterScenario(), stack);
    EXPECT_EQ(view->getRendererMap(), map);
    EXPECT_EQ(view->getLayout(), oldLayout);
    EXPECT_EQ(view->getZoom().path(), zoom.path());
    const glreadback::Picture after = picture(view);
    EXPECT_EQ(after.rgb, before.rgb) << "the same picture as before the work";

    // The Cancel button does the same as Escape.
    ASSERT_TRUE(startGated(view, gatedStack()));
    const wxRect cancel = view->cancelButtonRect();
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = cancel.x + cancel.width / 2;
    click.m_y = cancel.y + cancel.height / 2;
    click.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(waitForScenario(view));
    EXPECT_EQ(view->getTreeData(), tree);

    // Let through, the same work completes: the new tree, the zoom carried.
    ASSERT_TRUE(startGated(view, gatedStack()));
    gate.open = true;
    ASSERT_TRUE(waitForScenario(view, &error)) << error;
    EXPECT_EQ(lastStatusMessage(), "Scenario applied: gated");
    EXPECT_NE(view->getTreeData(), tree);
    EXPECT_EQ(groups(view), 3);
    EXPECT_EQ(view->getTreeData()->getRoot()->child(0)->childCount(), 7) << "companies below";
    EXPECT_EQ(view->zoomSteps(), (std::vector<std::string>{"quotes", "Sector 1"}));
    EXPECT_FALSE(picture(view).empty());
}

TEST_F(ScenarioWork, BusyViewRefusesDropsAndCommandsUntilTheWorkEnds) {
    TreemapView* view = window->getView();
    TreeData* tree = view->getTreeData();
    ASSERT_TRUE(startGated(view, gatedStack()));

    // Another application.
    std::string error;
    EXPECT_FALSE(applyScenarioParts(view, ApplyRender, nullptr, nullptr, render.get(), nullptr,
                                    "second", &error));
    EXPECT_EQ(error, "Scenario \"second\" not applied: the view is still busy (Escape cancels "
                     "its work).");
    // A drop.
    Ref<TreeData> other(new TreeData(db->getTable("quotes")));
    window->OnSelectionDropped(0, 0, other, nullptr);
    EXPECT_EQ(view->getTreeData(), tree);
    EXPECT_EQ(lastStatusMessage(), "The view is busy (Applying scenario: gated): wait for it to "
                                   "end, or press Escape in the view to cancel it.");
    // Zooming by key, by double click and by the status bar's buttons.
    const wxSize size = view->GetClientSize();
    wxMouseEvent twice(wxEVT_LEFT_DCLICK);
    twice.m_x = size.x / 2;
    twice.m_y = size.y / 2;
    twice.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(twice);
    EXPECT_FALSE(view->getZoom().zoomed());
    wxKeyEvent home(wxEVT_KEY_DOWN);
    home.m_keyCode = WXK_HOME;
    home.m_altDown = true;
    home.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(home);
    for (int id : {AppMDIVisualization::ID_SCENARIO_CHOOSER, AppMDIVisualization::ID_VIS_SETTINGS,
                   AppMDIVisualization::ID_BUILD_VIEW})
        EXPECT_FALSE(window->getStatusBar()->buttonAvailable(id)) << id;
    wxCommandEvent up(wxEVT_BUTTON, AppMDIVisualization::ID_ZOOM_UP);
    up.SetEventObject(window->getStatusBar());
    window->getStatusBar()->GetEventHandler()->ProcessEvent(up);
    EXPECT_TRUE(window->refusedWhileBusy());

    // A second window of the same table is busy too: it neither takes a drop
    // of the busy table nor applies what would read it here.
    AppMDIVisualization* second =
        new AppMDIVisualization(frame, wxDefaultPosition, wxSize(300, 200));
    second->Show();
    ASSERT_TRUE(guitest::waitUntil([&] { return second->getView()->IsShownOnScreen(); }));
    second->OnSelectionDropped(0, 0, other, nullptr);
    EXPECT_EQ(second->getView()->getTreeData(), nullptr);
    EXPECT_EQ(lastStatusMessage(), "Not dropped: the table \"quotes\" is busy with other work; "
                                   "drop it again when that has ended.");

    gate.open = true;
    ASSERT_TRUE(waitForScenario(view));
    EXPECT_FALSE(window->refusedWhileBusy());
    for (int id : {AppMDIVisualization::ID_SCENARIO_CHOOSER, AppMDIVisualization::ID_VIS_SETTINGS})
        EXPECT_TRUE(window->getStatusBar()->buttonAvailable(id)) << id;
    second->OnSelectionDropped(0, 0, other, nullptr);
    EXPECT_EQ(second->getView()->getTreeData(), other.get());
}

TEST_F(ScenarioWork, ViewClosedDuringItsWorkCancelsItAndNothingDangles) {
    TreemapView* view = nullptr;
    wxFrame* plain = plainView(view);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(startGated(view, gatedStack()));
    const std::string status = lastStatusMessage();
    plain->Destroy();
    guitest::processPendingDeletes();
    // The work ended with the view: the table is free, nothing more is said
    // and nothing is left running.
    EXPECT_EQ(BackgroundWork::runningCount(), 0);
    EXPECT_FALSE(db->tableHandle("quotes")->busy());
    guitest::pumpEvents();
    EXPECT_EQ(lastStatusMessage(), status);

    // Closing the file under a working view ends the work first.
    ASSERT_TRUE(startGated(window->getView(), gatedStack()));
    window->OnDataClosed(db);
    EXPECT_FALSE(window->getView()->working());
    EXPECT_FALSE(db->tableHandle("quotes")->busy());
    EXPECT_EQ(window->getView()->getTreeData(), nullptr);
}

TEST_F(ScenarioWork, TwoViewsOfOneTableWorkOneAfterTheOther) {
    AppMDIVisualization* second = newWindow();
    ASSERT_NE(second, nullptr);
    TreemapView* first = window->getView();
    TreemapView* other = second->getView();
    ASSERT_TRUE(startGated(first, gatedStack()));
    // The second view's work waits for the first one's hold on the table.
    ASSERT_TRUE(applyScenarioParts(other, ApplyCluster | ApplyLayout | ApplyRender,
                                   gatedStack().get(), layout.get(), render.get(), nullptr,
                                   "second"));
    EXPECT_TRUE(other->working());
    guitest::pumpEvents();
    EXPECT_EQ(gate.entered, 1) << "the second work does not read the table meanwhile";
    EXPECT_EQ(other->busyLines()[1], "Waiting for the table...");

    gate.open = true;
    ASSERT_TRUE(waitForScenario(first));
    ASSERT_TRUE(waitForScenario(other));
    EXPECT_EQ(gate.entered, 2);
    EXPECT_FALSE(db->tableHandle("quotes")->busy());
    EXPECT_EQ(groups(first), 3);
    EXPECT_EQ(groups(other), 3);
    EXPECT_FALSE(picture(other).empty()) << "the page shown is drawn";
    EXPECT_NE(first->getTreeData(), other->getTreeData());
}

TEST_F(ScenarioWork, ResultArrivingAfterTheWindowBeganToCloseIsDropped) {
    // A plain frame, whose deletion waits for the next idle time: the work's
    // end comes as an event in between.
    TreemapView* view = nullptr;
    wxFrame* plain = plainView(view);
    ASSERT_NE(plain, nullptr);
    TreeData* shown = view->getTreeData();

    ASSERT_TRUE(startGated(view, gatedStack()));
    plain->Destroy();
    ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(plain));
    gate.open = true;
    // Only the work's event, not the idle time that deletes the frame.
    for (int i = 0; i < 2000 && view->working(); ++i) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(view->working());
    EXPECT_EQ(view->getTreeData(), shown) << "nothing swapped into a closing view";
    EXPECT_FALSE(db->tableHandle("quotes")->busy());
    guitest::processPendingDeletes();
}
