// Built views on a real view under the virtual X server: the legend in the
// picture and hiding it, the tooltip over a tile (its text, following the
// pointer, going when the pointer leaves) and a view whose columns the table
// lacks.

#include "BuiltView.h"
#include "ClusterAlgorithmStack.h"
#include "ColourScale.h"
#include "CsmSelection.h"
#include "GLReadback.h"
#include "GuiTestHelpers.h"
#include "LegendRenderer.h"
#include "RendererMap.h"
#include "SavedViews.h"
#include "ScenarioApplying.h"
#include "ScenarioCatalogue.h"
#include "ScenariosUI.h"
#include "ScopeExit.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TooltipInteractor.h"
#include "TooltipText.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"
#include "ViewBuilderDialog.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

/// Sales of three shops: region, shop, amount, margin.
std::string salesSql() {
    // Each of the 60 rows takes pair s = i % 3 from `shops`, which holds region/shop pairs side by
    // side, so index 2s is the region and 2s + 1 the shop. The table therefore has two regions:
    // North with two shops and South with one, and 20 rows per shop. For example, i = 4 gives s =
    // 1, which is "North", "Bramley".
    std::string sql = "CREATE TABLE sales (region TEXT, shop TEXT, amount REAL, margin REAL);\n";
    const char* shops[] = {"North", "Ashford", "North", "Bramley", "South", "Carrow"};
    for (int i = 0; i < 60; ++i) {
        const int s = i % 3;
        // amount is 10 + (i * 7) % 50, so it lies in 10..59. margin is s * 20 + i % 5, so each
        // shop's margins sit in a band of their own (0..4, 20..24, 40..44). For i = 4 that gives
        // amount 10 + 28 = 38 and margin 20 + 4 = 24.
        sql += std::string("INSERT INTO sales VALUES ('") + shops[2 * s] + "', '" +
               shops[2 * s + 1] + "', " + std::to_string(10 + (i * 7) % 50) + ", " +
               std::to_string(s * 20 + i % 5) + ");\n";
    }
    return sql;
}

// Every test starts with a new database file of the sales table and a 620x460 frame holding a
// 600x440 treemap view. The view is on screen and holds a tree of the table's rows, but no
// scenario has been applied yet.
class BuiltViewGui : public testing::Test {
protected:
    void SetUp() override {
        const std::string file =
            testfiles::writeDatabase(testing::TempDir() + "built_view_sales.db", salesSql());
        std::string error;
        db = openDatabase(file, &error);
        ASSERT_TRUE(db) << error;
        frame = new wxFrame(nullptr, wxID_ANY, "built view test", wxPoint(0, 0), wxSize(620, 460));
        view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 440));
        frame->Show();
        // The view must be on screen before it is given a tree and asked to paint. The result of
        // the wait is asserted, so a view that never appears fails here rather than in a later
        // paint.
        ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));
        Ref<TreeData> tree(new TreeData(db->getTable("sales")));
        tree->expandTuples();
        view->setTreeData(tree.get());
    }

    void TearDown() override {
        // shown() is a shared, assignable flag that DrawsItsLegendUnlessHidden turns off. It is
        // set back on here so that later tests see the legend even when that test stopped early.
        LegendRenderer::shown() = true;
        // frame is still null if SetUp failed before creating it. Destroying the frame also takes
        // its children with it: the view and any dialog or chooser a test left on it.
        if (frame) frame->Destroy();
        // wxWidgets defers destroying top-level windows, so the pending deletions are run here,
        // before the databases behind the view's tree are unloaded.
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    /// No predefined scenarios: the chooser lists the saved views only.
    ScenarioCatalogue catalogue;

    // The paint count is read before redrawing, so an earlier paint cannot satisfy the wait.
    // Update asks for the repaint at once rather than at the next idle time. The result is true
    // only when a new paint has happened and the cache holds its picture.
    bool paint() {
        const int before = view->GetPaintCount();
        view->Redraw();
        view->Update();
        return guitest::waitUntil(
            [&] { return view->GetPaintCount() > before && view->IsCacheValid(); });
    }

    /// Light pixels of the lower right corner, where the legend sits.
    int lightCornerPixels() {
        // This reads the cached picture, which paint() has just made valid. The region checked is
        // 90 rows counted from the bottom by the rightmost 200 columns, at most 18000 pixels. A
        // pixel counts as light only when all three channels are above 200.
        const glreadback::Picture pic = glreadback::cachedPicture(*view);
        int n = 0;
        for (int y = 0; y < 90; ++y) // rows from the bottom
            for (int x = pic.width - 200; x < pic.width; ++x) {
                const auto p = pic.at(x, y);
                if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
            }
        return n;
    }

    /// Sends a mouse event of `type` at view pixel (x, y) from the top left.
    void mouse(wxEventType type, int x, int y) {
        // The event is built by hand and handed straight to the view's handler, so by the time
        // mouse() returns the view has already reacted; the real pointer never moves.
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.m_x = x;
        event.m_y = y;
        view->GetEventHandler()->ProcessEvent(event);
    }

    // None of these is freed by the test itself: TearDown destroys the frame (and with it the
    // view) and unloads the database.
    SqlDatabase* db = nullptr;
    wxFrame* frame = nullptr;
    TreemapView* view = nullptr;
};

} // namespace

