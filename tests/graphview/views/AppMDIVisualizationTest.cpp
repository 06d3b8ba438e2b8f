// The graphical view window: title, status bar, drops, drags and the
// visualization settings button.

#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "AppViews.h"
#include "DnDSelectionSource.h"
#include "GLReadback.h"
#include "GuiTestHelpers.h"
#include "QuickSettingsScenario.h"
#include "RendererMap.h"
#include "ScopeExit.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreemapView.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/dialog.h>

#include <cstdlib>

namespace {

// Stands in for the visualization settings dialog and the scenario chooser:
// a plain dialog that keeps the view it is pointed at in `shows`.
class StandInDialog : public wxDialog, public SharedViewDialog {
public:
    StandInDialog(wxWindow* parent, const char* title, TreemapView*& shows)
        : wxDialog(parent, wxID_ANY, title), m_shows(shows) {}
    void setView(TreemapView* view) override { m_shows = view; }
    TreemapView* getView() const override { return m_shows; }

private:
    TreemapView*& m_shows;
};

TreemapView* settingsShows = nullptr;
TreemapView* chooserShows = nullptr;

class AppMDIVisualizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell with stand-ins for the two shared dialogs (the guard below
        // has emptied the other hooks).
        appViews().makeVisualizationSettings = [](AppMainFrame* f) {
            return AppOwnedWindow<VisualizationTable>(
                new StandInDialog(f, "settings", settingsShows), nullptr);
        };
        appViews().makeScenarioChooser = [](AppMainFrame* f) {
            return AppOwnedWindow<ScenariosUI>(new StandInDialog(f, "scenarios", chooserShows),
                                               nullptr);
        };
        settingsShows = nullptr;
        chooserShows = nullptr;

        frame = new AppMainFrame("test", wxPoint(0, 0), wxSize(600, 500));
        frame->createOwnedWindows();
        frame->Show();
        window = new AppMDIVisualization(frame, wxDefaultPosition, wxSize(300, 200));
        window->Show();
        ASSERT_TRUE(guitest::waitUntil([&] { return window->getView()->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame->Close(true);
        guitest::processPendingDeletes();
    }

    AppMDIVisualizationStatusBar* bar() { return window->getStatusBar(); }
    void press(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(bar());
        bar()->GetEventHandler()->ProcessEvent(event);
    }

    ScopedOverride<AppViews> wiring{appViews(), AppViews()};
    AppMainFrame* frame = nullptr;
    AppMDIVisualization* window = nullptr;
};

} // namespace

TEST_F(AppMDIVisualizationTest, NewWindowIsEmptyWithDisabledButtons) {
    const wxString title = wxString::Format("View %d", window->viewNumber());
    EXPECT_EQ(window->GetTitle(), title);
    EXPECT_EQ(window->getView()->getViewName(), title.ToStdString());
    ASSERT_NE(bar(), nullptr);
    // Drag, quick settings, scenarios, visualization settings; build a view,
    // legend; Back, Up, Home.
    ASSERT_EQ(bar()->controls().size(), 9u);
    for (wxWindow* c : bar()->controls())
        EXPECT_FALSE(c->IsEnabled());
    EXPECT_EQ(bar()->controls()[1]->GetId(), AppMDIVisualization::ID_QUICK_SETTINGS);
    EXPECT_EQ(bar()->controls()[3]->GetId(), AppMDIVisualization::ID_VIS_SETTINGS);
    EXPECT_EQ(bar()->controls()[4]->GetId(), AppMDIVisualization::ID_BUILD_VIEW);
    EXPECT_EQ(bar()->controls()[5]->GetId(), AppMDIVisualization::ID_TOGGLE_LEGEND);
    EXPECT_FALSE(window->GetDragData());

    // The view fills the window above its status bar.
    window->Layout();
    const wxRect viewRect = window->getView()->GetRect(), barRect = bar()->GetRect();
    EXPECT_GT(viewRect.height, 50);
    EXPECT_EQ(barRect.y, viewRect.GetBottom() + 1);
    EXPECT_EQ(barRect.GetBottom() + 1, window->GetClientSize().GetHeight());
    press(AppMDIVisualization::ID_QUICK_SETTINGS); // no quick settings: nothing happens
    // The picture tells the user what to do.
    EXPECT_EQ(window->getView()->messageLines(),
              (std::vector<std::string>{"No input data", "Drop a table here", "No scenario"}));
}

namespace {
struct CountingQuickSettings : QuickSettingsScenario {
    CountingQuickSettings() : QuickSettingsScenario("counting") {}
    int showSettings(TreemapView*) override {
        ++shown;
        return 5100;
    }
    int shown = 0;
};
} // namespace

TEST_F(AppMDIVisualizationTest, QuickSettingsButtonOnlyWithQuickSettings) {
    TreemapView* view = window->getView();
    auto enabledAfterUpdate = [&](int id) {
        // As at idle time, from the frame down: the main frame's commands of
        // the same numbers must not decide.
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return bar()->FindWindow(id)->IsEnabled();
    };
    // {has tree, has quick settings, quick settings button, the other two}.
    const struct {
        bool tree, quick, quickEnabled, othersEnabled;
    } cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {true, true, true, true},
    };
    Ref<TreeData> tree = viewtest::makeTree({2, 3});
    Ref<CountingQuickSettings> quick(new CountingQuickSettings);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tree << c.quick);
        view->setTreeData(c.tree ? tree.get() : nullptr);
        view->setQuickSettings(c.quick ? quick.get() : nullptr);
        EXPECT_EQ(enabledAfterUpdate(AppMDIVisualization::ID_QUICK_SETTINGS), c.quickEnabled);
        EXPECT_EQ(enabledAfterUpdate(AppMDIVisualization::ID_SCENARIO_CHOOSER), c.othersEnabled);
        EXPECT_EQ(enabledAfterUpdate(AppMDIVisualization::ID_VIS_SETTINGS), c.othersEnabled);
    }
    press(AppMDIVisualization::ID_QUICK_SETTINGS);
    EXPECT_EQ(quick->shown, 1);
    view->setQuickSettings(nullptr);
    view->setTreeData(nullptr);
}

