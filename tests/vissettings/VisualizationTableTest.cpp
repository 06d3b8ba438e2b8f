// The visualization settings dialog under the virtual X server: rows and
// values per level of a view's cluster scenario, the renderer icons under the
// mouse and their menu, and the dialog never holding on to a closed view.

#include "VisualizationTable.h"
#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "AppViews.h"
#include "ClusterAlgorithmStack.h"
#include "CsmClusterAlgorithm.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSortAlgorithm.h"
#include "GuiTestHelpers.h"
#include "NodeRenderer.h"
#include "RenderScenario.h"
#include "RendererKinds.h"
#include "RendererMap.h"
#include "ScenarioCatalogue.h"
#include "ScenariosUI.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TreeData.h"
#include "TreemapView.h"
#include "VisualizationDataTable.h"
#include "VisualizationGrid.h"
#include "wxAugmentedCellRenderer.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

NodeRenderer* named(const std::string& name) {
    auto* renderer = new NodeRenderer;
    renderer->setCustomName(name);
    return renderer;
}

/// Level 0: "Colour" and an unnamed renderer; level 1: "Frame"; every level:
/// "Everywhere" (not listed by the dialog); tuples: "Tuple colour", "Title".
class FixedRenderScenario : public RenderScenario {
public:
    FixedRenderScenario() : RenderScenario("fixed for the settings test") {}
    void buildRenderers(RendererMap* map, TreeData*) override {
        map->addRenderer(named("Colour"), 0, 0, 1000000000);
        map->addRenderer(new NodeRenderer, 0, 0, 1000000000);
        map->addRenderer(named("Frame"), 1, 0, 1000000000);
        map->addRenderer(named("Everywhere"), -1, 1, 1);
        map->addAttrRenderer(named("Tuple colour"), nullptr);
        map->addAttrRenderer(named("Title"), nullptr);
    }
};

ClusterAlgorithmStack* categoryThenName() {
    static Ref<ClusterAlgorithmStack> stack = [] {
        Ref<ClusterAlgorithmStack> s(new ClusterAlgorithmStack);
        s->setName("category, then name");
        s->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
        s->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
        s->algorithm(0)->setDescription("By category");
        s->algorithm(1)->setDescription("By company");
        return s;
    }();
    return stack.get();
}

class VisualizationTableTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerStandardRendererKinds(); }

    void SetUp() override {
        std::string sql = "CREATE TABLE quotes(category TEXT, name TEXT, open REAL, close REAL);";
        for (int i = 0; i < 12; ++i)
            sql += "INSERT INTO quotes VALUES('K" + std::to_string(i % 2) + "', 'C" +
                   std::to_string(i % 4) + "', 1.0, 1.1);";
        db = openDatabase(testfiles::writeDatabase(files.path("quotes.db"), sql));
        ASSERT_NE(db, nullptr);
        frame = new wxFrame(nullptr, wxID_ANY, "settings test", wxPoint(0, 0), wxSize(300, 200));
        view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 180));
        view->setViewName("View 7");
        Ref<TreeData> tree(new TreeData(db->getTable("quotes")));
        tree->expandTuples();
        view->setTreeData(tree.get());
        view->setClusterScenario(categoryThenName());
        view->setRenderScenario(&renderScenario);
        frame->Show();

        dialog = new VisualizationTable(frame);
        dialog->SetPosition(wxPoint(320, 0));
        dialog->Show();
        dialog->setView(view);
        ASSERT_TRUE(guitest::waitUntilSettled(dialog->getGrid()));
    }

    void TearDown() override {
        if (dialog) dialog->Destroy();
        if (frame) frame->Destroy();
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    VisualizationGrid* grid() { return dialog->getGrid(); }
    VisualizationDataTable* table() { return dialog->getDataTable(); }

    /// A point of the cell window inside slot `icon` of the renderers cell of
    /// `row`, 3 pixels in from the slot's left edge.
    wxPoint inIconSlot(int row, int icon) {
        const wxRect cell = grid()->CellToRect(row, VisualizationDataTable::COL_RENDERERS);
        return grid()->CalcScrolledPosition(
            wxPoint(cell.x + icon * 18 + 3, cell.y + cell.height / 2));
    }

    std::vector<std::string> rendererNames(int row) {
        std::vector<std::string> names;
        for (const auto& r : table()->renderersOfRow(row))
            names.push_back(r->GetName());
        return names;
    }

    testfiles::TempDir files;
    SqlDatabase* db = nullptr;
    FixedRenderScenario renderScenario;
    wxFrame* frame = nullptr;
    TreemapView* view = nullptr;
    VisualizationTable* dialog = nullptr;
};

} // namespace