TEST_F(BuiltViewGui, DrawsItsLegendUnlessHidden) {
    ViewDefinition v;
    v.levels = {{"region"}, {"shop"}};
    v.sizeColumn = "amount";
    v.colourColumn = "margin";
    std::string error;
    // applyBuiltView starts the scenario and waitForScenario waits for it to finish. Because of
    // the short circuit, `error` holds the message of whichever step failed.
    ASSERT_TRUE(applyBuiltView(view, v, &error) && waitForScenario(view, &error)) << error;
    ASSERT_TRUE(paint());
    const int shown = lightCornerPixels();
    // More than 4000 light pixels in the 18000-pixel corner means a legend was drawn there.
    EXPECT_GT(shown, 4000);
    // The legend is hidden through the shared flag alone, without applying the view again; the
    // next paint must leave fewer than a quarter of the light pixels counted before.
    LegendRenderer::shown() = false;
    ASSERT_TRUE(paint());
    EXPECT_LT(lightCornerPixels(), shown / 4);
}

TEST_F(BuiltViewGui, TooltipNamesTheTileFollowsThePointerAndGoes) {
    ViewDefinition v;
    v.levels = {{"region"}, {"shop"}};
    v.sizeColumn = "amount";
    v.colourColumn = "margin";
    std::string error;
    ASSERT_TRUE(applyBuiltView(view, v, &error) && waitForScenario(view, &error)) << error;
    ASSERT_TRUE(paint());

    // The middle of the first shop of the first region, in window pixels.
    TreeNode* shop = view->getTreeData()->getRoot()->child(0)->child(0);
    const NodeRect r = shop->rect();
    const int height = view->GetClientSize().GetHeight();
    // Node rectangles count y upwards from the bottom, while mouse events count from the top, so
    // the centre's y is flipped with the client height. A rectangle from y0 100 to y1 200 in a
    // view 440 high gives y = 440 - 150 = 290.
    const int x = int((r.x0 + r.x1) / 2), y = height - int((r.y0 + r.y1) / 2);
    // Only the synchronous handling of the motion event is timed, and the time is printed, not
    // asserted.
    const auto start = std::chrono::steady_clock::now();
    mouse(wxEVT_MOTION, x, y);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("tooltip shown %.2f ms after the pointer came to rest\n", seconds * 1000);
    const std::string text = shownTooltip(view);
    const std::string region = view->getTreeData()->getRoot()->child(0)->selection()->label();
    const std::string name = shop->selection()->label();
    // Rows big enough to point at are tiles of their own: the row's columns.
    EXPECT_EQ(text.rfind(region + " \xE2\x80\xBA " + name + "\n1 row\nregion: " + region +
                             "\nshop: " + name + "\namount: ",
                         0),
              0u)
        << text;

    // A group: its sum and mean and its number of rows.
    TooltipInteractor* tooltip = nullptr;
    // The interactors are scanned in the map's order, and the last tooltip interactor found is the
    // one kept.
    for (const auto& entry : view->getRendererMap()->getInteractors())
        if (auto* t = dynamic_cast<TooltipInteractor*>(entry.first)) tooltip = t;
    ASSERT_NE(tooltip, nullptr);
    // The expected facts are worked out straight from the shop's rows: the size is the sum of
    // amount and the colour is the mean of margin.
    double sum = 0, marginSum = 0;
    const CsmSelection* rows = shop->selection();
    for (int i = 0; i < rows->size(); ++i) {
        sum += rows->value(rows->tupleAt(i), "amount").toReal();
        marginSum += rows->value(rows->tupleAt(i), "margin").toReal();
    }
    // This path runs from the root through the first region to the shop, as a hit on the shop's
    // group would give. factsFor works from the path alone, with no mouse event.
    const HitPath path{view->getTreeData()->getRoot(), view->getTreeData()->getRoot()->child(0),
                       shop};
    const TooltipFacts facts = tooltip->factsFor(path);
    EXPECT_EQ(facts.rows, rows->size());
    EXPECT_DOUBLE_EQ(facts.sizeValue, sum);
    // The mean is compared with a tolerance because the two computations may sum and divide in a
    // different order.
    EXPECT_NEAR(facts.colourValue, marginSum / rows->size(), 1e-9);
    // legendNumber formats the expected numbers the same way the tooltip text does, so the
    // comparison does not depend on how numbers are formatted.
    EXPECT_EQ(tooltipLines(facts),
              (std::vector<std::string>{region + " \xE2\x80\xBA " + name,
                                        "amount: " + legendNumber(sum) + " (sum)",
                                        "margin: " + legendNumber(facts.colourValue) + " (mean)",
                                        std::to_string(rows->size()) + " rows"}));

    // Another tile: another text; leaving the view hides it.
    TreeNode* other = view->getTreeData()->getRoot()->child(1)->child(0);
    const NodeRect o = other->rect();
    const auto again = std::chrono::steady_clock::now();
    mouse(wxEVT_MOTION, int((o.x0 + o.x1) / 2), height - int((o.y0 + o.y1) / 2));
    std::printf("tooltip moved to another tile in %.2f ms\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count() *
                    1000);
    const std::string moved = shownTooltip(view);
    EXPECT_NE(moved, text);
    EXPECT_NE(moved.find(other->selection()->label()), std::string::npos) << moved;
    // The leave event is sent at a point outside the view, and the tooltip text must be empty
    // afterwards.
    mouse(wxEVT_LEAVE_WINDOW, -5, -5);
    EXPECT_EQ(shownTooltip(view), "");
}