TEST_F(AppMDIVisualizationTest, MainFrameCommandStatesLeaveTheStatusBarButtonsAlone) {
    // Update-UI events of the buttons climb to the main frame, whose handlers
    // enable and disable its own commands by id: an empty view's buttons
    // stay disabled, and a filled view's chooser and settings stay enabled.
    bar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (wxWindow* c : bar()->controls())
        EXPECT_FALSE(c->IsEnabled()) << c->GetId();
    window->OnSelectionDropped(5, 5, viewtest::makeTree({2, 3}), nullptr);
    bar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : {AppMDIVisualization::ID_SCENARIO_CHOOSER, AppMDIVisualization::ID_VIS_SETTINGS})
        EXPECT_TRUE(bar()->FindWindow(id)->IsEnabled()) << id;
}

TEST_F(AppMDIVisualizationTest, DropShowsTheTreeOnceWithoutAScenario) {
    TreemapView* view = window->getView();
    Ref<TreeData> tree = viewtest::makeTree({2, 3});

    window->OnSelectionDropped(5, 5, tree, nullptr);
    EXPECT_EQ(view->getTreeData(), tree.get());
    EXPECT_EQ(window->GetDragData().get(), tree.get());
    for (wxWindow* c : bar()->controls()) {
        const bool zoomButton = c->GetId() >= AppMDIVisualization::ID_ZOOM_BACK &&
                                c->GetId() <= AppMDIVisualization::ID_ZOOM_HOME;
        EXPECT_EQ(c->IsEnabled(),
                  c->GetId() != AppMDIVisualization::ID_QUICK_SETTINGS && !zoomButton)
            << "all but quick settings, which the view has none of, and the zoom buttons of "
               "a view that is not zoomed";
    }
    // Layout and renderers are the user's to choose.
    EXPECT_EQ(view->getRendererMap(), nullptr);

    // The same tree again changes nothing and does not redraw.
    ASSERT_TRUE(viewtest::paint(view));
    window->OnSelectionDropped(5, 5, tree, nullptr);
    EXPECT_TRUE(view->IsCacheValid());
}