TEST_F(VisualizationTableTest, WithoutAViewEveryCellIsEmptyAndApplyIsDisabled) {
    // A view with a cluster scenario exists; pointing at none takes nothing of it.
    dialog->setView(nullptr);
    EXPECT_EQ(dialog->GetTitle(), "View: <none>");
    EXPECT_FALSE(dialog->getApplyButton()->IsEnabled());
    EXPECT_EQ(dialog->getClusterScenario(), nullptr);
    ASSERT_EQ(grid()->GetNumberRows(), 10);
    ASSERT_EQ(grid()->GetNumberCols(), 6);
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(grid()->GetRowLabelValue(row), "") << row;
        for (int col = 0; col < 6; ++col) {
            EXPECT_EQ(grid()->GetCellValue(row, col), "") << row << "," << col;
            EXPECT_FALSE(table()->GetValueAsBool(row, col)) << row << "," << col;
        }
        EXPECT_TRUE(table()->renderersOfRow(row).empty());
    }
    grid()->updateHoveredIcon(inIconSlot(0, 0));
    EXPECT_EQ(grid()->getHoveredIcon(), -1);
    EXPECT_EQ(grid()->makeRendererMenu()->GetTitle(), "Renderers");
}

TEST_F(VisualizationTableTest, TwoAlgorithmsGiveTwoClusteringRowsAndThreeLevelRows) {
    EXPECT_EQ(dialog->GetTitle(), "View: View 7");
    EXPECT_TRUE(dialog->getApplyButton()->IsEnabled());
    EXPECT_EQ(grid()->GetColLabelValue(0), "Clustering method");
    EXPECT_EQ(grid()->GetColLabelValue(3), "Renderers");
    EXPECT_EQ(grid()->GetColLabelValue(5), "Enabled");
    EXPECT_EQ(grid()->GetRowLabelValue(0), "0");
    EXPECT_EQ(grid()->GetRowLabelValue(2), "2");
    EXPECT_EQ(grid()->GetRowLabelValue(3), "");

    const char* const expected[4][6] = {
        {"By category (category: distinct values)", "condition", "...", "Colour, Basic renderer",
         "summary", "yes"},
        {"By company (name: distinct values)", "condition", "...", "Frame", "summary", "yes"},
        {"", "", "...", "Tuple colour, Title", "summary", "yes"},
        {"", "", "", "", "", ""},
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(grid()->GetCellValue(row, col), expected[row][col]) << row << "," << col;
    EXPECT_EQ(rendererNames(0), (std::vector<std::string>{"Colour", "Basic renderer"}));

    // Type queries: {row, col, as long, as bool, readable as "long", as "bool"}.
    struct Case {
        int row, col;
        long asLong;
        bool asBool, canLong, canBool;
    };
    const Case cases[] = {
        {0, 2, 0, false, true, false},   {2, 2, 0, false, true, false},
        {3, 2, -1, false, true, false},  {0, 0, -1, false, false, false},
        {2, 5, -1, true, false, true},   {3, 5, -1, false, false, true},
        {1, 3, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.col);
        EXPECT_EQ(table()->GetValueAsLong(c.row, c.col), c.asLong);
        EXPECT_EQ(table()->GetValueAsBool(c.row, c.col), c.asBool);
        EXPECT_EQ(table()->CanGetValueAs(c.row, c.col, wxGRID_VALUE_NUMBER), c.canLong);
        EXPECT_EQ(table()->CanGetValueAs(c.row, c.col, wxGRID_VALUE_BOOL), c.canBool);
        EXPECT_TRUE(table()->CanGetValueAs(c.row, c.col, wxGRID_VALUE_STRING));
    }

    // The grid is a display: edits store nothing and the view keeps its scenario.
    grid()->SetCellValue(0, 0, "algo2");
    grid()->SetCellValue(0, 2, "table");
    table()->SetValueAsBool(0, 5, false);
    EXPECT_EQ(grid()->GetCellValue(0, 0), "By category (category: distinct values)");
    EXPECT_EQ(grid()->GetCellValue(0, 2), "...");
    EXPECT_TRUE(table()->GetValueAsBool(0, 5));
    EXPECT_EQ(view->getClusterScenario(), categoryThenName());
    EXPECT_EQ(categoryThenName()->algorithmCount(), 2);
    // The icons cannot be edited in place.
    grid()->SetGridCursor(0, 3);
    grid()->EnableCellEditControl();
    EXPECT_FALSE(grid()->IsCellEditControlShown());
}

TEST_F(VisualizationTableTest, HoveringAnIconNamesItsRendererAndLeavingClearsIt) {
    grid()->updateHoveredIcon(inIconSlot(0, 1));
    EXPECT_EQ(grid()->getHoveredIcon(), 1);
    EXPECT_EQ(grid()->getHoveredRow(), 0);
    EXPECT_EQ(dialog->getStatusText(), "Renderer: Basic renderer");
    // Also named right at the icon.
    ASSERT_NE(grid()->GetGridWindow()->GetToolTip(), nullptr);
    EXPECT_EQ(grid()->GetGridWindow()->GetToolTipText(), "Basic renderer");
    grid()->Update(); // draws the highlighted cell

    grid()->updateHoveredIcon(inIconSlot(2, 0));
    EXPECT_EQ(grid()->getHoveredRow(), 2);
    EXPECT_EQ(dialog->getStatusText(), "Renderer: Tuple colour");

    // Past the last icon of the row, and in a row the scenario does not have.
    grid()->updateHoveredIcon(inIconSlot(1, 1));
    EXPECT_EQ(grid()->getHoveredIcon(), -1);
    EXPECT_EQ(dialog->getStatusText(), "");
    grid()->updateHoveredIcon(inIconSlot(3, 0));
    EXPECT_EQ(grid()->getHoveredIcon(), -1);

    // Leaving the cell window, even at a point still over the icon.
    grid()->updateHoveredIcon(inIconSlot(0, 0));
    EXPECT_EQ(dialog->getStatusText(), "Renderer: Colour");
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetPosition(inIconSlot(0, 0));
    grid()->GetGridWindow()->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(grid()->getHoveredIcon(), -1);
    EXPECT_EQ(dialog->getStatusText(), "");
    EXPECT_EQ(grid()->GetGridWindow()->GetToolTip(), nullptr);
}

TEST(VisualizationLevels, EachLevelSaysWhatItGroupsBy) {
    auto described = [](CsmAlgorithm* a, const char* description = nullptr) {
        Ref<CsmAlgorithm> held(a);
        if (description) a->setDescription(description);
        return describeAlgorithm(a);
    };
    EXPECT_EQ(described(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category")),
              "category: distinct values");
    EXPECT_EQ(described(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"),
                        "Default clustering"),
              "name: distinct values");
    EXPECT_EQ(
        described(new CsmClusterAlgorithm_Str(WithinRange, SplitPoints, "date"), "Cluster on days"),
        "Cluster on days (date: split points within a range)");
    EXPECT_EQ(described(new CsmClusterAlgorithm_Str(AllValues, Intervals, "open")),
              "open: intervals");
    EXPECT_EQ(described(new CsmSortAlgorithm(1, std::vector<std::string>{"date", "time"})),
              "sorted by date, time");
    EXPECT_EQ(describeAlgorithm(nullptr), "");
}

TEST_F(VisualizationTableTest, TheGridOffersNoCheckBoxes) {
    // Nothing in the grid changes the view, so nothing looks like a switch.
    for (int col = 0; col < grid()->GetNumberCols(); ++col) {
        const wxGridCellRendererPtr renderer(grid()->GetCellRenderer(0, col));
        auto* augmented = dynamic_cast<wxAugmentedCellRenderer*>(renderer.get());
        wxGridCellRenderer* inner = augmented ? augmented->getInner() : renderer.get();
        EXPECT_EQ(dynamic_cast<wxGridCellBoolRenderer*>(inner), nullptr) << col;
    }
}

TEST_F(VisualizationTableTest, RendererMenuIsTitledWithTheHoveredRenderersName) {
    struct Case {
        int row, icon; // icon -1: nothing hovered
        const char* title;
        std::vector<std::pair<int, std::string>> items;
    };
    const std::vector<std::pair<int, std::string>> onIcon = {
        {101, "Configure"}, {100, "Delete"}, {100, "Insert new"}};
    const Case cases[] = {
        {0, 0, "Colour", onIcon},         // custom name
        {0, 1, "Basic renderer", onIcon}, // no custom name: the kind's name
        {2, 1, "Title", onIcon},
        {0, -1, "Renderers", {{100, "Add new"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        grid()->clearHoveredIcon();
        if (c.icon >= 0) grid()->updateHoveredIcon(inIconSlot(c.row, c.icon));
        std::unique_ptr<wxMenu> menu = grid()->makeRendererMenu();
        EXPECT_EQ(menu->GetTitle(), c.title);
        std::vector<std::pair<int, std::string>> items;
        for (wxMenuItem* item : menu->GetMenuItems())
            if (item->GetId() >= 0) // this toolkit shows the title as items of its own
                items.emplace_back(item->GetId(), item->GetItemLabelText().ToStdString());
        EXPECT_EQ(items, c.items);
    }
    EXPECT_EQ(grid()->getRowMenu()->GetTitle(), "Row actions");
    EXPECT_EQ(grid()->getColumnMenu()->GetTitle(), "Column actions");
}

TEST_F(VisualizationTableTest, FollowsTheViewsScenarioAndForgetsAViewThatWentAway) {
    VisualizationGrid* const shownGrid = grid();
    VisualizationDataTable* const shownTable = table();
    // Another cluster scenario applied to the view (from the chooser).
    auto* single = new ClusterAlgorithmStack;
    single->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
    view->setClusterScenario(single);
    view->setRenderScenario(&renderScenario);
    dialog->followView();
    EXPECT_EQ(dialog->getClusterScenario(), single);
    EXPECT_EQ(grid()->GetRowLabelValue(1), "1");
    EXPECT_EQ(grid()->GetRowLabelValue(2), "");
    EXPECT_EQ(grid()->GetCellValue(1, 3), "Tuple colour, Title");

    // The view is destroyed without the dialog being told, and a new view is
    // made at once (the allocator may well give it the old one's address):
    // the new view is not taken for the one the dialog showed.
    view->Destroy(); // a child window goes at once
    view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 180));
    view->setViewName("View 8");
    EXPECT_EQ(dialog->getView(), nullptr);
    EXPECT_EQ(table()->getView(), nullptr);
    dialog->followView();
    EXPECT_EQ(dialog->GetTitle(), "View: <none>");
    EXPECT_EQ(dialog->getView(), nullptr);
    EXPECT_FALSE(dialog->getApplyButton()->IsEnabled());
    EXPECT_EQ(grid()->GetCellValue(0, 5), "");
    // All along the dialog refreshed the one grid it has.
    EXPECT_EQ(grid(), shownGrid);
    EXPECT_EQ(table(), shownTable);
}

TEST_F(VisualizationTableTest, PointingAtAnotherViewRefreshesTheGridItKeeps) {
    VisualizationGrid* const shownGrid = grid();
    VisualizationDataTable* const shownTable = table();
    grid()->updateHoveredIcon(inIconSlot(0, 1));
    ASSERT_EQ(grid()->getHoveredIcon(), 1);

    // A second view whose scenario has twelve levels: more rows than the
    // grid's ten, then back to the first view's three levels.
    Ref<ClusterAlgorithmStack> deep(new ClusterAlgorithmStack);
    for (int i = 0; i < 12; ++i)
        deep->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
    auto* other = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
    other->setViewName("View 9");
    Ref<TreeData> tree(new TreeData(db->getTable("quotes")));
    tree->expandTuples();
    other->setTreeData(tree.get());
    other->setClusterScenario(deep.get());

    struct Step {
        TreemapView* target;
        const char* title;
        int rows;
        const char* lastLabel; // of the last level's row
        const char* tupleRenderers;
        const char* firstMethod;
    };
    const char* byCategory = "By category (category: distinct values)";
    const char* byName = "name: distinct values";
    const Step steps[] = {
        {other, "View: View 9", 13, "12", "", byName},
        {view, "View: View 7", 10, "2", "Tuple colour, Title", byCategory},
        {nullptr, "View: <none>", 10, "", "", ""},
        {other, "View: View 9", 13, "12", "", byName},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        dialog->setView(s.target);
        EXPECT_EQ(grid(), shownGrid);
        EXPECT_EQ(table(), shownTable);
        EXPECT_EQ(dialog->GetTitle(), s.title);
        EXPECT_EQ(grid()->GetNumberRows(), s.rows);
        EXPECT_EQ(grid()->getHoveredIcon(), -1);
        const int last = s.target ? s.target->getClusterScenario()->algorithmCount() : 0;
        EXPECT_EQ(grid()->GetRowLabelValue(last), s.lastLabel);
        EXPECT_EQ(grid()->GetRowLabelValue(last + 1), "");
        EXPECT_EQ(grid()->GetCellValue(last, 3), s.tupleRenderers);
        EXPECT_EQ(grid()->GetCellValue(0, 0), s.firstMethod);
        // The grid draws what it now holds.
        grid()->ForceRefresh();
        grid()->Update();
    }
}

// Wired as the application wires it: a real main frame owning the dialog and
// the chooser, a graphical view window pointing them at its view.
TEST(VisualizationTableInApp, ApplyShowsTheChooserAndClosingTheViewLeavesNoView) {
    ScenarioCatalogue catalogue; // none offered: the chooser only has to be there
    ScopedOverride<AppViews> wiring(appViews(), AppViews());
    appViews().makeVisualizationSettings = [](AppMainFrame* f) {
        return AppOwnedWindow<VisualizationTable>(new VisualizationTable(f));
    };
    appViews().makeScenarioChooser = [&catalogue](AppMainFrame* f) {
        return AppOwnedWindow<ScenariosUI>(new ScenariosUI(f, catalogue));
    };

    auto* frame = new AppMainFrame("test", wxPoint(0, 0), wxSize(600, 500));
    frame->createOwnedWindows();
    frame->Show();
    VisualizationTable* dialog = frame->visualizationTable();
    ASSERT_NE(dialog, nullptr);
    auto* window = new AppMDIVisualization(frame, wxDefaultPosition, wxSize(300, 200));
    window->Show();
    TreemapView* view = window->getView();

    // The status bar's settings button points the dialog at the view.
    wxCommandEvent press(wxEVT_BUTTON, AppMDIVisualization::ID_VIS_SETTINGS);
    window->getStatusBar()->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->getView(), view);
    EXPECT_EQ(dialog->GetTitle(), "View: " + window->GetTitle());

    wxCommandEvent apply(wxEVT_BUTTON, VisualizationTable::ID_APPLY);
    dialog->getApplyButton()->GetEventHandler()->ProcessEvent(apply);
    EXPECT_EQ(frame->scenariosUI()->getView(), view);
    EXPECT_TRUE(frame->scenariosUI()->IsShown());

    window->Close(true);
    guitest::processPendingDeletes();
    EXPECT_EQ(dialog->getView(), nullptr);
    EXPECT_EQ(dialog->GetTitle(), "View: <none>");
    EXPECT_FALSE(dialog->getApplyButton()->IsEnabled());

    frame->Close(true);
    guitest::processPendingDeletes();
}