TEST_F(BuiltViewGui, AViewOfColumnsTheTableLacksIsNotApplied) {
    ViewDefinition v;
    v.name = "Strikes by state";
    v.levels = {{"State"}, {"region"}};
    v.sizeColumn = "Cost";
    std::string error;
    // Of the columns the definition asks for, only State and Cost are missing. The message names
    // just those two, in the order levels then size, and lists all of the table's columns.
    EXPECT_FALSE(applyBuiltView(view, v, &error));
    EXPECT_EQ(error, "no columns \"State, Cost\" in table \"sales\" (its columns: region, shop, "
                     "amount, margin)");
    // A rejected definition leaves the view without a renderer map, just as SetUp left it.
    EXPECT_EQ(view->getRendererMap(), nullptr) << "nothing applied";
}

TEST_F(BuiltViewGui, BuildsKeepsAndOffersAViewOnlyWhereItsColumnsAre) {
    // The user's configuration, in a file of the test's own; the current
    // configuration comes back however the test ends.
    testfiles::TempDir tmp;
    const std::string file = tmp.path("built_view_config");
    // Get(false) returns the current global configuration without creating one when there is none.
    wxConfigBase* old = wxConfigBase::Get(false);
    // ScopeExit puts the old global configuration back on every way out of the test, assertion
    // returns included.
    testfiles::ScopeExit restore([old] { wxConfigBase::Set(old); });
    auto config =
        std::make_unique<wxFileConfig>("brandolin-test", "", file, "", wxCONFIG_USE_LOCAL_FILE);
    // With the file configuration made global, whatever the dialog saves goes into the test's own
    // file.
    wxConfigBase::Set(config.get());

    // The dialog starts from an empty definition, and its controls are set directly rather than
    // through user events.
    auto* dialog = new ViewBuilderDialog(frame, view, ViewDefinition());
    dialog->m_column[0]->SetStringSelection("region");
    dialog->m_column[1]->SetStringSelection("shop");
    dialog->m_size->SetStringSelection("sum of amount");
    dialog->m_colour->SetStringSelection("margin");
    dialog->m_name->SetValue("Shops");
    const ViewDefinition built = dialog->definition();
    ASSERT_EQ(built.levels.size(), 2u);
    EXPECT_EQ(built.levels[1].column, "shop");
    // A level chosen with no rule of its own gets kGroupAuto, and the size choice "sum of amount"
    // becomes sizeColumn "amount".
    EXPECT_EQ(built.levels[1].rule, kGroupAuto);
    EXPECT_EQ(built.sizeColumn, "amount");
    EXPECT_EQ(built.colourColumn, "margin");
    EXPECT_EQ(built.colourScale, ColourAutomatic);
    std::string error;
    // apply both saves the view and applies it. The save is checked further down by reading the
    // file again.
    ASSERT_TRUE(dialog->apply(&error)) << error;
    dialog->Destroy();
    ASSERT_TRUE(waitForScenario(view, &error)) << error;
    ASSERT_NE(view->getClusterScenario(), nullptr);
    // There are two algorithms, one for each level, and two children under the root, one for each
    // region in salesSql.
    EXPECT_EQ(view->getClusterScenario()->algorithmCount(), 2);
    EXPECT_EQ(view->getTreeData()->getRoot()->childCount(), 2); // North, South

    // Kept between runs: a new reading of the file has it.
    wxConfigBase::Set(old);
    // Destroying a wxFileConfig writes its changes to the file, so the new reading below sees what
    // the dialog saved.
    config.reset();
    wxFileConfig reread("brandolin-test", "", file, "", wxCONFIG_USE_LOCAL_FILE);
    const std::vector<ViewDefinition> kept = savedViews(&reread);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].toText(), built.toText());
    // Saving under the same name replaces it.
    ViewDefinition changed = built;
    changed.colourColumn.clear();
    // Saving again under the same name still leaves one view, now with the colour cleared.
    ASSERT_TRUE(saveView(changed, &reread));
    ASSERT_EQ(savedViews(&reread).size(), 1u);
    EXPECT_EQ(savedViews(&reread)[0].colourColumn, "");
    // The original definition is saved back, so the chooser offers the view with its colour
    // column, margin.
    ASSERT_TRUE(saveView(built, &reread));
    // reread becomes the global configuration that the chooser reads its saved views from.
    wxConfigBase::Set(&reread);

    // The chooser lists it as the user's, applies it, and on a table without
    // its columns says which it needs and applies nothing.
    auto* chooser = new ScenariosUI(frame, catalogue);
    chooser->setView(view);
    // Saved views are listed under "Yours: " followed by their name.
    const int entry = chooser->m_completeList->FindString(wxString::FromUTF8("Yours: Shops"));
    ASSERT_NE(entry, wxNOT_FOUND);
    chooser->chooseComplete(entry);
    // On the sales table the note says nothing is lacking, and applying the view leaves the view's
    // notice empty.
    EXPECT_EQ(chooser->m_savedNote->GetValue().Find("lacks"), wxNOT_FOUND);
    chooser->applySelection(ApplyAll);
    EXPECT_EQ(view->getNotice(), "");

    // The birds table shares only amount with the saved view, so region, shop and margin are the
    // columns it lacks.
    const std::string birds = testfiles::writeDatabase(
        tmp.path("birds.db"),
        "CREATE TABLE birds (State TEXT, amount REAL); INSERT INTO birds VALUES ('Ohio', 3);");
    SqlDatabase* other = openDatabase(birds, &error);
    ASSERT_TRUE(other) << error;
    Ref<TreeData> tree(new TreeData(other->getTable("birds")));
    tree->expandTuples();
    view->setTreeData(tree.get());
    // setView is called again after the tree changes, and the entry is chosen again so the note is
    // worked out against the birds table.
    chooser->setView(view);
    chooser->chooseComplete(entry);
    const std::string note(chooser->m_savedNote->GetValue().utf8_str());
    EXPECT_NE(note.find("needs the columns region, shop, amount, margin"), std::string::npos)
        << note;
    EXPECT_NE(note.find("The table \"birds\" lacks region, shop, margin."), std::string::npos)
        << note;
    chooser->applySelection(ApplyAll);
    // The view is applied anyway: the notice names a missing column, and the root keeps its single
    // row as its only child.
    EXPECT_NE(view->getNotice().find("region"), std::string::npos) << view->getNotice();
    ASSERT_EQ(view->getTreeData()->getRoot()->childCount(), 1);
    EXPECT_FALSE(view->getTreeData()->getRoot()->child(0)->hasChildren()) << "not grouped";
    chooser->Destroy();
}