TEST_F(AppMDIVisualizationTest, SettingsButtonTogglesAndClosingForgetsTheView) {
    wxWindow* dialog = frame->visualizationTableWindow();
    ASSERT_NE(dialog, nullptr);
    press(AppMDIVisualization::ID_VIS_SETTINGS);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(settingsShows, window->getView());
    press(AppMDIVisualization::ID_VIS_SETTINGS);
    EXPECT_FALSE(dialog->IsShown());

    press(AppMDIVisualization::ID_VIS_SETTINGS);
    window->Destroy();
    guitest::processPendingDeletes();
    EXPECT_EQ(settingsShows, nullptr);
}

TEST_F(AppMDIVisualizationTest, ActivationAndChooserButtonPointTheDialogsAtTheView) {
    wxActivateEvent on(wxEVT_ACTIVATE, true, window->GetId());
    window->GetEventHandler()->ProcessEvent(on);
    EXPECT_EQ(settingsShows, window->getView());
    EXPECT_EQ(chooserShows, window->getView());
    wxActivateEvent off(wxEVT_ACTIVATE, false, window->GetId());
    window->GetEventHandler()->ProcessEvent(off);
    EXPECT_EQ(settingsShows, nullptr);
    EXPECT_EQ(chooserShows, nullptr);

    press(AppMDIVisualization::ID_SCENARIO_CHOOSER);
    EXPECT_TRUE(frame->scenariosUIWindow()->IsShown());
    EXPECT_EQ(chooserShows, window->getView());
}

TEST_F(AppMDIVisualizationTest, DroppedTableIsDrawnAsCushionTreemap) {
    testfiles::TempDir files;
    std::string sql = "CREATE TABLE quotes(name TEXT, open REAL);";
    for (int i = 0; i < 40; ++i)
        sql += "INSERT INTO quotes VALUES('C" + std::to_string(i % 7) + "', " +
               std::to_string(1.0 + i * 0.01) + ");";
    testfiles::ScopeExit unload([] { unloadAllDatabases(); }); // however the test ends
    SqlDatabase* loaded = openDatabase(testfiles::writeDatabase(files.path("quotes.db"), sql));
    ASSERT_NE(loaded, nullptr);
    {
        // What the database view hands over: the table's tuples, one node each.
        Ref<TreeData> tree(new TreeData(loaded->getTable("quotes")));
        ASSERT_EQ(tree->expandTuples(), 40);

        window->OnSelectionDropped(10, 10, tree, nullptr);
        TreemapView* view = window->getView();
        applyDefaultScenarios(view);
        view->Redraw();
        // The tab names the table.
        const wxString title = AppMDIChild::viewTitle("quotes", "View", window->viewNumber());
        EXPECT_EQ(window->GetTitle(), title);
        EXPECT_EQ(view->getViewName(), std::string(title.utf8_str()));
        EXPECT_TRUE(window->GetTitle().StartsWith("quotes "));
        ASSERT_NE(view->getRendererMap(), nullptr);
        ASSERT_TRUE(viewtest::paint(view));
        glreadback::PictureOnFailure keep(view, "visualization_window_dropped_table.png");

        int shaded = 0;
        viewtest::forEachLeaf(tree->getRoot(), [&](TreeNode* leaf) {
            const viewtest::Brightness b = viewtest::brightnessInside(view, leaf->rect());
            if (b.count > 0 && b.max - b.min > 20) ++shaded;
        });
        EXPECT_EQ(shaded, 40);
        window->getView()->setTreeData(nullptr);
    }
}
